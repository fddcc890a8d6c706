export interface Standin {
  /** Base address, http://127.0.0.1:PORT */
  url: string;
  /** The key a client presents as `apikey`; made afresh for each run. */
  publishableKey: string;
  /** Runs one statement past row-level security, for tests that check stored rows. */
  query(text: string, params?: unknown[]): Promise<Record<string, unknown>[]>;
  close(): Promise<void>;
}

export interface StandinOptions {
  /** A Postgres server to use instead of the in-process database. */
  connectionString?: string;
  /** Page origins allowed to call the stand-in from a browser. */
  allowedOrigins?: string[];
  /** 0 (the default) picks a free port. */
  port?: number;
  /** The most rows one select answers with; 1,000 (the hosted default) when not given. */
  maxRows?: number;
  /** How long a replaced refresh token is still taken, in seconds; 10 (the hosted default) when not given. */
  refreshReuseSeconds?: number;
}

export function startStandin(options?: StandinOptions): Promise<Standin>;
