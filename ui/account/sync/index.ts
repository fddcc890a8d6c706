// The sync engine of the desktop program: push, pull, the pull after sign-in
// and the local wipe at sign-out.
export { pushToSupabase, MARK_CHUNK, SKIPPED_AFTER_FAILURE, type PushFailure, type PushResult } from './push';
export { pullFromSupabase, syncOnLogin, PULL_ORDER, PULL_PAGE } from './pull';
export { clearLocalData, CLEAR_ORDER } from './clear';
