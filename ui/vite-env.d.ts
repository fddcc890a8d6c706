/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** Base address of the hosted backend. */
  readonly VITE_BACKEND_URL?: string;
  /** The hosted backend's publishable key. */
  readonly VITE_BACKEND_PUBLISHABLE_KEY?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
