import { defineConfig } from 'vitest/config';

// Tests named *.zones.test.ts run once per time zone below, each in its own
// project with TZ set, so local-time rules are checked where offsets change.
export const TEST_ZONES = [
  'UTC',
  'Europe/Berlin',
  'America/New_York',
  'America/Santiago',
  'Pacific/Kiritimati',
  'Pacific/Pago_Pago',
];

const common = ['node_modules/**', 'dist/**'];

export default defineConfig({
  test: {
    environment: 'node',
    globalSetup: ['testing/standinSetup.ts'],
    // Many tests start a test host or talk to the stand-in; on a busy or small
    // machine one scenario may take far longer than the default few seconds.
    // No test measures time.
    testTimeout: 120_000,
    hookTimeout: 120_000,
    projects: [
      {
        extends: true,
        test: {
          name: 'unit',
          include: ['**/*.test.{ts,tsx}'],
          exclude: [...common, '**/*.zones.test.ts'],
        },
      },
      ...TEST_ZONES.map((zone) => ({
        extends: true as const,
        test: {
          name: `zone ${zone}`,
          include: ['**/*.zones.test.ts'],
          exclude: common,
          env: { TZ: zone },
        },
      })),
    ],
  },
});
