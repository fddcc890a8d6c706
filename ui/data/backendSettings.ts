// Where the hosted backend is, from two build settings, and where its client keeps
// the sign-in in the page's storage.

// A build without backend settings still loads; its backend calls fail as
// unreachable (".invalid" never resolves) and are reported as failures.
const UNCONFIGURED_URL = 'http://backend.invalid';
const UNCONFIGURED_KEY = 'unconfigured';

export const backendSettings = {
  url: import.meta.env.VITE_BACKEND_URL || UNCONFIGURED_URL,
  publishableKey: import.meta.env.VITE_BACKEND_PUBLISHABLE_KEY || UNCONFIGURED_KEY,
};

/** The backend's address without a closing slash: its calls go to `${BACKEND_BASE}/auth/…` and `/rest/…`. */
export const BACKEND_BASE = backendSettings.url.replace(/\/$/, '');

/**
 * Where the client keeps its sign-in in the page's storage: the very name the
 * library derives from the backend's address by itself (so sign-ins stored
 * before stay valid), spelled out because a sign-out that the backend cannot
 * be told of removes it here (see `endSignIn.ts`), and because every tab of a
 * browser shares it (see `pageAccount.ts`).
 */
export const SESSION_STORAGE_KEY = `sb-${new URL(backendSettings.url).hostname.split('.')[0]}-auth-token`;
