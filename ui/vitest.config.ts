import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**'],
    environment: 'node',
    // Component tests render the real kit in jsdom; the first render of a file
    // can be slow on a busy machine.
    testTimeout: 30_000,
  },
});
