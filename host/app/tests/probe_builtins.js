// Test-only page script of vantrel-probe: calls every built-in command of the window's
// permission list from the page, each once with good arguments and once with a bad one,
// and reports the outcomes as "PROBE {json}" (name "builtins"). Called with the probe's
// invoke and report helpers and the bridge's Channel class.
async function (invoke, report, Channel) {
  'use strict';
  const results = {};
  // Calls `cmd` with `good`, then with `bad`; keeps both outcomes and gives the good value.
  const both = async (cmd, good, bad) => {
    const ok = await invoke(cmd, good);
    results[cmd] = { good: ok, bad: await invoke(cmd, bad) };
    return ok.value;
  };
  const events = [];
  const channel = (into) => new Channel((message) => into.push(message));
  // Waits, for a bounded while, until `done()` holds.
  const until = async (done) => {
    for (let i = 0; i < 1000 && !done(); i += 1) await new Promise((r) => setTimeout(r, 10));
    return done();
  };

  // app
  for (const cmd of ['name', 'identifier', 'version', 'shell_version', 'bundle_type',
    'supports_multiple_windows']) {
    await both('plugin:app|' + cmd, {}, { extra: 1 });
  }
  const appEvents = channel([]);
  await both('plugin:app|register_listener', { event: 'exit-requested', handler: appEvents },
    { event: 'exit-requested', handler: 'not a channel' });
  await both('plugin:app|remove_listener', { event: 'exit-requested', channelId: appEvents.id },
    { event: 'exit-requested', channelId: appEvents.id });

  // event
  const heard = channel(events);
  const listener = await both('plugin:event|listen', { event: 'probe-saved', handler: heard },
    { event: 'bad name', handler: heard });
  const targeted = await invoke('plugin:event|listen', { event: 'probe-saved', target: 'settings', handler: heard });
  await both('plugin:event|emit', { event: 'probe-saved', payload: { n: 1 } }, { payload: 1 });
  await both('plugin:event|emit_to', { target: 'main', event: 'probe-saved', payload: 'to main' },
    { target: 'main', event: '' });
  await until(() => events.length >= 3);
  await both('plugin:event|unlisten', { event: 'probe-saved', eventId: listener },
    { event: 'probe-saved', eventId: listener });
  await invoke('plugin:event|unlisten', { event: 'probe-saved', eventId: targeted.value });
  await invoke('plugin:event|emit', { event: 'probe-saved', payload: 'after unlisten' });
  results.events = { listener, targeted: targeted.value, received: events };

  // path
  await both('plugin:path|basename', { path: '/a/b/report.pdf', ext: '.pdf' }, { path: '/' });
  await both('plugin:path|dirname', { path: '/a/b/report.pdf' }, { path: 'report.pdf' });
  await both('plugin:path|extname', { path: '/a/b/report.pdf' }, { path: '/a/.profile' });
  await both('plugin:path|is_absolute', { path: '/a' }, { path: 7 });
  await both('plugin:path|join', { paths: ['a', 'b', 'c.txt'] }, { paths: 'a/b' });
  await both('plugin:path|normalize', { path: 'a/./b/../c/' }, {});
  await both('plugin:path|resolve', { paths: ['/srv', 'x', '..', 'y'] }, { paths: [1] });
  await both('plugin:path|resolve_directory', { directory: 'appData', path: 'vantrel.db' },
    { directory: 'downloads' });

  // window: every command reads the calling window, or the one its label names
  for (const cmd of ['title', 'inner_position', 'outer_position', 'inner_size', 'outer_size',
    'scale_factor', 'is_fullscreen', 'is_minimized', 'is_maximized', 'is_focused', 'is_decorated',
    'is_resizable', 'is_maximizable', 'is_minimizable', 'is_closable', 'is_visible', 'is_enabled',
    'is_always_on_top', 'theme', 'current_monitor', 'primary_monitor', 'available_monitors',
    'cursor_position', 'get_all_windows', 'activity_name', 'scene_identifier']) {
    await both('plugin:window|' + cmd, { label: 'main' }, { label: 'settings' });
  }
  await both('plugin:window|monitor_from_point', { x: 10, y: 20 }, { x: '10', y: 20 });
  results.noMonitor = await invoke('plugin:window|monitor_from_point', { x: -5000, y: 0 });
  await both('plugin:window|internal_toggle_maximize', {}, { label: 3 });
  await invoke('plugin:window|internal_toggle_maximize', {});

  // webview
  await both('plugin:webview|get_all_webviews', {}, { label: 'main' });
  await both('plugin:webview|webview_position', {}, { label: 'other' });
  await both('plugin:webview|webview_size', { label: 'main' }, { label: null, extra: true });
  await both('plugin:webview|internal_toggle_devtools', {}, { label: 'other' });
  results.devtoolsClosed = await invoke('plugin:webview|internal_toggle_devtools', {});

  // image: a 2 × 1 PNG (one red pixel, one half-transparent blue one), a file in the home
  // folder that the test put there, and raw pixels
  const png = [137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 0, 2, 0, 0,
    0, 1, 8, 6, 0, 0, 0, 244, 34, 127, 138, 0, 0, 0, 14, 73, 68, 65, 84, 120, 156, 99, 248, 207,
    192, 0, 66, 13, 0, 15, 122, 3, 126, 119, 233, 127, 151, 0, 0, 0, 0, 73, 69, 78, 68, 174, 66,
    96, 130];
  const home = (await invoke('plugin:path|resolve_directory', { directory: 'home' })).value;
  const fromBytes = await both('plugin:image|from_bytes', { bytes: png }, { bytes: png.slice(0, 30) });
  const fromPath = await both('plugin:image|from_path', { path: home + '/probe-icon.png' },
    { path: home + '/missing.png' });
  const made = await both('plugin:image|new', { rgba: [1, 2, 3, 4, 5, 6, 7, 8], width: 2, height: 1 },
    { rgba: [1, 2, 3], width: 1, height: 1 });
  await both('plugin:image|rgba', { rid: fromBytes }, { rid: 999999 });
  await both('plugin:image|size', { rid: fromPath }, { rid: 'x' });
  results.images = {
    fromBytes, fromPath, made,
    pathRgba: await invoke('plugin:image|rgba', { rid: fromPath }),
    madeSize: await invoke('plugin:image|size', { rid: made }),
  };
  const held = [fromBytes, fromPath, made];

  // menu: a menu with an item whose clicks come to `clicks`, a check item, a submenu with
  // an icon item, a separator
  const clicks = [];
  const newMenu = async (kind, options, handler) => {
    const made = (await invoke('plugin:menu|new', handler ? { kind, options, handler } : { kind, options })).value;
    held.push(made[0]);
    return made[0];
  };
  const menu = (await both('plugin:menu|new', { kind: 'Menu', options: { id: 'probe-menu' } },
    { kind: 'Window' }))[0];
  held.push(menu);
  const item = await newMenu('MenuItem', { id: 'probe-item', text: 'Probe item' }, channel(clicks));
  const check = await newMenu('Check', { id: 'probe-check', text: 'Check', checked: true });
  const icon = await newMenu('Icon', { id: 'probe-icon', text: 'Icon', icon: made });
  const sub = await newMenu('Submenu', { id: 'probe-sub', text: 'More' });
  const separator = await newMenu('Predefined', { item: 'Separator' });
  const spare = await newMenu('MenuItem', { id: 'spare', text: 'Spare' });
  await both('plugin:menu|append', { rid: menu, items: [item, check] }, { rid: menu, items: [menu] });
  await both('plugin:menu|prepend', { rid: sub, items: [icon] }, { rid: item, items: [separator] });
  await both('plugin:menu|insert', { rid: menu, items: [sub, separator], position: 2 },
    { rid: menu, items: [spare], position: 9 });
  await both('plugin:menu|items', { rid: menu }, { rid: item });
  await both('plugin:menu|get', { rid: menu, id: 'probe-icon' }, { rid: menu });
  await both('plugin:menu|text', { rid: item }, { rid: menu });
  await both('plugin:menu|set_text', { rid: item, text: 'Probe item' }, { rid: item, text: null });
  await both('plugin:menu|is_enabled', { rid: check }, { rid: menu });
  await both('plugin:menu|set_enabled', { rid: check, enabled: true }, { rid: check, enabled: 'yes' });
  await both('plugin:menu|is_checked', { rid: check }, { rid: item });
  await both('plugin:menu|set_checked', { rid: check, checked: false }, { rid: item, checked: true });
  results.checkedAfter = await invoke('plugin:menu|is_checked', { rid: check });
  await both('plugin:menu|set_accelerator', { rid: item, accelerator: 'CmdOrCtrl+Shift+P' },
    { rid: item, accelerator: 'Ctrl+Nothing' });
  await both('plugin:menu|set_icon', { rid: icon, icon: fromBytes }, { rid: item, icon: fromBytes });
  await invoke('plugin:menu|append', { rid: menu, items: [spare] });
  await both('plugin:menu|remove', { rid: menu, item: spare }, { rid: menu, item: spare });
  await invoke('plugin:menu|append', { rid: menu, items: [spare] });
  await both('plugin:menu|remove_at', { rid: menu, position: 4 }, { rid: menu, position: 99 });
  results.menuItems = await invoke('plugin:menu|items', { rid: menu });
  const fallback = await both('plugin:menu|create_default', {}, { rid: 1 });
  held.push(fallback[0]);
  results.defaultItems = await invoke('plugin:menu|items', { rid: fallback[0] });
  const beforeBar = await invoke('plugin:webview|webview_position', {});
  await both('plugin:menu|set_as_window_menu', { rid: fallback[0] }, { rid: item });
  // The toolkit lays the window out again on its next frame; wait (a bounded while) for it.
  let afterBar;
  for (let i = 0; i < 500; i += 1) {
    afterBar = await invoke('plugin:webview|webview_position', {});
    if (!afterBar.ok || afterBar.value.y > 0) break;
    await new Promise((r) => setTimeout(r, 10));
  }
  results.menuBar = { beforeBar, afterBar };
  for (const cmd of ['set_as_app_menu', 'set_as_help_menu_for_nsapp', 'set_as_windows_menu_for_nsapp']) {
    await both('plugin:menu|' + cmd, { rid: menu }, { rid: 'menu' });
  }

  // tray: the test runs a status area
  const trayClicks = [];
  const tray = (await both('plugin:tray|new',
    { options: { id: 'probe-tray', tooltip: 'Vantrel', icon: made, menu }, handler: channel(trayClicks) },
    { options: { id: 5 } }))[0];
  held.push(tray);
  await both('plugin:tray|get_by_id', { id: 'probe-tray' }, { id: 3 });
  await both('plugin:tray|set_icon', { rid: tray, icon: fromBytes }, { rid: tray, icon: menu });
  await both('plugin:tray|set_menu', { rid: tray, menu }, { rid: tray, menu: item });
  await both('plugin:tray|set_tooltip', { rid: tray, tooltip: 'Planner' }, { rid: tray, tooltip: 1 });
  await both('plugin:tray|set_title', { rid: tray, title: null }, { rid: tray });
  await both('plugin:tray|set_visible', { rid: tray, visible: true }, { rid: tray, visible: null });
  await both('plugin:tray|set_show_menu_on_left_click', { rid: tray, onLeft: false },
    { rid: tray, on_left: false });
  await both('plugin:tray|set_temp_dir_path', { rid: tray, path: '/tmp' }, { rid: menu, path: '/tmp' });
  await both('plugin:tray|set_icon_as_template', { rid: tray, asTemplate: true },
    { rid: tray, asTemplate: 'yes' });
  await both('plugin:tray|set_icon_with_as_template', { rid: tray, icon: made, asTemplate: true },
    { rid: tray, asTemplate: true });
  await invoke('plugin:tray|new', { options: { id: 'spare-tray' } });
  await both('plugin:tray|remove_by_id', { id: 'spare-tray' }, { id: 'spare-tray' });
  results.trayAfterRemove = await invoke('plugin:tray|get_by_id', { id: 'spare-tray' });

  await both('plugin:menu|popup', { rid: menu, at: { x: 40, y: 60 } }, { rid: menu, at: { x: 'a' } });

  report('builtins', results);

  // The test clicks the menu's first item; its click comes back through the channel.
  for (let i = 0; i < 6000 && clicks.length === 0; i += 1) await new Promise((r) => setTimeout(r, 10));
  report('menu-click', clicks);

  // Every id goes with plugin:resources|close and is unusable afterwards.
  const closed = [];
  for (const rid of held) {
    closed.push({
      rid,
      close: await invoke('plugin:resources|close', { rid }),
      again: await invoke('plugin:resources|close', { rid }),
      after: await invoke(rid === held[0] ? 'plugin:image|size' : 'plugin:menu|items', { rid }),
    });
  }
  report('closed', closed);
}
