// Records for the day-planning tests, written and read with SQL through the test
// host's bridge (the same bridge the page uses).
import { randomUUID } from 'node:crypto';
import { localDatabase } from './localDatabase.mjs';

export async function addGoal(host, { title, tag = null, tagColor = null, deadline = null, isCompleted = 0 }) {
  const id = randomUUID();
  await localDatabase(host).execute('INSERT INTO goals (id, title, tag, tagColor, deadline, isCompleted) VALUES ($1, $2, $3, $4, $5, $6)', [
    id, title, tag, tagColor, deadline, isCompleted,
  ]);
  return id;
}

export async function addClient(host, { name }) {
  const id = randomUUID();
  await localDatabase(host).execute('INSERT INTO clients (id, name) VALUES ($1, $2)', [id, name]);
  return id;
}

export async function addProject(host, { name, tag = null, tagColor = null, status = 'active', dueDate = null, clientId = null }) {
  const id = randomUUID();
  await localDatabase(host).execute('INSERT INTO projects (id, name, tag, tagColor, status, due_date, client_id) VALUES ($1, $2, $3, $4, $5, $6, $7)', [
    id, name, tag, tagColor, status, dueDate, clientId,
  ]);
  return id;
}

/** Adds tasks to a stored day, positions 0, 1, … in the given order; returns their ids. */
export async function addTasks(host, date, tasks) {
  const ids = [];
  for (const [position, task] of tasks.entries()) {
    const id = randomUUID();
    await localDatabase(host).execute(
      'INSERT INTO tasks (id, title, date, position, tags, completed, project_id, goal_id) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)',
      [id, task.title, date, task.position ?? position, JSON.stringify(task.tags ?? []), task.completed ?? 0, task.projectId ?? null, task.goalId ?? null],
    );
    ids.push(id);
  }
  return ids;
}

export async function addReview(host, date) {
  await localDatabase(host).execute('INSERT INTO day_reviews (id, date, note) VALUES ($1, $2, $3)', [randomUUID(), date, null]);
}

/** Titles of a stored day's tasks in stored order. */
export async function storedTitles(host, date) {
  const rows = await localDatabase(host).select('SELECT title, position FROM tasks WHERE date = $1 ORDER BY position, title', [date]);
  return rows.map((r) => r.title);
}
