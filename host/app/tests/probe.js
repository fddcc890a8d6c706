// Test-only page script of vantrel-probe: exercises the command bridge and the
// link-click script from inside the real window and reports each outcome on the
// console as "PROBE {json}". Called with the address of a page of another origin and the
// scenario: the exit code the page asks for (else null), whether to run an update,
// whether to call the built-in families (with `builtins`, the function that does it), or
// how many calls to fire at once for the stress run (else null), whether it waits for
// a link to be dropped onto the window, or the work it registers for the window's close
// ("write": a write a second after the close; "hang": work that never ends; else null).
function (foreignUrl, scenario, builtins) {
  'use strict';
  const report = (name, value) => console.log('PROBE ' + JSON.stringify({ name, value }));
  const settle = (promise) =>
    promise.then((value) => ({ ok: true, value }), (error) => ({ ok: false, error }));
  const invoke = (cmd, args) => settle(window.__VANTREL_HOST__.invoke(cmd, args));
  const db = 'sqlite:vantrel.db';

  // Each case: a link, how it is clicked, and whether the click script takes it.
  const clickCases = [
    { name: 'blank-https', href: 'https://example.org/blank', target: '_blank' },
    { name: 'blank-mailto', href: 'mailto:someone@example.org', target: '_blank' },
    { name: 'ctrl-tel', href: 'tel:+3212345678', init: { ctrlKey: true } },
    { name: 'shift-http', href: 'http://example.org/shift', init: { shiftKey: true } },
    { name: 'span-inside', href: 'https://example.org/inner', target: '_blank', inner: true },
    { name: 'shadow', href: 'https://example.org/shadow', target: '_blank', shadow: true },
    { name: 'alt', href: 'https://example.org/alt', target: '_blank', init: { altKey: true } },
    { name: 'meta', href: 'https://example.org/meta', target: '_blank', init: { metaKey: true } },
    { name: 'middle', href: 'https://example.org/middle', target: '_blank', init: { button: 1 } },
    { name: 'no-target', href: 'https://example.org/plain' },
    { name: 'ftp', href: 'ftp://example.org/file', target: '_blank' },
    { name: 'javascript', href: 'javascript:void(0)', target: '_blank' },
    { name: 'prevented', href: 'https://example.org/prevented', target: '_blank', preventFirst: true },
  ];

  const clickLinks = () => {
    const results = {};
    for (const c of clickCases) {
      const link = document.createElement('a');
      link.href = c.href;
      if (c.target) link.target = c.target;
      link.textContent = c.name;
      let clicked = link;
      let holder = link;
      if (c.inner) {
        clicked = document.createElement('span');
        clicked.textContent = c.name;
        link.textContent = '';
        link.append(clicked);
      }
      if (c.shadow) {
        holder = document.createElement('div');
        holder.attachShadow({ mode: 'open' }).append(link);
      }
      document.body.append(holder);
      if (c.preventFirst) link.addEventListener('click', (e) => e.preventDefault());
      const event = new MouseEvent('click', {
        bubbles: true, cancelable: true, composed: true, button: 0, ...(c.init || {}),
      });
      // Whether the click script took the click, seen after it ran; then keep the page
      // from following any link the script left alone.
      const watch = (e) => {
        results[c.name] = c.preventFirst ? 'skipped' : e.defaultPrevented;
        e.preventDefault();
      };
      window.addEventListener('click', watch);
      clicked.dispatchEvent(event);
      window.removeEventListener('click', watch);
      holder.remove();
    }
    return results;
  };

  // Fires calls as fast as the bridge takes them, keeping up to `inFlight` of them
  // unsettled: calls that workers answer later (database reads and writes) mixed with calls
  // answered on the main thread at once (a built-in command, refusals of the permission
  // list). Meanwhile the test clicks and types into the full-window field, whose events
  // are counted; the calls go on until at least `total` were made and the field has seen
  // clicks and keys. Reports how many were made and answered, and each wrong answer.
  const stress = async (total, inFlight) => {
    const field = document.createElement('textarea');
    field.setAttribute('aria-label', 'stress field');
    field.style.cssText = 'position:fixed;inset:0;width:100%;height:100%;margin:0;box-sizing:border-box';
    document.body.append(field);
    const used = { clicks: 0, keys: 0 };
    field.addEventListener('click', () => { used.clicks += 1; });
    field.addEventListener('keydown', () => { used.keys += 1; });
    await invoke('plugin:sql|execute', {
      db, query: 'INSERT INTO clients (id, name) VALUES ($1, $2)', values: ['stress', 'Stress'],
    });
    const kinds = [
      {
        cmd: 'plugin:sql|select',
        args: { db, query: 'SELECT name FROM clients WHERE id = $1', values: ['stress'] },
        good: (r) => r.ok && r.value.length === 1 && r.value[0].name === 'Stress',
      },
      {
        cmd: 'plugin:sql|execute',
        args: { db, query: 'UPDATE clients SET name = $1 WHERE id = $2', values: ['Stress', 'stress'] },
        good: (r) => r.ok && r.value[0] === 1,
      },
      { cmd: 'plugin:app|version', args: {}, good: (r) => r.ok && r.value === '0.1.3' },
      {
        cmd: 'plugin:window|set_title',
        args: { title: 'changed' },
        good: (r) => !r.ok && r.error === 'Command plugin:window|set_title not allowed by ACL',
      },
    ];
    report('stress-started', true);
    const wrong = [];
    let sent = 0;
    let answered = 0;
    let busiest = 0;
    let running = 0;
    await new Promise((finished) => {
      const next = () => {
        const more = () => sent < total || used.clicks < 20 || used.keys < 20;
        // Bursts with many calls in flight take turns with stretches of two at a time, in
        // which the main thread waits idle for each answer.
        const limit = () => (Math.floor(sent / 1000) % 2 === 0 ? inFlight : 2);
        while (running < limit() && more()) {
          const kind = kinds[sent % kinds.length];
          const number = sent;
          sent += 1;
          running += 1;
          busiest = Math.max(busiest, running);
          invoke(kind.cmd, kind.args).then((r) => {
            running -= 1;
            answered += 1;
            if (!kind.good(r) && wrong.length < 10) wrong.push({ number, cmd: kind.cmd, r });
            if (answered % 2000 === 0) report('stress-progress', { sent, answered, ...used });
            if (running === 0 && !more()) finished();
            else next();
          });
        }
      };
      next();
    });
    report('stress', { sent, answered, busiest, wrong, ...used });
  };

  window.addEventListener('load', async () => {
    if (location.protocol !== 'vantrel:') {
      report('foreign-origin', location.origin);
      report('foreign-host', typeof window.__VANTREL_HOST__);
      report('foreign-sql', await invoke('plugin:sql|execute', {
        db, query: "INSERT INTO clients (id, name) VALUES ('foreign', 'Foreign')", values: [],
      }));
      report('foreign-open', await invoke('plugin:opener|open_url', { url: 'https://example.org/foreign' }));
      report('done', true);
      return;
    }
    if (scenario.close === 'write') {
      // Closing the window waits for this: a second later, a write, and a line to log.
      window.__VANTREL_HOST__.beforeClose(async (limitMs) => {
        await new Promise((resolve) => setTimeout(resolve, 1000));
        const written = await invoke('plugin:sql|execute', {
          db, query: "INSERT INTO clients (id, name) VALUES ('closing', 'Written while closing')", values: [],
        });
        return [`probe: written while closing (${written.ok}), given ${limitMs} ms`];
      });
      report('close-ready', true);
      return;
    }
    if (scenario.close === 'hang') {
      window.__VANTREL_HOST__.beforeClose(() => new Promise(() => {}));
      report('close-ready', true);
      return;
    }
    if (scenario.exitCode !== null) {
      report('exit', await invoke('plugin:process|exit', { code: scenario.exitCode }));
      return;
    }
    if (scenario.drop) {
      // Where the page is when the test clicks it after the drop.
      window.addEventListener('click', () => report('clicked', location.href));
      report('drop-ready', foreignUrl);
      return;
    }
    if (scenario.stress !== null) {
      await stress(scenario.stress, 400);
      return;
    }
    if (scenario.builtins) {
      await builtins(invoke, report, window.__VANTREL_HOST__.Channel);
      return;
    }
    if (scenario.update) {
      const update = await invoke('plugin:updater|check', {});
      report('update-check', update);
      // A failed check leaves the program running; the test closes the window.
      if (!update.ok) return;
      const events = [];
      const onEvent = new window.__VANTREL_HOST__.Channel((event) => events.push(event));
      const installed = await invoke('plugin:updater|download_and_install', {
        rid: update.value.rid, onEvent,
      });
      // Channel messages and the answer travel separately; wait (a bounded while) for the
      // last event rather than assume it came first. An installer past the bound has no
      // last event: its download ends before the whole of it came.
      const whole = installed.ok || !installed.error.startsWith('the installer is larger than');
      for (let i = 0; whole && i < 500 && !events.some((e) => e.event === 'Finished'); i += 1) {
        await new Promise((resolve) => setTimeout(resolve, 10));
      }
      report('update-install', { events, installed });
      await invoke('plugin:process|exit', { code: 0 });
      return;
    }
    const phase = localStorage.getItem('probe-phase');
    if (phase === 'restarted') {
      report('start', 'restarted');
      localStorage.setItem('probe-phase', 'foreign');
      location.href = foreignUrl;
      return;
    }
    report('start', 'first');
    report('load', await invoke('plugin:sql|load', { db }));
    report('insert', await invoke('plugin:sql|execute', {
      db, query: 'INSERT INTO clients (id, name) VALUES ($1, $2)', values: ['probe-client', 'Probe Client'],
    }));
    report('select', await invoke('plugin:sql|select', {
      db, query: 'SELECT name, id FROM clients WHERE id = $1', values: ['probe-client'],
    }));
    report('sql-error', await invoke('plugin:sql|select', { db, query: 'SELECT * FROM missing', values: [] }));
    report('refused', await invoke('plugin:window|set_title', { title: 'changed' }));
    report('unknown-family', await invoke('plugin:nothing|here', {}));
    report('open-file', await invoke('plugin:opener|open_url', { url: 'file:///etc/passwd' }));
    report('clicks', clickLinks());
    report('title', document.title);
    localStorage.setItem('probe-phase', 'restarted');
    report('restart', await invoke('plugin:process|restart', {}));
  });
}
