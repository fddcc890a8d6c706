// The interface's data layer: what pages import.
export { isDesktopApp, beforeWindowCloses } from './host';
export { writesSettled } from './writeOrder';
export { getDatabase, DATABASE_CONNECTION, type Database } from './database';
export {
  executeWithOutbox,
  executeAllWithOutbox,
  getPendingOutbox,
  getPendingRecordKeys,
  countPendingOutbox,
  markOutboxSynced,
  RECORD_TABLES,
  type OutboxEntry,
  type RecordTable,
  type WriteThroughRequest,
} from './outbox';
export type { ServiceResult } from './serviceResult';
export { backendClient } from './backendClient';
export { getSignedInUser, getConfirmedUser, getCachedUser, USER_QUERY_KEY, type SignedInUser } from './user';
export { queryClient } from './queryClient';
export * from './dates';
export { readTags } from './tags';
export type * from './records';
export * from './projectsService';
export * from './goalsService';
export * from './clientsService';
export * from './tasksService';
export * from './dayReviewsService';
export * from './dayFinishService';
export * from './monthContent';
export type { StoredKey, StoredShapes, KeyRoot } from './storedKeys';
export { ReadError } from './storedKeys';
export { taskKeys, dayTasksQuery, taskByIdQuery, type DayTasksResult, type DayFilters } from './taskKeys';
export { dayReviewKeys, dayReviewQuery } from './dayReviewKeys';
export { goalKeys, goalListQuery, openGoalsQuery, allGoalsQuery, goalsByIdsQuery, goalByIdQuery, type GoalListFilter } from './goalKeys';
export { projectKeys, projectListQuery, openProjectsQuery, allProjectsQuery, projectsByIdsQuery, projectByIdQuery } from './projectKeys';
export { clientKeys, clientListQuery, allClientsQuery, clientDetailQuery } from './clientKeys';
export { monthKeys, monthContentQuery, type MonthSelection } from './monthKeys';
export { accountKeys, signedInUserQuery, userProfileQuery, syncPendingQuery } from './accountKeys';
export { getUserProfile, type UserProfile } from './profile';
