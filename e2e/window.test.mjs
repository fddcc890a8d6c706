// The built interface embedded in the desktop program `vantrel`, in a real window
// on a virtual X server (run under xvfb-run by scripts/test.d/60-ui-e2e.sh). The
// window's screenshot is checked for the shell: the page background, the top bar's
// border line across the window and the active "Today" link, in the colours of the
// default palette.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { programBinary, repoRoot } from './support/paths.mjs';

const BACKGROUND = [230, 230, 230]; // #e6e6e6
const ACCENT_FOREGROUND = [115, 115, 115]; // #737373

/** The window's picture as width, height and RGB bytes. */
function screenshot(window) {
  const ppm = execFileSync('import', ['-window', window, '-depth', '8', 'ppm:-'], { maxBuffer: 64 << 20 });
  const header = ppm.subarray(0, 64).toString('latin1').match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(header, 'a binary PPM picture');
  const [text, width, height] = header;
  return { width: Number(width), height: Number(height), pixels: ppm.subarray(text.length), ppm };
}

function share({ width, pixels }, [x0, y0, x1, y1], [r, g, b]) {
  let hits = 0;
  for (let y = y0; y < y1; y += 1) {
    for (let x = x0; x < x1; x += 1) {
      const i = (y * width + x) * 3;
      if (pixels[i] === r && pixels[i + 1] === g && pixels[i + 2] === b) hits += 1;
    }
  }
  return hits / ((x1 - x0) * (y1 - y0));
}

/** What the shell looks like in a picture, as far as the test reads it. */
function readShell(shot) {
  const { width, height } = shot;
  let borderRow = -1;
  for (let y = 40; y < Math.min(120, height); y += 1) {
    if (share(shot, [0, y, width, y + 1], ACCENT_FOREGROUND) > 0.9) {
      borderRow = y;
      break;
    }
  }
  return {
    borderRow,
    background: share(shot, [0, Math.floor(height / 2), width, height], BACKGROUND),
    // The active link is filled with the accent-foreground colour, in the middle of the bar.
    activeLinkFill: borderRow > 0 ? share(shot, [Math.floor(width / 4), 0, Math.floor((3 * width) / 4), borderRow], ACCENT_FOREGROUND) : 0,
  };
}

const showsShell = (look) => look.borderRow > 0 && look.background > 0.9 && look.activeLinkFill > 0.01;

test('the desktop program shows the shell in its window', async () => {
  const home = mkdtempSync(join(tmpdir(), 'vantrel-window-'));
  const child = spawn(programBinary, [], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, '.local/share'), NO_AT_BRIDGE: '1' },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr = (stderr + chunk).slice(-8192)));
  const exited = once(child, 'exit');
  try {
    const window = execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--name', '^Vantrel$'], { timeout: 120_000 })
      .toString()
      .trim()
      .split('\n')[0];
    // The page paints after the window appears: look again until it shows the shell.
    let shot = screenshot(window);
    let look = readShell(shot);
    for (let tries = 0; !showsShell(look) && tries < 600 && child.exitCode === null; tries += 1) {
      execFileSync('xdotool', ['sleep', '0.1']);
      shot = screenshot(window);
      look = readShell(shot);
    }
    writeFileSync(join(repoRoot, 'build/ui-e2e/window.ppm'), shot.ppm);
    assert.ok(showsShell(look), `the shell in the window: ${JSON.stringify(look)}; ${stderr}`);
  } finally {
    child.kill('SIGTERM');
    await exited;
    rmSync(home, { recursive: true, force: true });
  }
});
