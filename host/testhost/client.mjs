// Starts vantrel-testhost for a test and talks to it from Node.
//
//   import { startTesthost } from '<repo>/host/testhost/client.mjs';
//   const host = await startTesthost({ dataDir, fixturePage: false });
//   await host.invoke('plugin:sql|select', { db: 'sqlite:vantrel.db', query: 'SELECT 1', values: [] });
//   await page.addInitScript({ content: host.initScript });  // Playwright
//   await host.stop();            // or host.kill(): SIGKILL, mid-command
//
// The binary comes from `binary`, else $VANTREL_TESTHOST, else build/test of this tree.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { readFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = (path) => fileURLToPath(new URL(path, import.meta.url));
const defaultBinary = here('../../build/test/host/testhost/vantrel-testhost');
const bridgeSource = readFileSync(here('./bridge-init.js'), 'utf8');

/** The page-side init script for a run: defines window.__VANTREL_HOST__. */
export function initScriptFor({ url, token }) {
  return `${bridgeSource.trim()}(${JSON.stringify({ url, token })});`;
}

/**
 * @param {{ dataDir: string, fixturePage?: boolean, binary?: string }} options
 */
export async function startTesthost({ dataDir, fixturePage = false, binary }) {
  const args = ['--data-dir', dataDir, '--exit-with-stdin'];
  if (fixturePage) args.push('--fixture-page');
  const child = spawn(binary ?? process.env.VANTREL_TESTHOST ?? defaultBinary, args, {
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (chunk) => {
    stderr = (stderr + chunk).slice(-8192);
  });
  const lines = createInterface({ input: child.stdout });
  const first = await Promise.race([
    once(lines, 'line').then(([line]) => line),
    once(child, 'exit').then(([code]) => {
      throw new Error(`vantrel-testhost exited with ${code}: ${stderr}`);
    }),
  ]);
  const { url, token } = JSON.parse(first);

  /**
   * Calls a command as a page of `origin` would (default: the test host's own pages).
   * Resolves with the result; rejects with the failure text (a string).
   */
  async function invoke(cmd, args = {}, { origin = url } = {}) {
    const response = await fetch(`${url}/__vantrel/invoke`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Vantrel-Token': token, Origin: origin },
      body: JSON.stringify({ cmd, args }),
    });
    if (!response.ok) throw `${response.status} ${await response.text()}`;
    const answer = await response.json();
    if (answer.ok) return answer.value;
    throw answer.error;
  }

  async function stop() {
    if (child.exitCode !== null || child.signalCode !== null) return;
    const exited = once(child, 'exit');
    child.stdin.end();
    await exited;
  }

  /** Ends the program at once (SIGKILL), as a crash or a power cut would, mid-command. */
  async function kill() {
    if (child.exitCode !== null || child.signalCode !== null) return;
    const exited = once(child, 'exit');
    child.kill('SIGKILL');
    await exited;
  }

  return { url, token, initScript: initScriptFor({ url, token }), invoke, stop, kill, stderr: () => stderr };
}
