// The desktop program's command bridge, as the page sees it.

/**
 * Work the host waits for when the window is closed: called with the milliseconds it
 * has, it resolves with lines naming what it could not finish by then (none when done).
 */
export type CloseTask = (limitMs: number) => Promise<readonly string[]>;

/** What the desktop host puts on the page's window. */
export interface HostBridge {
  /** Runs a host command; rejects with the host's failure text. */
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  /** Registers work that closing the window waits for (the desktop window has it). */
  beforeClose?(task: CloseTask): void;
}

declare global {
  interface Window {
    __VANTREL_HOST__?: HostBridge;
  }
}

function bridge(): HostBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__VANTREL_HOST__;
}

/** True inside the desktop program, where the host's bridge exists. */
export function isDesktopApp(): boolean {
  return bridge() !== undefined;
}

export function invokeHost(cmd: string, args?: Record<string, unknown>): Promise<unknown> {
  const host = bridge();
  if (!host) return Promise.reject(new Error('The desktop host is not available.'));
  return host.invoke(cmd, args);
}

/** Has the host wait for `task` when the window is closed; outside the desktop program, nothing. */
export function beforeWindowCloses(task: CloseTask): void {
  bridge()?.beforeClose?.(task);
}
