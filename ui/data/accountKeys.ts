// Query keys of the account: the profile shown in settings and the signed-in
// user's count of changes waiting to be pushed.
export const accountKeys = {
  userInfo: ['userInfo'] as const,
  syncPending: (userId: string) => ['sync-pending', userId] as const,
};
