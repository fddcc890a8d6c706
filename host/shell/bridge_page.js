// The bridge's half in the page world: defines window.__VANTREL_HOST__ with invoke(),
// Channel and beforeClose(). Calls go to the isolated world as DOM events; every call
// settles, with the command's value or with one plain text.
(() => {
  'use strict';
  if (window.__VANTREL_HOST__) return;

  let nextCallId = 1;
  let nextChannelId = 1;
  const pendingCalls = new Map();
  const channels = new Map();

  window.addEventListener('vantrel:reply', (event) => {
    if (typeof event.detail !== 'string') return;
    const reply = JSON.parse(event.detail);
    const call = pendingCalls.get(reply.id);
    if (!call) return;
    pendingCalls.delete(reply.id);
    if (reply.ok) call.resolve(reply.value);
    else call.reject(reply.error);
  });

  window.addEventListener('vantrel:channel', (event) => {
    if (typeof event.detail !== 'string') return;
    const delivery = JSON.parse(event.detail);
    const channel = channels.get(delivery.channel);
    if (channel) channel.receive(delivery.index, delivery.message);
  });

  // Ordered messages from the host: a message that arrives early waits for those before it.
  class Channel {
    #id = nextChannelId++;
    #nextIndex = 0;
    #early = new Map();
    onmessage = () => {};

    constructor(onmessage) {
      if (typeof onmessage === 'function') this.onmessage = onmessage;
      channels.set(this.#id, this);
    }

    get id() {
      return this.#id;
    }

    receive(index, message) {
      this.#early.set(index, message);
      while (this.#early.has(this.#nextIndex)) {
        const next = this.#early.get(this.#nextIndex);
        this.#early.delete(this.#nextIndex);
        this.#nextIndex += 1;
        this.onmessage(next);
      }
    }

    toJSON() {
      return `__CHANNEL__:${this.#id}`;
    }
  }

  const invoke = (cmd, args = {}) =>
    new Promise((resolve, reject) => {
      const id = nextCallId++;
      let detail;
      try {
        detail = JSON.stringify({ id, cmd: String(cmd), args });
      } catch (error) {
        reject(String((error && error.message) || error));
        return;
      }
      pendingCalls.set(id, { resolve, reject });
      window.dispatchEvent(new CustomEvent('vantrel:invoke', { detail }));
    });

  // Work the host waits for when the window is closed. Each task is called with the
  // milliseconds it has and resolves with lines naming what it could not finish by then.
  const closeTasks = [];
  const beforeClose = (task) => {
    if (typeof task === 'function') closeTasks.push(task);
  };

  // The host calls this when the window has been closed and ends the program once it
  // resolves (or once the time it gave is up): what the tasks left undone, as lines.
  Object.defineProperty(window, '__vantrelWindowClosing', {
    value: async (limitMs) => {
      const left = await Promise.all(
        closeTasks.map(async (task) => {
          try {
            const lines = await task(limitMs);
            return Array.isArray(lines) ? lines.map(String) : [];
          } catch (error) {
            return [`a close task failed: ${String((error && error.message) || error)}`];
          }
        }),
      );
      return left.flat();
    },
  });

  Object.defineProperty(window, '__VANTREL_HOST__', {
    value: Object.freeze({ invoke, Channel, beforeClose }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
