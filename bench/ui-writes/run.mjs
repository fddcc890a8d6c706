// The write benchmark (see README.md): runs writes.ts with the interface's test
// runner against a release vantrel-testhost. `--quick`: the smallest table, one round.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';

const root = resolve(import.meta.dirname, '../..');
const quick = process.argv.includes('--quick');
const release = resolve(root, 'build/ui-e2e/host/testhost/vantrel-testhost');
const testhost = process.env.VANTREL_TESTHOST ?? (existsSync(release) ? release : resolve(root, 'build/test/host/testhost/vantrel-testhost'));
if (!existsSync(testhost)) {
  console.error(`no test host at ${testhost}: build it first (scripts/test.d/60-ui-e2e.sh builds build/ui-e2e)`);
  process.exit(2);
}
console.log(`test host: ${testhost}`);
const run = spawnSync('npx', ['vitest', 'run', '--config', resolve(import.meta.dirname, 'vitest.config.mjs')], {
  cwd: resolve(root, 'ui'),
  stdio: 'inherit',
  env: { ...process.env, VANTREL_TESTHOST: testhost, ...(quick ? { BENCH_QUICK: '1' } : {}) },
});
process.exit(run.status ?? 1);
