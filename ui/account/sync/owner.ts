// Which account this computer's data belongs to. Data made before any sign-in
// has no owner and is taken over by the first account that signs in (or up);
// another account's sign-in neither pulls into nor pushes from it until the
// user chooses between signing in as the owner and removing its data.
import { getDatabase } from '../../data/database';
import { getSignedInUser } from '../../data/user';

export interface DataOwner {
  userId: string;
  /** The owner's e-mail address when it took the data over ('' when unknown). */
  email: string;
}

export interface Account {
  id: string;
  email?: string | undefined;
}

export async function getDataOwner(): Promise<DataOwner | null> {
  const db = await getDatabase();
  const rows = await db.select<{ user_id: string; email: string }>('SELECT user_id, email FROM data_owner WHERE id = 1', []);
  const row = rows[0];
  return row ? { userId: row.user_id, email: row.email } : null;
}

/**
 * The data's owner after `account` has come: it takes over data without an
 * owner (the first to come wins, also against another program on the file);
 * an owner stays, its e-mail address brought up to date when it is `account`.
 */
export async function claimDataOwner(account: Account): Promise<DataOwner> {
  const db = await getDatabase();
  const email = account.email ?? '';
  await db.execute('INSERT OR IGNORE INTO data_owner (id, user_id, email) VALUES (1, $1, $2)', [account.id, email]);
  if (email !== '') {
    await db.execute('UPDATE data_owner SET email = $2 WHERE id = 1 AND user_id = $1 AND email <> $2', [account.id, email]);
  }
  const owner = await getDataOwner();
  if (!owner) throw new Error('The owner of the local data could not be recorded.');
  return owner;
}

export function ownerName(owner: DataOwner): string {
  return owner.email === '' ? 'another account' : owner.email;
}

/** Raised by the push and the pull when the local data is another account's. */
export class OtherAccountDataError extends Error {
  constructor(readonly owner: DataOwner) {
    super(`The data on this computer belongs to ${ownerName(owner)}. Sign in as that account to sync it.`);
    this.name = 'OtherAccountDataError';
  }
}

/**
 * Makes sure the local data is `userId`'s own before the engine moves anything
 * between it and that account: data without an owner is taken over (with the
 * signed-in user's address when that is the same account); data of another
 * account fails with OtherAccountDataError.
 */
export async function requireOwnData(userId: string): Promise<void> {
  let owner = await getDataOwner();
  if (!owner) {
    const user = await getSignedInUser();
    owner = await claimDataOwner({ id: userId, email: user?.id === userId ? user.email : '' });
  }
  if (owner.userId !== userId) throw new OtherAccountDataError(owner);
}
