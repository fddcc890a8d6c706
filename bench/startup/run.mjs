// Start-up benchmark; run under xvfb-run (see README.md). Not a test.
//
// - The README's run command with nothing changed: time from starting it to the window.
// - `vantrel` itself and the bare WebKitGTK window (webkit-probe), showing the same
//   built interface files, measured the same way: time from start to the page painted
//   (the window's last change before it stays the same for two seconds) and the
//   proportional memory (Pss) of the program and its web-view processes after it.
// `--quick`: one measured start of each, no warm-up start.
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { colours, start, stop, userEnv, waitForWindow } from '../../scripts/tests/window.mjs';

const run = promisify(execFile);
const repo = resolve(import.meta.dirname, '../..');
const build = join(repo, 'build/release');
const quick = process.argv.includes('--quick');
const starts = quick ? 1 : Number(process.env.STARTS ?? 5);
const warmUps = quick ? 0 : 1;
const settleMs = 2000;

async function frameHash(id) {
  const { stdout } = await run('xwd', ['-id', id, '-silent'], { encoding: 'buffer', maxBuffer: 1 << 26 });
  return createHash('sha1').update(stdout).digest('hex');
}

// Milliseconds from the program's start to its window's last change before it settled.
async function paintedAfter(program, id) {
  let last = '';
  let changedAt = 0;
  const deadline = performance.now() + 60_000;
  while (performance.now() < deadline) {
    const hash = await frameHash(id);
    const now = performance.now();
    if (hash !== last) [last, changedAt] = [hash, now];
    else if (now - changedAt >= settleMs && (await colours(id)) > 2) return changedAt - program.startedAt;
  }
  throw new Error('the window did not settle within 60 s');
}

function descendants(pid) {
  const parents = new Map();
  for (const name of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // Gone meanwhile.
    }
  }
  const tree = [pid];
  for (let i = 0; i < tree.length; i++) {
    for (const [child, parent] of parents) if (parent === tree[i]) tree.push(child);
  }
  return tree;
}

// Pss of the process and all it started, in MiB.
function memoryMiB(pid) {
  let kib = 0;
  for (const p of descendants(pid)) {
    try {
      kib += Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${p}/smaps_rollup`, 'utf8'))[1]);
    } catch {
      // Gone meanwhile.
    }
  }
  return kib / 1024;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// `warmUps` starts, then `starts` measured ones.
async function measure(label, command, args, env, title, { paint = true } = {}) {
  const results = [];
  for (let i = 1 - warmUps; i <= starts; i++) {
    const program = start(command, args, { env, cwd: repo });
    try {
      const { id, at } = await waitForWindow(program, title, 120_000);
      const result = { window: at - program.startedAt, output: program.output };
      if (paint) {
        result.painted = await paintedAfter(program, id);
        result.memory = memoryMiB(program.child.pid);
      }
      if (i > 0) results.push(result);
    } finally {
      await stop(program);
      await sleep(300);
    }
  }
  const summary = { label, window: median(results.map((r) => r.window)) };
  if (paint) {
    summary.painted = median(results.map((r) => r.painted));
    summary.memory = median(results.map((r) => r.memory));
  }
  summary.outputs = results.map((r) => r.output);
  return summary;
}

const home = mkdtempSync(join(tmpdir(), 'vantrel-bench-'));
try {
  const env = userEnv(home);
  const runCommand = await measure('run.sh', 'bash', ['scripts/run.sh'], env, 'Vantrel', { paint: false });
  const rebuilt = runCommand.outputs.filter((o) => !/^ninja: no work to do\.$/m.test(o)).length;
  const app = await measure('vantrel', join(build, 'host/vantrel'), [], env, 'Vantrel');
  const probe = await measure('webkit-probe', join(build, 'bench/startup/webkit-probe'),
    [join(build, 'ui-dist'), join(home, 'probe-data')], env, 'Vantrel probe');

  const ms = (v) => `${Math.round(v)} ms`;
  console.log(`medians of ${starts} starts after ${warmUps ? 'one warm-up start' : 'no warm-up start'}`);
  console.log(`run.sh, nothing changed: window after ${ms(runCommand.window)} (goal: under 3000 ms)` +
    (rebuilt ? `; ${rebuilt} start(s) did build work` : ''));
  console.log('                 window      painted     memory (Pss)');
  for (const r of [app, probe]) {
    console.log(`${r.label.padEnd(16)} ${ms(r.window).padEnd(11)} ${ms(r.painted).padEnd(11)} ${r.memory.toFixed(1)} MiB`);
  }
  console.log(`vantrel / bare window: painted ${(app.painted / probe.painted).toFixed(2)}x, ` +
    `memory ${(app.memory / probe.memory).toFixed(2)}x (goal: within 1.2x)`);
} finally {
  rmSync(home, { recursive: true, force: true });
}
