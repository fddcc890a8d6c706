// The sign-in the client library keeps in the page's storage, read without
// asking the backend: what stands for the signed-in user while the backend
// cannot be reached.
import { SESSION_STORAGE_KEY } from './backendSettings';
import type { SignedInUser } from './user';

function text(value: unknown): string | undefined {
  return typeof value === 'string' ? value : undefined;
}

/** The user of the stored sign-in, or null when none is stored (or it cannot be read). */
export function storedSignInUser(): SignedInUser | null {
  const stored = globalThis.localStorage?.getItem(SESSION_STORAGE_KEY) ?? null;
  if (stored === null) return null;
  let session: unknown;
  try {
    session = JSON.parse(stored);
  } catch {
    return null;
  }
  const user: unknown = typeof session === 'object' && session !== null ? (session as { user?: unknown }).user : null;
  if (typeof user !== 'object' || user === null) return null;
  const { id, email, created_at: createdAt } = user as Record<string, unknown>;
  const userId = text(id);
  if (!userId) return null;
  return { id: userId, email: text(email), created_at: text(createdAt) ?? '' };
}
