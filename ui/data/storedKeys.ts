// The query cache's keys and what is stored under them.
//
// Every key begins with a root naming what its entry holds, and each root has one
// stored shape. Keys that are equal, or of which one is a prefix of the other, share
// their root and so their shape: an invalidation or change by a prefix ("goals")
// reaches every list of that kind, and a page never finds another page's shape under
// a key it reads.
//
// The cache's key type is registered as `StoredKey`, which only `storedKey` below makes:
// an array written anywhere else is no query key (the compiler refuses it), so keys
// come from the factories of this folder. `storedQuery` ties a key to a read that
// returns its root's shape; pages derive their own view of an entry with `select`.
//
// A read whose service answers with a failure throws it (`ReadError`), so the cache
// holds it as the entry's error and retries it as any failing read: a failure is never
// stored as data, and an empty list always means that there is nothing.
import { queryOptions, type DataTag } from '@tanstack/react-query';
import type { MonthContent } from './monthContent';
import type { UserProfile } from './profile';
import type { ClientWithProjects, DayReview, Goal, Project, Task, TaskOfDay } from './records';
import type { ServiceResult } from './serviceResult';
import type { SignedInUser } from './user';

/** What the cache holds under each key root. */
export interface StoredShapes {
  /** A day's tasks (filtered or not), as the read's result `{ data }`. */
  tasks: ServiceResult<TaskOfDay[]>;
  /** One task under its edit dialog, or null when it is no longer stored; a failed read fails. */
  task: Task | null;
  /** A day's review, or null; a failed read is kept as its result. */
  dayReview: ServiceResult<DayReview | null>;
  /** Goal lists. */
  goals: Goal[];
  goalsByIds: Goal[];
  /** One goal under its edit dialog, or null when it is no longer stored; a failed read fails. */
  goal: Goal | null;
  /** Project lists. */
  projects: Project[];
  projectsByIds: Project[];
  /** One project under its edit dialog, or null when it is no longer stored; a failed read fails. */
  project: Project | null;
  /** Client lists. */
  clients: ClientWithProjects[];
  /** One client with its projects, or null when it is no longer stored; a failed read fails. */
  client: ClientWithProjects | null;
  monthContent: MonthContent;
  user: SignedInUser | null;
  userInfo: ServiceResult<UserProfile | null>;
  'sync-pending': number;
}

export type KeyRoot = keyof StoredShapes;

declare const madeByFactory: unique symbol;

/** A query key made by a factory of the data layer, tagged with the shape stored under it. */
export type StoredKey<R extends KeyRoot = KeyRoot> = DataTag<
  readonly [R, ...unknown[]] & { readonly [madeByFactory]: R },
  StoredShapes[R],
  Error
>;

declare module '@tanstack/react-query' {
  interface Register {
    queryKey: StoredKey;
  }
}

/** A key under `root`; only the key factories of this folder call it. */
export function storedKey<R extends KeyRoot, Rest extends readonly unknown[]>(root: R, ...rest: Rest): StoredKey<R> {
  return [root, ...rest] as unknown as StoredKey<R>;
}

interface ReadOptions {
  enabled?: boolean;
  retry?: boolean;
}

/** The options of the read stored under `key`: its result must be the root's shape. */
export function storedQuery<R extends KeyRoot>(key: StoredKey<R>, read: () => Promise<StoredShapes[R]>, options: ReadOptions = {}) {
  return queryOptions({ queryKey: key, queryFn: read, ...options });
}

/** A read that the service answered with a failure; the message is the service's. */
export class ReadError extends Error {
  override name = 'ReadError';
}

/** What a read answered; a failure result is thrown as a ReadError. */
export async function answerOf<T>(read: Promise<ServiceResult<T>>): Promise<T | undefined> {
  const result = await read;
  if (result.error !== undefined) throw new ReadError(result.error);
  return result.data;
}

/** A list read's data; a failure result is thrown as a ReadError. */
export async function listOf<T>(read: Promise<ServiceResult<T[]>>): Promise<T[]> {
  return (await answerOf(read)) ?? [];
}

/**
 * One record of a read by id: the record, or null when the read found none. A failure
 * fails the read (a ReadError), so that it is never taken for a record deleted elsewhere.
 */
export async function oneOf<T>(read: Promise<ServiceResult<T[]>>): Promise<T | null> {
  return (await answerOf(read))?.[0] ?? null;
}
