// The goals, projects and clients pages in the real window: one of each created through
// its form, edited and deleted, typed and clicked through WebDriver; rows and outbox
// entries read from the program's own database file.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { By, byLabel, byText, choose, click, find, go, gone, typeInto } from './support/page.mjs';
import { openWindow } from './support/window.mjs';

let window;
before(async () => {
  window = await openWindow();
});
after(async () => {
  await window?.close();
});

const outbox = (table) =>
  window.db.select(`SELECT op FROM sync_outbox WHERE table_name = '${table}' ORDER BY rowid`).map((row) => row.op);
const dialog = By.css('[role="dialog"]');
const client = (name) => By.css(`article[role="button"][aria-label="${name}"]`);

test('goals: create, edit and delete a goal', async () => {
  const { driver, db } = window;
  await go(driver, '/goals');
  const form = await find(driver, byLabel('form', 'Add Goal'));
  await typeInto(form, 'Title', 'Run a marathon');
  await typeInto(form, 'Tag', 'Fitness');
  await click(form, By.css('[title="Green"]'));
  await click(form, byText('button', 'Add Goal'));
  const card = await find(driver, byLabel('article', 'Run a marathon'));
  await db.waitFor("SELECT title || '/' || tag || '/' || tagColor AS v FROM goals", 'Run a marathon/Fitness/#22c55e');

  await click(card, byLabel('button', 'Edit goal'));
  const edit = await find(driver, dialog);
  await typeInto(edit, 'Title', 'Run a half marathon');
  await click(edit, byText('button', 'Update'));
  await gone(driver, dialog);
  const edited = await find(driver, byLabel('article', 'Run a half marathon'));
  await db.waitFor('SELECT title AS v FROM goals', 'Run a half marathon');

  await click(edited, byLabel('button', 'Delete goal'));
  await click(await find(driver, dialog), byText('button', 'Delete'));
  await gone(driver, byLabel('article', 'Run a half marathon'));
  await db.waitFor('SELECT COUNT(*) AS v FROM goals', 0);
  await db.waitFor("SELECT COUNT(*) AS v FROM sync_outbox WHERE table_name = 'goals' AND op = 'delete'", 1);
  assert.deepEqual(outbox('goals'), ['create', 'update', 'delete']);
});

test('clients and projects: a client, a project for it, both edited and deleted', async () => {
  const { driver, db } = window;
  await go(driver, '/clients');
  const clientForm = await find(driver, byLabel('form', 'Add Client'));
  await typeInto(clientForm, 'Name', 'Globex');
  await typeInto(clientForm, 'Email', 'hr@globex.com');
  await click(clientForm, byText('button', 'Add Client'));
  await find(driver, client('Globex'));
  await db.waitFor("SELECT email AS v FROM clients WHERE name = 'Globex'", 'hr@globex.com');

  await go(driver, '/projects');
  const projectForm = await find(driver, byLabel('form', 'Add Project'));
  await typeInto(projectForm, 'Name', 'Website');
  await choose(projectForm, 'Client', 'Globex');
  await choose(projectForm, 'Type', 'One-time');
  await choose(projectForm, 'Status', 'On Hold');
  await typeInto(projectForm, 'Tag', 'Design');
  await click(projectForm, byText('button', 'Add Project'));
  const card = await find(driver, byLabel('article', 'Website'));
  await db.waitFor(
    "SELECT p.status || '/' || p.tag || '/' || c.name AS v FROM projects p JOIN clients c ON c.id = p.client_id",
    'on-hold/Design/Globex',
  );

  await click(card, byLabel('button', 'Edit project'));
  const edit = await find(driver, dialog);
  await typeInto(edit, 'Name', 'Website relaunch');
  await click(edit, byText('button', 'Update'));
  await gone(driver, dialog);
  const edited = await find(driver, byLabel('article', 'Website relaunch'));
  await db.waitFor('SELECT name AS v FROM projects', 'Website relaunch');
  await click(edited, byLabel('button', 'Delete project'));
  await click(await find(driver, dialog), byText('button', 'Delete'));
  await gone(driver, byLabel('article', 'Website relaunch'));
  await db.waitFor('SELECT COUNT(*) AS v FROM projects', 0);

  await go(driver, '/clients');
  await click(driver, client('Globex'));
  let details = await find(driver, dialog);
  await typeInto(details, 'Email', 'ops@globex.com');
  await click(details, byText('button', 'Save Changes'));
  await gone(driver, dialog);
  await db.waitFor("SELECT email AS v FROM clients WHERE name = 'Globex'", 'ops@globex.com');
  await click(driver, client('Globex'));
  details = await find(driver, dialog);
  await click(details, byText('button', 'Remove Client'));
  await click(details, byText('button', 'Confirm?'));
  await gone(driver, client('Globex'));
  await db.waitFor('SELECT COUNT(*) AS v FROM clients', 0);
  await db.waitFor("SELECT COUNT(*) AS v FROM sync_outbox WHERE table_name = 'clients' AND op = 'delete'", 1);
  assert.deepEqual(outbox('clients'), ['create', 'update', 'delete']);
  assert.deepEqual(outbox('projects'), ['create', 'update', 'delete']);
});
