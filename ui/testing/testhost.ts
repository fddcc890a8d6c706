// The real test host (the desktop host's SQL bridge and command dispatcher over
// loopback HTTP) on a fresh data folder, with its command bridge shaped as the
// page's `window.__VANTREL_HOST__`.
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { startTesthost as startProgram } from '../../host/testhost/client.mjs';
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
  close(): Promise<void>;
}

export async function startTesthost(): Promise<Testhost> {
  const dataDir = mkdtempSync(join(tmpdir(), 'vantrel-ui-'));
  const program = await startProgram({ dataDir, binary: TESTHOST_BINARY });
  return {
    bridge: { invoke: (cmd, args) => program.invoke(cmd, args ?? {}) },
    dataDir,
    async close() {
      await program.stop();
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
