// Query keys of the account: the signed-in user, the profile shown in settings and
// the signed-in user's count of changes waiting to be pushed.
import { countPendingOutbox } from './outbox';
import { notForThisPage } from './pageAccount';
import { getUserProfile } from './profile';
import { ReadError, storedKey, storedQuery } from './storedKeys';
import { getSignedInUser, USER_QUERY_KEY } from './user';

export const accountKeys = {
  /** The signed-in user, or null; every hosted record call reads it (getCachedUser). */
  user: USER_QUERY_KEY,
  userInfo: storedKey('userInfo'),
  syncPending: (userId: string) => storedKey('sync-pending', userId),
};

/** The signed-in user as the backend reports it, or null. */
export const signedInUserQuery = () => storedQuery(accountKeys.user, getSignedInUser);

/**
 * The signed-in user's profile row. Not read while another tab has signed the
 * page's account out: the read fails, and the form keeps the row it showed.
 */
export const userProfileQuery = () =>
  storedQuery(accountKeys.userInfo, async () => {
    const refusal = notForThisPage();
    if (refusal !== null) throw new ReadError(refusal);
    return getUserProfile();
  });

/** How many changes wait to be pushed; read only for a signed-in user. */
export const syncPendingQuery = (userId: string) =>
  storedQuery(accountKeys.syncPending(userId), countPendingOutbox, { enabled: userId !== '' });
