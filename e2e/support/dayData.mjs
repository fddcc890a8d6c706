// Records for the day-planning tests, written and read with SQL through the test
// host's bridge (the same bridge the page uses), and the stored day text of a day
// key in a zone (that day's local midnight as ISO-8601 UTC).
import { randomUUID } from 'node:crypto';

const DB = 'sqlite:vantrel.db';

export function sql(host) {
  return {
    run: (query, values = []) => host.invoke('plugin:sql|execute', { db: DB, query, values }),
    all: (query, values = []) => host.invoke('plugin:sql|select', { db: DB, query, values }),
  };
}

/** The instant of local midnight of `dayKey` in `zone`, as stored ("...T22:00:00.000Z"). */
export function storedDay(dayKey, zone) {
  const [y, m, d] = dayKey.split('-').map(Number);
  const guess = Date.UTC(y, m - 1, d);
  // The zone's offset at an instant, in ms (local minus UTC).
  const offsetAt = (instant) => {
    const parts = Object.fromEntries(
      new Intl.DateTimeFormat('en-US', {
        timeZone: zone,
        hourCycle: 'h23',
        year: 'numeric',
        month: '2-digit',
        day: '2-digit',
        hour: '2-digit',
        minute: '2-digit',
        second: '2-digit',
      })
        .formatToParts(new Date(instant))
        .map((p) => [p.type, p.value]),
    );
    return Date.UTC(+parts.year, +parts.month - 1, +parts.day, +parts.hour, +parts.minute, +parts.second) - instant;
  };
  let instant = guess - offsetAt(guess);
  instant = guess - offsetAt(instant);
  return new Date(instant).toISOString();
}

/** Empties the record tables and the outbox. */
export async function clearRecords(host) {
  const db = sql(host);
  for (const table of ['tasks', 'day_reviews', 'projects', 'goals', 'clients', 'sync_outbox']) await db.run(`DELETE FROM ${table}`);
}

export async function addGoal(host, { title, tag = null, tagColor = null, deadline = null, isCompleted = 0 }) {
  const id = randomUUID();
  await sql(host).run('INSERT INTO goals (id, title, tag, tagColor, deadline, isCompleted) VALUES ($1, $2, $3, $4, $5, $6)', [
    id, title, tag, tagColor, deadline, isCompleted,
  ]);
  return id;
}

export async function addClient(host, { name }) {
  const id = randomUUID();
  await sql(host).run('INSERT INTO clients (id, name) VALUES ($1, $2)', [id, name]);
  return id;
}

export async function addProject(host, { name, tag = null, tagColor = null, status = 'active', dueDate = null, clientId = null }) {
  const id = randomUUID();
  await sql(host).run('INSERT INTO projects (id, name, tag, tagColor, status, due_date, client_id) VALUES ($1, $2, $3, $4, $5, $6, $7)', [
    id, name, tag, tagColor, status, dueDate, clientId,
  ]);
  return id;
}

/** Adds tasks to a stored day, positions 0, 1, … in the given order; returns their ids. */
export async function addTasks(host, date, tasks) {
  const ids = [];
  for (const [position, task] of tasks.entries()) {
    const id = randomUUID();
    await sql(host).run(
      'INSERT INTO tasks (id, title, date, position, tags, completed, project_id, goal_id) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)',
      [id, task.title, date, task.position ?? position, JSON.stringify(task.tags ?? []), task.completed ?? 0, task.projectId ?? null, task.goalId ?? null],
    );
    ids.push(id);
  }
  return ids;
}

export async function addReview(host, date) {
  await sql(host).run('INSERT INTO day_reviews (id, date, note) VALUES ($1, $2, $3)', [randomUUID(), date, null]);
}

/** Titles of a stored day's tasks in stored order. */
export async function storedTitles(host, date) {
  const rows = await sql(host).all('SELECT title, position FROM tasks WHERE date = $1 ORDER BY position, title', [date]);
  return rows.map((r) => r.title);
}
