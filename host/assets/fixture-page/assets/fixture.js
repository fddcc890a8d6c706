// Stand-in for the interface: reports whether the host's command bridge is present.
const status = document.getElementById('status');
status.textContent = window.__VANTREL_HOST__
  ? 'Stand-in page: the host bridge is present.'
  : 'Stand-in page: no host bridge.';
status.dataset.ready = 'true';
