// What the sign-in and sign-up pages do about the local data's owner in the
// desktop program: the first account takes over data without an owner; when
// the data is another account's, the new account is signed out here again and
// the user chooses how to go on.
import { backendClient } from '../data/backendClient';
import { claimDataOwner, pendingSnapshot, type Account, type DataOwner, type PendingSnapshot } from './sync';

export interface OtherAccountData {
  owner: DataOwner;
  /** The owner's pending entries when the user was told. */
  seen: PendingSnapshot;
}

/** Null when the local data is (now) `account`'s own; otherwise whose it is. */
export async function otherAccountData(account: Account): Promise<OtherAccountData | null> {
  const owner = await claimDataOwner(account);
  if (owner.userId === account.id) return null;
  return { owner, seen: await pendingSnapshot() };
}

/** Ends the sign-in on this computer only: the account's other devices stay signed in. */
export async function signOutHere(): Promise<void> {
  const { error } = await backendClient.auth.signOut({ scope: 'local' });
  if (error) console.error('[account] Signing out on this computer failed:', error.message);
}

export function unsyncedText(count: number): string {
  if (count === 0) return 'All of its changes are synced.';
  return count === 1 ? '1 of its changes was never synced.' : `${count} of its changes were never synced.`;
}

export function changesText(count: number): string {
  return count === 1 ? '1 unsynced change' : `${count} unsynced changes`;
}
