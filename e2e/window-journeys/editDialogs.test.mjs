// The edit dialogs beside the assistant: the tool server (and, for the profile, another
// device through the backend stand-in) changes a record while another window has the
// X input focus, and the window gets the focus back.
// - After a save, a form that outlives it shows the other program's value, and the next
//   save of another field keeps it: the client dialog twice in a row on one card (its
//   form lives with the card, across openings) and the profile form once. (The goal,
//   project and task dialogs build their forms anew at each opening.)
// - A re-read never closes an open dialog: a goal completed elsewhere moves its card to
//   "Completed" and a task deleted elsewhere takes its row away, while their dialogs
//   stay open with what was typed; the task's dialog says it was deleted.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { restSelect, restUpdate, signIn, signUp } from '../support/standinCalls.mjs';
import { signInFromSettings } from './support/account.mjs';
import { By, byLabel, byText, click, field, find, go, gone, typeInto } from './support/page.mjs';
import { connectToolServer, focusXWindow, openOtherWindow, whileAway, xWindow } from './support/otherProgram.mjs';
import { openWindow, runStandin } from './support/window.mjs';

let window;
let other;
let toolServer;
let focus;
before(async () => {
  window = await openWindow();
  toolServer = await connectToolServer(window.db.file);
  const own = xWindow('Vantrel');
  focusXWindow(own);
  other = openOtherWindow();
  focus = { own, other: other.id };
  focusXWindow(own);
});
after(async () => {
  await toolServer?.close();
  other?.close();
  await window?.close();
});

const dialog = By.css('[role="dialog"]');
const valueOf = (element) => element.getDriver().executeScript((e) => e.value, element);
const fieldValue = async (scope, label) => valueOf(await field(scope, label));
const isDisabled = (element) => element.getDriver().executeScript((e) => e.disabled, element);

/** Saves the open dialog with its button labelled `label` and waits until it has closed. */
async function saveDialog(driver, label) {
  await click(await find(driver, dialog), byText('button', label));
  await gone(driver, dialog);
}

test('client dialog, twice in a row: after a save, the next opening shows the assistant\'s address and the next save keeps it', async () => {
  const { driver, db } = window;
  const { id } = await toolServer.call('create_client', { name: 'Globex', email: 'hr@globex.com' });
  await go(driver, '/clients');
  const card = By.css(`article[data-client-id="${id}"]`);
  const stored = () => db.select(`SELECT name || ' / ' || email AS v FROM clients WHERE id = '${id}'`)[0]?.v;

  for (const [mine, theirs, name] of [
    ['office@globex.com', 'assistant.one@globex.com', 'Globex One'],
    ['desk@globex.com', 'assistant.two@globex.com', 'Globex Two'],
  ]) {
    await click(driver, card);
    await typeInto(await find(driver, dialog), 'Email', mine);
    await saveDialog(driver, 'Save Changes');
    await db.waitFor(`SELECT email AS v FROM clients WHERE id = '${id}'`, mine);

    await whileAway(driver, focus, () => toolServer.call('update_client', { id, email: theirs }));
    await find(await find(driver, card), byText('span', theirs));

    await click(driver, card);
    const edit = await find(driver, dialog);
    assert.equal(await fieldValue(edit, 'Email'), theirs, 'the dialog opened again');
    assert.equal(await isDisabled(await find(edit, byText('button', 'Save Changes'))), true);
    await typeInto(edit, 'Name', name);
    await saveDialog(driver, 'Save Changes');
    await db.waitFor(`SELECT name AS v FROM clients WHERE id = '${id}'`, name);
    assert.equal(stored(), `${name} / ${theirs}`);
  }
});

test('a goal completed elsewhere moves to "Completed" while its dialog stays open with the typed description', async () => {
  const { driver, db } = window;
  await go(driver, '/goals');
  let goalId;
  await whileAway(driver, focus, async () => ({ id: goalId } = await toolServer.call('create_goal', { title: 'Learn Go' })));
  const goalCard = By.css(`article[data-goal-id="${goalId}"]`);
  await click(await find(driver, goalCard), byLabel('button', 'Edit goal'));
  await typeInto(await find(driver, dialog), 'Description', 'Typed before it was completed');

  await whileAway(driver, focus, () => toolServer.call('toggle_goal_completed', { id: goalId }));
  await find(driver, By.css(`section[aria-label^="Completed"] article[data-goal-id="${goalId}"]`));
  assert.equal(await fieldValue(await find(driver, dialog), 'Description'), 'Typed before it was completed');
  await saveDialog(driver, 'Update');
  await db.waitFor(`SELECT description || ' / ' || isCompleted AS v FROM goals WHERE id = '${goalId}'`, 'Typed before it was completed / 1');
});

test('a task deleted elsewhere takes its row away while its dialog stays open with the typed title, saying so', async () => {
  const { driver, db } = window;
  const today = await driver.executeScript(() => {
    const now = new Date();
    return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
  });
  await go(driver, '/');
  let taskId;
  await whileAway(driver, focus, async () => ({ id: taskId } = await toolServer.call('create_task', { title: 'Call the bank', date: today })));
  await click(driver, By.css(`li[data-task-id="${taskId}"]`));
  const edit = await find(driver, dialog);
  await typeInto(edit, 'Title', 'Call the bank about the loan');

  await whileAway(driver, focus, () => toolServer.call('delete_task', { id: taskId }));
  await gone(driver, By.css(`li[data-task-id="${taskId}"]`));
  await find(edit, By.css('[data-removed-notice]'));
  assert.equal(await fieldValue(edit, 'Title'), 'Call the bank about the loan');
  assert.equal(await isDisabled(await find(edit, byText('button', 'Save Changes'))), true);
  await click(edit, byText('button', 'Cancel'));
  await gone(driver, dialog);
  assert.equal(db.select(`SELECT COUNT(*) AS v FROM tasks WHERE id = '${taskId}'`)[0].v, 0);
});

test('profile form: after a save, the profile another device changed shows, and the next save keeps it', async () => {
  const { driver } = window;
  const standin = runStandin();
  const email = 'window.profile@example.com';
  const password = 'correct horse battery';
  await signUp(standin, email, password);
  await signInFromSettings(driver, email, password);
  await driver.get(new URL('/settings', await driver.getCurrentUrl()).href);
  const session = await signIn(standin, email, password);
  const profile = async () => (await restSelect(standin, session, 'users', 'select=name,lastName,companyName'))[0];
  const form = await find(driver, byLabel('form', 'Account Info'));
  const waitForProfile = (wanted) =>
    driver.wait(async () => JSON.stringify(await profile()) === JSON.stringify(wanted), 20_000, `the profile ${JSON.stringify(wanted)}`);

  await typeInto(form, 'Name', 'Jane');
  await click(form, byText('button', 'Save Changes'));
  await waitForProfile({ name: 'Jane', lastName: '', companyName: '' });

  await whileAway(driver, focus, () => restUpdate(standin, session, 'users', `id=eq.${session.user.id}`, { name: 'Janet' }));
  await driver.wait(async () => (await fieldValue(form, 'Name')) === 'Janet', 20_000, 'the name from the other device');
  await typeInto(form, 'Company Name', 'Acme Inc.');
  await click(form, byText('button', 'Save Changes'));
  await waitForProfile({ name: 'Janet', lastName: '', companyName: 'Acme Inc.' });
});
