// Every request to the hosted backend is given up after a fixed time, so a
// request the network never answers cannot hold the sync, the sign-in or the
// log-out for good. The client library sends all of its requests through
// `fetchWithTimeout` (see backendClient.ts).

export const REQUEST_TIMEOUT_MS = 30_000;

export const TIMEOUT_TEXT = 'The backend did not answer within 30 seconds.';

/**
 * The failure of a request given up after REQUEST_TIMEOUT_MS. It counts as an
 * aborted request (`code`), which the library does not send again.
 */
export class RequestTimeoutError extends Error {
  readonly code = 'ABORT_ERR';
  constructor() {
    super(TIMEOUT_TEXT);
    this.name = 'TimeoutError';
  }
}

/** Whether a failure message (as the library words it) is that of a request given up. */
export function isTimeoutMessage(message: string): boolean {
  return message.includes(TIMEOUT_TEXT);
}

/** Answers without a body: a Response cannot be built with one, not even an empty one. */
const NULL_BODY_STATUS = new Set([101, 103, 204, 205, 304]);

/**
 * `fetch`, given up when the answer, its body included, has not come within
 * REQUEST_TIMEOUT_MS; an abort asked for by the caller still works. Reads
 * `globalThis.fetch` at each call, and times with `setTimeout`.
 */
export async function fetchWithTimeout(input: RequestInfo | URL, init?: RequestInit): Promise<Response> {
  const controller = new AbortController();
  const timeout = new RequestTimeoutError();
  const timer = setTimeout(() => controller.abort(timeout), REQUEST_TIMEOUT_MS);
  const given = init?.signal ?? null;
  const passOn = () => controller.abort(given?.reason);
  if (given?.aborted) passOn();
  given?.addEventListener('abort', passOn, { once: true });
  try {
    const response = await globalThis.fetch(input, { ...init, signal: controller.signal });
    const body = await response.arrayBuffer();
    return new Response(NULL_BODY_STATUS.has(response.status) || body.byteLength === 0 ? null : body, {
      status: response.status,
      statusText: response.statusText,
      headers: response.headers,
    });
  } catch (failure) {
    throw controller.signal.reason === timeout ? timeout : failure;
  } finally {
    clearTimeout(timer);
    given?.removeEventListener('abort', passOn);
  }
}
