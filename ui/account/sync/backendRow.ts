// How a pushed outbox payload becomes the backend's row: the local flags are
// 0/1 numbers and the tags a JSON text, the backend wants booleans and a list.

/** The upsert's conflict target of each record table. */
export function conflictKey(table: string): string {
  return table === 'day_reviews' ? 'user_id,date' : 'id';
}

export function booleanForm(value: unknown): boolean {
  if (typeof value === 'boolean') return value;
  if (typeof value === 'number') return value !== 0;
  if (typeof value === 'string') return value === '1' || value.toLowerCase() === 'true';
  return false;
}

export function tagArrayForm(value: unknown): unknown[] {
  if (Array.isArray(value)) return value;
  if (typeof value !== 'string') return [];
  try {
    const parsed: unknown = JSON.parse(value);
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}

/** The backend row of a parsed payload, owned by `userId`. */
export function toBackendRow(table: string, payload: Record<string, unknown>, userId: string): Record<string, unknown> {
  const row: Record<string, unknown> = { ...payload };
  if (table === 'tasks') {
    if ('completed' in row) row.completed = booleanForm(row.completed);
    if ('tags' in row) row.tags = tagArrayForm(row.tags);
  }
  if (table === 'goals' && 'isCompleted' in row) row.isCompleted = booleanForm(row.isCompleted);
  row.user_id = userId;
  return row;
}
