// The goals, projects and clients pages as the desktop program shows them: the
// built interface in vantrel-testhost over a real database, rows and outbox
// entries read back through the same bridge.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { openDesktopPage, startDesktopRig } from './support/app.mjs';
import { failStatements } from './support/localDatabase.mjs';
import { eventually } from './support/eventually.mjs';

let rig;
let host;
let browser;
let db;
before(async () => {
  rig = await startDesktopRig();
  ({ host, db, browser } = rig);
});
after(() => rig?.close());
beforeEach(() => db.clear());

async function open(path, options) {
  const opened = await openDesktopPage(browser, host, options);
  await opened.page.goto(host.url + path);
  return opened;
}

const seedGoal = (id, title, { isCompleted = 0, deadline = null, created = '2026-01-01 10:00:00' } = {}) =>
  db.execute('INSERT INTO goals (id, title, tag, tagColor, deadline, isCompleted, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7)', [
    id,
    title,
    'Health',
    '#22c55e',
    deadline,
    isCompleted,
    created,
  ]);

describe('goals page', () => {
  test('create, edit, complete and reopen, delete: rows and outbox entries', async () => {
    const { page, context } = await open('/goals');
    await page.getByText('No goals yet.').waitFor();
    const addForm = page.getByRole('form', { name: 'Add Goal' });
    await addForm.getByLabel('Title').fill('  Run a marathon ');
    await addForm.getByLabel('Tag', { exact: true }).fill(' Fitness ');
    await addForm.getByTitle('Green').click();
    await addForm.getByRole('button', { name: 'Add Goal' }).click();
    await addForm.getByRole('button', { name: 'Success!' }).waitFor();
    const card = page.getByRole('article', { name: 'Run a marathon' });
    await card.waitFor();
    assert.equal(await addForm.getByLabel('Title').inputValue(), '');
    const [stored] = await db.select('SELECT id, title, tag, tagColor, deadline, isCompleted FROM goals');
    assert.deepEqual({ ...stored, id: undefined }, { id: undefined, title: 'Run a marathon', tag: 'Fitness', tagColor: '#22c55e', deadline: null, isCompleted: 0 });
    await page.getByRole('region', { name: 'Active (1)' }).waitFor();

    await card.getByRole('button', { name: 'Edit goal' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByLabel('Title').fill('Run a half marathon');
    await dialog.getByRole('button', { name: 'Update' }).click();
    await dialog.getByRole('button', { name: 'Success!' }).waitFor();
    await dialog.waitFor({ state: 'detached' });
    const edited = page.getByRole('article', { name: 'Run a half marathon' });
    await edited.waitFor();

    await edited.getByRole('checkbox').click();
    await page.getByRole('region', { name: 'Completed (1)' }).getByRole('article', { name: 'Run a half marathon' }).waitFor();
    await page.getByRole('region', { name: 'Active (0)' }).getByText('No goals yet.').waitFor();
    assert.equal(await edited.getByRole('button', { name: 'Edit goal' }).isDisabled(), true);
    await waitForRow('SELECT isCompleted AS v FROM goals', 1);
    await edited.getByRole('checkbox').click();
    await page.getByRole('region', { name: 'Active (1)' }).getByRole('article', { name: 'Run a half marathon' }).waitFor();
    await waitForRow('SELECT isCompleted AS v FROM goals', 0);

    await edited.getByRole('button', { name: 'Delete goal' }).click();
    await page.getByText('Are you sure you want to delete "Run a half marathon"? This action cannot be undone.').waitFor();
    await page.getByRole('dialog').getByRole('button', { name: 'Delete' }).click();
    await page.getByText('No goals yet.').waitFor();
    await waitForRow('SELECT COUNT(*) AS v FROM goals', 0);
    // The outbox entry follows the statement.
    await waitForRow("SELECT COUNT(*) AS v FROM sync_outbox WHERE op = 'delete'", 1);
    const entries = await db.outbox('goals');
    assert.deepEqual(
      entries.map(([op, , payload]) => [op, payload?.title ?? null, payload?.isCompleted ?? null]),
      [
        ['create', 'Run a marathon', 0],
        ['update', 'Run a half marathon', 0],
        ['update', 'Run a half marathon', 1],
        ['update', 'Run a half marathon', 0],
        ['delete', null, null],
      ],
    );
    assert.equal(new Set(entries.map(([, id]) => id)).size, 1);
    await context.close();
  });

  test('a completion the database refuses shows at once, then is put back; nothing is written', async () => {
    await seedGoal('g1', 'Ship the beta');
    const { page, context } = await open('/goals');
    const card = page.getByRole('article', { name: 'Ship the beta' });
    await page.getByRole('region', { name: 'Active (1)' }).getByRole('article', { name: 'Ship the beta' }).waitFor();
    const refusal = await failStatements(page, host, (query) => query.includes('UPDATE goals SET isCompleted'), 'database is locked');
    await card.getByRole('checkbox').click();
    await page.getByRole('region', { name: 'Completed (1)' }).getByRole('article', { name: 'Ship the beta' }).waitFor();
    assert.equal(await card.getByRole('checkbox').getAttribute('aria-checked'), 'true');
    assert.equal(refusal.held.length, 1);
    refusal.release();
    await page.getByRole('region', { name: 'Active (1)' }).getByRole('article', { name: 'Ship the beta' }).waitFor();
    assert.equal(await card.getByRole('checkbox').getAttribute('aria-checked'), 'false');
    assert.deepEqual(await db.select('SELECT isCompleted FROM goals'), [{ isCompleted: 0 }]);
    assert.deepEqual(await db.outbox('goals'), []);
    await context.close();
  });

  test('search with blanks around a word, the tabs and Clear filters', async () => {
    await seedGoal('g1', 'Read ten books', { created: '2026-01-01 10:00:00' });
    await seedGoal('g2', 'Run a marathon', { created: '2026-01-02 10:00:00' });
    await seedGoal('g3', 'Read the papers', { isCompleted: 1, created: '2026-01-03 10:00:00' });
    const { page, context } = await open('/goals');
    // Text of the cards themselves, which skip rendering until first shown: read the
    // document, not the rendered text.
    const titles = (region) => page.getByRole('region', { name: region }).getByRole('heading', { level: 3 }).allTextContents();
    await page.getByRole('region', { name: 'Active (2)' }).waitFor();
    assert.deepEqual(await titles('Active (2)'), ['Run a marathon', 'Read ten books']);
    assert.deepEqual(await titles('Completed (1)'), ['Read the papers']);
    assert.equal(await page.getByRole('button', { name: 'Clear filters' }).count(), 0);

    await page.getByPlaceholder('Search goals...').fill('  read  ');
    await page.getByRole('button', { name: 'Clear filters' }).waitFor();
    await page.getByRole('region', { name: 'Active (1)' }).waitFor();
    assert.deepEqual(await titles('Active (1)'), ['Read ten books']);
    assert.deepEqual(await titles('Completed (1)'), ['Read the papers']);

    await page.getByRole('tab', { name: 'Active' }).click();
    await page.getByRole('region', { name: 'Active (1)' }).waitFor();
    assert.equal(await page.getByRole('region', { name: /^Completed/ }).count(), 0);
    await page.getByRole('tab', { name: 'Completed' }).click();
    await page.getByRole('region', { name: 'Completed (1)' }).waitFor();
    await page.getByPlaceholder('Search goals...').fill('zzz');
    await page.getByRole('region', { name: 'Completed (0)' }).getByText('No goals match your filters.').waitFor();

    await page.getByRole('button', { name: 'Clear filters' }).click();
    assert.equal(await page.getByPlaceholder('Search goals...').inputValue(), '');
    assert.equal(await page.getByRole('tab', { selected: true }).innerText(), 'All');
    await page.getByRole('region', { name: 'Active (2)' }).waitFor();
    await context.close();
  });

  for (const timezoneId of ['Pacific/Pago_Pago', 'Pacific/Kiritimati']) {
    test(`a deadline stored as a bare day shows that day in ${timezoneId}`, async () => {
      await seedGoal('g1', 'File the taxes', { deadline: '2026-03-09' });
      const { page, context } = await open('/goals', { timezoneId });
      const card = page.getByRole('article', { name: 'File the taxes' });
      assert.equal(await card.locator('[data-day]').textContent(), 'Mar 9, 2026');
      await card.getByRole('button', { name: 'Edit goal' }).click();
      assert.equal(await page.getByRole('dialog').getByRole('button', { name: 'Deadline' }).innerText(), 'Mar 9, 2026');
      await context.close();
    });
  }
});

async function waitForRow(query, expected) {
  // The write follows the change on screen; poll the row until it has caught up.
  for (;;) {
    const [row] = await db.select(query);
    if (row?.v === expected) return;
    await new Promise((done) => setImmediate(done));
  }
}

const seedClient = (id, name, email = null, created = '2026-01-01 10:00:00') =>
  db.execute('INSERT INTO clients (id, name, email, created_at) VALUES ($1, $2, $3, $4)', [id, name, email, created]);
const seedProject = (id, name, status, clientId = null) =>
  db.execute('INSERT INTO projects (id, name, status, type, client_id, tag, tagColor, description) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)', [
    id,
    name,
    status,
    'Retainer',
    clientId,
    'Web',
    '#22c55e',
    '',
  ]);

async function choose(form, label, option) {
  await form.getByRole('button', { name: label, exact: true }).click();
  await form.getByRole('listbox').getByRole('option', { name: option, exact: true }).click();
}

describe('projects page', () => {
  test('create: each missing choice is named under its field and nothing is stored; then the project with its client', async () => {
    await seedClient('c1', 'Acme');
    const { page, context } = await open('/projects');
    await page.getByText('No active projects yet.').waitFor();
    const form = page.getByRole('form', { name: 'Add Project' });
    const add = form.getByRole('button', { name: 'Add Project' });
    assert.equal(await add.isDisabled(), true);
    await form.getByLabel('Name').fill('   ');
    assert.equal(await add.isDisabled(), true);
    await form.getByLabel('Name').fill('Website');
    await add.click();
    assert.deepEqual(await form.getByRole('alert').allInnerTexts(), ['Type is required', 'Status is required', 'Tag is required']);
    assert.equal(await form.getByLabel('Tag', { exact: true }).evaluate((input) => input === document.activeElement), true);
    await choose(form, 'Type', 'One-time');
    assert.deepEqual(await form.getByRole('alert').allInnerTexts(), ['Status is required', 'Tag is required']);
    await choose(form, 'Status', 'On Hold');
    await choose(form, 'Client', 'Acme');
    await form.getByLabel('Tag', { exact: true }).fill(' Design ');
    assert.deepEqual(await db.select('SELECT COUNT(*) AS n FROM projects'), [{ n: 0 }]);
    await add.click();
    await form.getByRole('button', { name: 'Success!' }).waitFor();
    const card = page.getByRole('article', { name: 'Website' });
    await card.getByText('On Hold').waitFor();
    assert.deepEqual(await db.select('SELECT name, client_id, type, status, tag, tagColor, due_date FROM projects'), [
      { name: 'Website', client_id: 'c1', type: 'One-time', status: 'on-hold', tag: 'Design', tagColor: '#3b82f6', due_date: null },
    ]);
    assert.deepEqual((await db.outbox('projects')).map(([op]) => op), ['create']);
    assert.equal(await form.getByRole('button', { name: 'Client', exact: true }).innerText(), 'Internal');
    await context.close();
  });

  test('status tabs, the collapsed completed section, edit with the client read-only, delete', async () => {
    await seedClient('c1', 'Acme');
    await seedProject('p1', 'Brand ideas', 'ideation');
    await seedProject('p2', 'Shop', 'active', 'c1');
    await seedProject('p3', 'Docs', 'on-hold');
    await seedProject('p4', 'Old site', 'completed');
    const { page, context } = await open('/projects');
    const names = (region) => page.getByRole('region', { name: region }).getByRole('heading', { level: 3 }).allTextContents();
    const completedToggle = page.getByRole('button', { name: /^Completed \(\d+\)$/ });
    await page.getByRole('heading', { name: 'Active (3)' }).waitFor();
    assert.deepEqual((await names('Active')).sort(), ['Brand ideas', 'Docs', 'Shop']);
    assert.equal(await completedToggle.getAttribute('aria-expanded'), 'false');
    assert.equal(await page.getByRole('article', { name: 'Old site' }).count(), 0);
    await completedToggle.click();
    await page.getByRole('article', { name: 'Old site' }).waitFor();

    for (const [tab, open, badge] of [
      ['Ideation', ['Brand ideas'], 'Ideation'],
      ['Active', ['Shop'], 'Active'],
      ['On Hold', ['Docs'], 'On Hold'],
    ]) {
      await page.getByRole('tab', { name: tab, exact: true }).click();
      await page.getByRole('heading', { name: 'Active (1)' }).waitFor();
      assert.deepEqual(await names('Active'), open);
      assert.equal(await page.getByRole('region', { name: 'Active' }).getByRole('article').getByText(badge, { exact: true }).count(), 1);
      assert.equal(await completedToggle.count(), 0);
    }
    await page.getByRole('tab', { name: 'Completed', exact: true }).click();
    await page.getByRole('heading', { name: 'Active (0)' }).waitFor();
    await page.getByText('No active projects yet.').waitFor();
    assert.equal(await completedToggle.innerText(), 'Completed (1)');

    await page.getByRole('tab', { name: 'All', exact: true }).click();
    const shop = page.getByRole('article', { name: 'Shop' });
    await shop.getByRole('button', { name: 'Edit project' }).click();
    const dialog = page.getByRole('dialog');
    const client = dialog.getByLabel('Client');
    assert.equal(await client.inputValue(), 'Acme');
    assert.equal(await client.getAttribute('readonly'), '');
    assert.equal(await dialog.getByRole('button', { name: 'Update' }).isDisabled(), true);
    await dialog.getByLabel('Name').fill('Shop relaunch');
    await dialog.getByRole('button', { name: 'Update' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.getByRole('article', { name: 'Shop relaunch' }).waitFor();
    assert.deepEqual(await db.select("SELECT name, client_id, status FROM projects WHERE id = 'p2'"), [
      { name: 'Shop relaunch', client_id: 'c1', status: 'active' },
    ]);

    await page.getByRole('article', { name: 'Docs' }).getByRole('button', { name: 'Delete project' }).click();
    await page.getByText('Are you sure you want to delete "Docs"? This action cannot be undone.').waitFor();
    await page.getByRole('dialog').getByRole('button', { name: 'Delete' }).click();
    await page.getByRole('article', { name: 'Docs' }).waitFor({ state: 'detached' });
    assert.deepEqual(await db.select("SELECT COUNT(*) AS n FROM projects WHERE id = 'p3'"), [{ n: 0 }]);
    assert.deepEqual(
      (await db.outbox('projects')).map(([op, id, payload]) => [op, id, payload?.name ?? null]),
      [
        ['update', 'p2', 'Shop relaunch'],
        ['delete', 'p3', null],
      ],
    );
    await context.close();
  });
});

describe('clients page', () => {
  test('create, details, an invalid address, a refused removal and a removal', async () => {
    await seedClient('c1', 'Acme', 'ops@acme.com');
    await seedProject('p1', 'Shop', 'on-hold', 'c1');
    const { page, context } = await open('/clients');
    const form = page.getByRole('form', { name: 'Add Client' });
    await page.getByRole('button', { name: 'Acme' }).getByText('1 project').waitFor();
    await form.getByLabel('Name').fill('Globex');
    await form.getByLabel('Email').fill('hr@globex');
    await form.getByRole('button', { name: 'Add Client' }).click();
    await form.getByText('Invalid email format').waitFor();
    await form.getByLabel('Email').fill('hr@globex.com');
    assert.equal(await form.getByText('Invalid email format').count(), 0);
    await form.getByRole('button', { name: 'Add Client' }).click();
    await page.getByRole('button', { name: 'Globex' }).getByText('0 projects').waitFor();
    const [globex] = await db.select("SELECT id, email FROM clients WHERE name = 'Globex'");
    assert.equal(globex.email, 'hr@globex.com');

    await page.getByRole('button', { name: 'Acme' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('heading', { name: 'Projects (1)' }).waitFor();
    assert.equal(await dialog.getByRole('listitem').innerText(), 'Shop\nRetainer\nOn Hold');
    await dialog.getByLabel('Email').fill('ops@acme');
    await dialog.getByRole('button', { name: 'Save Changes' }).click();
    await dialog.getByText('Invalid email format').waitFor();
    await dialog.getByLabel('Email').fill('');
    await dialog.getByRole('button', { name: 'Save Changes' }).click();
    await dialog.getByRole('button', { name: 'Success!' }).waitFor();
    await dialog.waitFor({ state: 'detached' });
    assert.deepEqual(await db.select("SELECT email FROM clients WHERE id = 'c1'"), [{ email: null }]);

    await page.getByRole('button', { name: 'Acme' }).click();
    await dialog.getByRole('button', { name: 'Remove Client' }).click();
    await dialog.getByRole('button', { name: 'Confirm?' }).click();
    await dialog.getByRole('alert').waitFor();
    await dialog.getByRole('button', { name: 'Remove Client' }).waitFor();
    // The card is still there, behind the open dialog (which hides the page from
    // assistive technology while it is open).
    assert.equal(await page.getByRole('button', { name: 'Acme', includeHidden: true }).count(), 1);
    assert.deepEqual(await db.select("SELECT COUNT(*) AS n FROM clients WHERE id = 'c1'"), [{ n: 1 }]);
    await dialog.getByRole('button', { name: 'Cancel' }).click();

    await page.getByRole('button', { name: 'Globex' }).click();
    await dialog.getByText('No projects linked to this client.').waitFor();
    await dialog.getByRole('button', { name: 'Remove Client' }).click();
    await dialog.getByRole('button', { name: 'Confirm?' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Globex' }).waitFor({ state: 'detached' });
    assert.deepEqual(await db.select('SELECT name FROM clients'), [{ name: 'Acme' }]);
    assert.deepEqual(
      (await db.outbox('clients')).map(([op, id]) => [op, id === 'c1' ? 'acme' : 'globex']),
      [
        ['create', 'globex'],
        ['update', 'acme'],
        ['delete', 'globex'],
      ],
    );
    await context.close();
  });
});

describe('an edit dialog open while another program changes the record', () => {
  // The assistant's tool server changes the record in the same file while the user
  // types into another field; the window then takes the focus back and the lists are
  // read again. The dialog shows the other change, keeps the typed field, and the save
  // stores both.
  const cases = [
    {
      noun: 'goal',
      path: '/goals',
      seed: () => seedGoal('g1', 'Read', { deadline: '2026-03-09' }),
      typed: ['Description', 'Twelve books'],
      elsewhere: ["UPDATE goals SET title = 'Read more', deadline = '2026-04-01' WHERE id = 'g1'", 'Title', 'Read more'],
      stored: ["SELECT title, description, deadline FROM goals WHERE id = 'g1'", { title: 'Read more', description: 'Twelve books', deadline: '2026-04-01' }],
    },
    {
      noun: 'project',
      path: '/projects',
      seed: () => seedProject('p1', 'Shop', 'active'),
      typed: ['Tag', 'Storefront'],
      elsewhere: ["UPDATE projects SET name = 'Shop relaunch', description = 'New checkout' WHERE id = 'p1'", 'Name', 'Shop relaunch'],
      stored: ["SELECT name, description, tag FROM projects WHERE id = 'p1'", { name: 'Shop relaunch', description: 'New checkout', tag: 'Storefront' }],
    },
  ];
  for (const { noun, path, seed, typed, elsewhere, stored } of cases) {
    test(`${noun}: the re-read shows the other change, the typed field stays, Update stores both`, async () => {
      await seed();
      const { page, context } = await open(path);
      await page.getByRole('button', { name: `Edit ${noun}` }).click();
      const dialog = page.getByRole('dialog');
      await dialog.getByLabel(typed[0], { exact: true }).fill(typed[1]);

      await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
      await db.execute(elsewhere[0]);
      await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
      await eventually(() => dialog.getByLabel(elsewhere[1], { exact: true }).inputValue(), elsewhere[2], 'the dialog after the re-read');
      assert.equal(await dialog.getByLabel(typed[0], { exact: true }).inputValue(), typed[1]);

      await dialog.getByRole('button', { name: 'Update' }).click();
      await dialog.waitFor({ state: 'detached' });
      assert.deepEqual(await db.select(stored[0]), [stored[1]]);
      await context.close();
    });
  }
});
