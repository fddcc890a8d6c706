// The update check the desktop program runs each time the interface starts.
// This module is its own script file, loaded only inside the desktop program.
// Nothing asks the user; a failure at any step ends the check there.

interface HostChannel {
  onmessage: (message: unknown) => void;
}

interface HostBridgeWithChannels {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  Channel: new (onmessage?: (message: unknown) => void) => HostChannel;
}

/** What the host's check answers when a newer version exists. */
export interface Update {
  rid: number;
  currentVersion?: string;
  version: string;
  date?: unknown;
  body?: unknown;
  rawJson?: unknown;
}

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished'; data?: undefined };

function hostBridge(): HostBridgeWithChannels {
  const bridge = (window as unknown as { __VANTREL_HOST__?: HostBridgeWithChannels }).__VANTREL_HOST__;
  if (!bridge) throw new Error('The desktop host is not available.');
  return bridge;
}

/** Writes the progress lines of one download, in the order the host sends its events. */
export function downloadProgressLogger(log: (line: string) => void = console.info): (message: unknown) => void {
  let received = 0;
  let expected: number | null = 0;
  return (message) => {
    const { event, data } = (message ?? {}) as { event?: unknown; data?: Record<string, unknown> };
    switch (event) {
      case 'Started': {
        const length = data?.contentLength;
        expected = typeof length === 'number' ? length : null;
        log(expected === null ? 'started downloading, size unknown' : `started downloading ${expected} bytes`);
        break;
      }
      case 'Progress': {
        const chunk = data?.chunkLength;
        received += typeof chunk === 'number' ? chunk : 0;
        log(expected === null ? `downloaded ${received} from an unknown total` : `downloaded ${received} from ${expected}`);
        break;
      }
      case 'Finished':
        log('download finished');
        break;
      default:
        break;
    }
  };
}

export async function checkForUpdates(): Promise<void> {
  const bridge = hostBridge();
  const update = (await bridge.invoke('plugin:updater|check', {})) as Update | null | undefined;
  if (!update) return;
  console.info(`found update ${update.version} from ${String(update.date)} with notes ${String(update.body)}`);
  const onEvent = new bridge.Channel(downloadProgressLogger());
  await bridge.invoke('plugin:updater|download_and_install', { onEvent, rid: update.rid });
  console.info('update installed');
  await bridge.invoke('plugin:process|restart');
}
