// The bridge's half in the isolated script world: the page's scripts cannot reach this
// world's globals, so the invoke key stays here. It carries calls from the page world to
// the host and the host's answers and channel messages back, as text in DOM events.
function (invokeKey) {
  'use strict';
  const handler = window.webkit.messageHandlers.vantrelHost;

  const toPage = (type, text) => {
    window.dispatchEvent(new CustomEvent(type, { detail: text }));
  };

  window.addEventListener('vantrel:invoke', (event) => {
    if (typeof event.detail !== 'string') return;
    let call;
    try {
      call = JSON.parse(event.detail);
    } catch {
      return;
    }
    if (!call || typeof call.id !== 'number') return;
    const message = JSON.stringify({ key: invokeKey, id: call.id, cmd: call.cmd, args: call.args });
    handler.postMessage(message).then(
      (reply) => toPage('vantrel:reply', String(reply)),
      (error) => toPage('vantrel:reply', JSON.stringify({
        id: call.id, ok: false, error: String((error && error.message) || error),
      })),
    );
  });

  // The host calls this to deliver a channel message.
  Object.defineProperty(window, '__vantrelChannelMessage', {
    value: (text) => toPage('vantrel:channel', text),
  });
}
