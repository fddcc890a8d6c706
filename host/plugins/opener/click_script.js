// Opens links meant for a new window in the system's handler instead of in the
// program's window. Runs once in every page; other links are left to the page.
(() => {
  'use strict';
  const handledSchemes = ['http:', 'https:', 'mailto:', 'tel:'];

  const linkOnPath = (event) => {
    for (const node of event.composedPath()) {
      if (node && typeof node.nodeName === 'string' && node.nodeName.toUpperCase() === 'A') {
        return node;
      }
    }
    return null;
  };

  const addressOf = (link) => {
    const href = link.href;
    if (typeof href === 'string') return href;
    // SVG links hold their address in an animated string.
    return href && typeof href.baseVal === 'string' ? href.baseVal : '';
  };

  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = linkOnPath(event);
    if (!link) return;
    const address = addressOf(link);
    if (!address) return;
    if (!(link.target === '_blank' || event.ctrlKey || event.shiftKey)) return;
    let url;
    try {
      url = new URL(address, document.baseURI);
    } catch {
      return;
    }
    if (!handledSchemes.includes(url.protocol)) return;
    event.preventDefault();
    const host = window.__VANTREL_HOST__;
    if (host) host.invoke('plugin:opener|open_url', { url: address }).catch(() => {});
  });
})();
