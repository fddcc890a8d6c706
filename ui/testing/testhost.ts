// Starts the real test host (the desktop host's SQL bridge and command
// dispatcher over loopback HTTP) on a fresh data folder, and offers its command
// bridge to the page code as `window.__VANTREL_HOST__` does in the program.
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import type { HostBridge } from '../data/host';

export const TESTHOST_BINARY =
  process.env.VANTREL_TESTHOST ??
  resolve(import.meta.dirname, '../../build/test/host/testhost/vantrel-testhost');

/** Whether the native test host has been built (scripts/test.d/10-native.sh). */
export const testhostBuilt = existsSync(TESTHOST_BINARY);

export interface Testhost {
  bridge: HostBridge;
  /** The folder holding this run's vantrel.db. */
  dataDir: string;
  /** Number of commands sent through `bridge` so far. */
  commandCount(): number;
  close(): Promise<void>;
}

export async function startTesthost(): Promise<Testhost> {
  const dataDir = mkdtempSync(join(tmpdir(), 'vantrel-ui-'));
  const child: ChildProcessWithoutNullStreams = spawn(
    TESTHOST_BINARY,
    ['--data-dir', dataDir, '--exit-with-stdin'],
    { stdio: ['pipe', 'pipe', 'pipe'] },
  );
  const stderr: string[] = [];
  child.stderr.on('data', (chunk: Buffer) => stderr.push(chunk.toString()));
  const exited = new Promise<void>((done) => child.once('exit', () => done()));
  const first = await new Promise<string>((done, fail) => {
    const lines = createInterface({ input: child.stdout });
    lines.once('line', (line) => done(line));
    child.once('exit', (code) => fail(new Error(`test host ended (${code}): ${stderr.join('')}`)));
  });
  const { url, token } = JSON.parse(first) as { url: string; token: string };
  let count = 0;
  const bridge: HostBridge = {
    async invoke(cmd, args = {}) {
      count += 1;
      const response = await fetch(`${url}/__vantrel/invoke`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Vantrel-Token': token, Origin: url },
        body: JSON.stringify({ cmd, args }),
      });
      if (!response.ok) throw new Error(`test host answered ${response.status}: ${await response.text()}`);
      const answer = (await response.json()) as { ok: boolean; value?: unknown; error?: string };
      // As in the program: a failed command rejects with its plain text.
      if (!answer.ok) throw answer.error;
      return answer.value;
    },
  };
  return {
    bridge,
    dataDir,
    commandCount: () => count,
    async close() {
      child.stdin.end();
      await exited;
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
