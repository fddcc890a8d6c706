// The page's command bridge when the page is served by vantrel-testhost: defines
// window.__VANTREL_HOST__ with `invoke(cmd, args)` and `Channel`, carried over HTTP to
// the test host. Add it to a page as an init script through client.mjs's `initScript`,
// which calls this function with the run's address and token.
(function installVantrelHost(config) {
  'use strict';
  const endpoint = `${config.url}/__vantrel/invoke`;
  const channels = new Map();
  let nextChannelId = 1;

  // Ordered messages from the host to the page; passed inside a command's arguments.
  class Channel {
    #id;
    constructor(onmessage) {
      this.#id = nextChannelId++;
      this.onmessage = typeof onmessage === 'function' ? onmessage : () => {};
      channels.set(this.#id, this);
    }
    get id() {
      return this.#id;
    }
    toJSON() {
      return `__CHANNEL__:${this.#id}`;
    }
  }

  // Resolves with the command's JSON result; rejects with one plain string.
  async function invoke(cmd, args = {}) {
    let response;
    try {
      response = await fetch(endpoint, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Vantrel-Token': config.token },
        body: JSON.stringify({ cmd, args }),
      });
    } catch (error) {
      throw String(error && error.message ? error.message : error);
    }
    if (!response.ok) throw `${response.status} ${await response.text()}`;
    const answer = await response.json();
    for (const [id, message] of answer.channels ?? []) {
      const channel = channels.get(id);
      if (channel) channel.onmessage(message);
    }
    if (answer.ok) return answer.value;
    throw String(answer.error);
  }

  Object.defineProperty(window, '__VANTREL_HOST__', {
    value: Object.freeze({ invoke, Channel }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})
