// The goals, projects and clients pages in a plain browser, signed in to the
// backend stand-in: what one account adds is stored in Postgres under its user,
// and a second account sees none of it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openHostedPage, signUp, startStandinRig } from './support/hostedPage.mjs';

let rig;
let server;
let standin;
let browser;
before(async () => {
  // The test host only serves the built files here; without its init script the page has no desktop bridge.
  rig = await startStandinRig();
  ({ server, standin, browser } = rig);
});
after(() => rig?.close());

test('each page adds to the signed-in account only', async () => {
  const owner = await signUp(standin, 'owner@example.com');
  const other = await signUp(standin, 'other@example.com');
  const { page, context } = await openHostedPage(browser, server, standin, owner);

  await page.goto(server.url + '/clients');
  const clientForm = page.getByRole('form', { name: 'Add Client' });
  await page.getByText('No clients yet.').waitFor();
  await clientForm.getByLabel('Name').fill('Acme');
  await clientForm.getByLabel('Email').fill('ops@acme.com');
  await clientForm.getByRole('button', { name: 'Add Client' }).click();
  await page.getByRole('button', { name: 'Acme' }).waitFor();

  await page.getByRole('link', { name: 'Projects' }).click();
  const projectForm = page.getByRole('form', { name: 'Add Project' });
  await page.getByText('No active projects yet.').waitFor();
  await projectForm.getByLabel('Name').fill('Shop');
  for (const [label, option] of [
    ['Client', 'Acme'],
    ['Type', 'Retainer'],
    ['Status', 'Active'],
  ]) {
    await projectForm.getByRole('button', { name: label, exact: true }).click();
    await projectForm.getByRole('listbox').getByRole('option', { name: option, exact: true }).click();
  }
  await projectForm.getByLabel('Tag', { exact: true }).fill('Web');
  await projectForm.getByRole('button', { name: 'Add Project' }).click();
  await page.getByRole('article', { name: 'Shop' }).waitFor();

  await page.getByRole('link', { name: 'Goals' }).click();
  const goalForm = page.getByRole('form', { name: 'Add Goal' });
  await goalForm.getByLabel('Title').fill('Run a marathon');
  await goalForm.getByRole('button', { name: 'Add Goal' }).click();
  const goal = page.getByRole('article', { name: 'Run a marathon' });
  const completion = page.waitForResponse((response) => response.url().includes('/rest/v1/goals') && response.request().method() === 'PATCH');
  await goal.getByRole('checkbox').click();
  await completion;
  await page.getByRole('region', { name: 'Completed (1)' }).getByRole('article', { name: 'Run a marathon' }).waitFor();
  await page.getByRole('region', { name: 'Active (0)' }).waitFor();

  const ownerId = owner.user.id;
  assert.deepEqual(await standin.query('SELECT name, email, user_id FROM clients'), [{ name: 'Acme', email: 'ops@acme.com', user_id: ownerId }]);
  const [client] = await standin.query('SELECT id FROM clients');
  assert.deepEqual(await standin.query('SELECT name, client_id, type, status, tag, user_id FROM projects'), [
    { name: 'Shop', client_id: client.id, type: 'Retainer', status: 'active', tag: 'Web', user_id: ownerId },
  ]);
  await context.close();
  assert.deepEqual(await standin.query('SELECT title, "isCompleted", user_id FROM goals'), [{ title: 'Run a marathon', isCompleted: true, user_id: ownerId }]);

  const second = await openHostedPage(browser, server, standin, other);
  await second.page.goto(server.url + '/goals');
  await second.page.getByText('No goals yet.').waitFor();
  await second.page.getByRole('link', { name: 'Projects' }).click();
  await second.page.getByText('No active projects yet.').waitFor();
  await second.page.getByRole('link', { name: 'Clients' }).click();
  await second.page.getByText('No clients yet.').waitFor();
  await second.context.close();
});
