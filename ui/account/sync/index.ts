// The sync engine of the desktop program: push, pull, the pull after sign-in
// and the local wipe at sign-out.
export { pushToSupabase, MARK_CHUNK, SKIPPED_AFTER_FAILURE, type PushFailure, type PushResult } from './push';
export { pullFromSupabase, syncOnLogin, PULL_ORDER, PULL_PAGE } from './pull';
export { clearLocalData, pendingSnapshot, unseenPending, CLEAR_ORDER, type ClearOutcome, type PendingSnapshot } from './clear';
export { claimDataOwner, getDataOwner, ownerName, requireOwnData, OtherAccountDataError, type Account, type DataOwner } from './owner';
