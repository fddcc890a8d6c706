// The desktop program's command bridge, as the page sees it.

/** What the desktop host puts on the page's window. */
export interface HostBridge {
  /** Runs a host command; rejects with the host's failure text. */
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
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
