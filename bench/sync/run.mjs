// Runs the sync benchmark (syncRate.ts) with the interface's packages and the release
// test host of build/ui-e2e (VANTREL_TESTHOST picks another). Not a test; see README.md.
//   node bench/sync/run.mjs [--quick]
import { spawnSync } from 'node:child_process';
import { resolve } from 'node:path';

const repo = resolve(import.meta.dirname, '../..');
const quick = process.argv.includes('--quick');
const result = spawnSync(
  'npx',
  ['vitest', 'run', '--config', resolve(import.meta.dirname, 'vitest.config.mjs'), '--reporter=dot'],
  {
    cwd: resolve(repo, 'ui'),
    stdio: 'inherit',
    env: {
      ...process.env,
      VANTREL_TESTHOST: process.env.VANTREL_TESTHOST ?? resolve(repo, 'build/ui-e2e/host/testhost/vantrel-testhost'),
      VANTREL_BENCH_QUICK: quick ? '1' : '',
    },
  },
);
if (result.error) throw result.error;
process.exit(result.status ?? 1);
