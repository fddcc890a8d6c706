// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { checkForUpdates, downloadProgressLogger } from './checkForUpdates';

// A stand-in for the desktop host's bridge that answers each command from a
// script and hands the download's events to the page's channel in order.
function scriptedHost(replies: { check: unknown; events?: unknown[]; install?: () => unknown; restart?: () => unknown }) {
  const calls: { cmd: string; args: unknown }[] = [];
  class Channel {
    constructor(public onmessage: (message: unknown) => void = () => {}) {}
  }
  const invoke = async (cmd: string, args: Record<string, unknown> = {}) => {
    calls.push({ cmd, args });
    switch (cmd) {
      case 'plugin:updater|check':
        return replies.check;
      case 'plugin:updater|download_and_install': {
        const channel = args.onEvent as Channel;
        for (const event of replies.events ?? []) channel.onmessage(event);
        return replies.install?.();
      }
      case 'plugin:process|restart':
        return replies.restart?.();
      default:
        throw `Command ${cmd} not allowed by ACL`;
    }
  };
  Object.defineProperty(window, '__VANTREL_HOST__', { value: { invoke, Channel }, configurable: true });
  return calls;
}

afterEach(() => {
  delete (window as { __VANTREL_HOST__?: unknown }).__VANTREL_HOST__;
  vi.restoreAllMocks();
});

const update = { rid: 7, currentVersion: '0.1.0', version: '0.2.0', date: '2026-12-01T10:00:00Z', body: 'Faster calendar', rawJson: {} };
const events = [
  { event: 'Started', data: { contentLength: 300 } },
  { event: 'Progress', data: { chunkLength: 100 } },
  { event: 'Progress', data: { chunkLength: 200 } },
  { event: 'Finished' },
];

describe('checkForUpdates', () => {
  it('with no newer version writes nothing and does nothing more', async () => {
    const info = vi.spyOn(console, 'info').mockImplementation(() => {});
    const calls = scriptedHost({ check: null });
    await checkForUpdates();
    expect(calls).toEqual([{ cmd: 'plugin:updater|check', args: {} }]);
    expect(info).not.toHaveBeenCalled();
  });

  it('downloads, installs and restarts, writing one line per step', async () => {
    const info = vi.spyOn(console, 'info').mockImplementation(() => {});
    const calls = scriptedHost({ check: update, events });
    await checkForUpdates();
    expect(calls.map((c) => c.cmd)).toEqual(['plugin:updater|check', 'plugin:updater|download_and_install', 'plugin:process|restart']);
    expect(calls[1]?.args).toMatchObject({ rid: 7 });
    expect(info.mock.calls.map((c) => c[0])).toEqual([
      'found update 0.2.0 from 2026-12-01T10:00:00Z with notes Faster calendar',
      'started downloading 300 bytes',
      'downloaded 100 from 300',
      'downloaded 300 from 300',
      'download finished',
      'update installed',
    ]);
  });

  it.each([
    { step: 'the check', replies: { check: undefined as unknown }, failAt: 'check', calls: 1 },
    { step: 'the installation', replies: { check: update, events }, failAt: 'install', calls: 2 },
  ])('stops silently after a failure of $step', async ({ replies, failAt, calls: expectedCalls }) => {
    const info = vi.spyOn(console, 'info').mockImplementation(() => {});
    const calls = scriptedHost({
      ...replies,
      ...(failAt === 'check' ? { check: Promise.reject('error sending request') } : {}),
      install: () => Promise.reject('The signature verification failed'),
    });
    await expect(checkForUpdates()).rejects.toBeDefined();
    expect(calls).toHaveLength(expectedCalls);
    expect(info.mock.calls.map((c) => c[0])).not.toContain('update installed');
  });
});

describe('download progress lines', () => {
  it.each([
    { name: 'without a size', events: [{ event: 'Started', data: { contentLength: null } }, { event: 'Progress', data: { chunkLength: 5 } }, { event: 'Finished' }], lines: ['started downloading, size unknown', 'downloaded 5 from an unknown total', 'download finished'] },
    { name: 'with an unknown event', events: [{ event: 'Paused' }, null, { event: 'Finished' }], lines: ['download finished'] },
  ])('$name', ({ events: sent, lines }) => {
    const log = vi.fn();
    const handle = downloadProgressLogger(log);
    sent.forEach(handle);
    expect(log.mock.calls.map((c) => c[0])).toEqual(lines);
  });
});
