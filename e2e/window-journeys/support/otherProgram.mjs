// The programs beside the window: another X client whose window takes the X input
// focus (as when the user goes to the assistant's window), and the assistant's tool
// server `vantrel-mcp` of the same build, driven by the official MCP client, writing
// to the window's own database file.
import { execFileSync, spawn } from 'node:child_process';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const toolServerProgram = process.env.VANTREL_DRIVEN_MCP ?? join(repoRoot, 'build/window-journeys/vantrel-mcp/vantrel-mcp');

const xdotool = (...args) => execFileSync('xdotool', args, { timeout: 30_000 }).toString().trim();

/** The X window id of the visible window titled exactly `title`, once it is there. */
export const xWindow = (title) => xdotool('search', '--sync', '--onlyvisible', '--name', `^${title}$`).split('\n')[0];

/** Gives the X input focus to the window `id` and waits until it has it. */
export const focusXWindow = (id) => xdotool('windowfocus', '--sync', id);

/** Another X client's window on the same display; `close()` ends that client. */
export function openOtherWindow(title = 'Another program') {
  const child = spawn('xlogo', ['-geometry', '240x240+0+0', '-title', title], { stdio: 'ignore' });
  const id = xWindow(title);
  return {
    id,
    close() {
      if (child.exitCode === null) child.kill('SIGTERM');
    },
  };
}

/**
 * The tool server on `dbFile`, with this process's zone; `call` returns a tool's result
 * parsed (or its text, for the tools that answer in words), refusing errors.
 */
export async function connectToolServer(dbFile) {
  const client = new Client({ name: 'vantrel-window-journeys', version: '1.0.0' });
  await client.connect(
    new StdioClientTransport({ command: toolServerProgram, args: ['--db-path', dbFile], env: { ...process.env }, stderr: 'pipe' }),
  );
  return {
    async call(name, args) {
      const result = await client.callTool({ name, arguments: args });
      const text = result.content[0]?.text;
      if (result.isError) throw new Error(`${name}: ${text}`);
      return /^[[{]/.test(text) ? JSON.parse(text) : text;
    },
    close: () => client.close(),
  };
}

/**
 * Runs `change` (the assistant's writes) while the window `other` has the X input focus,
 * then gives the focus back to the window `own` and resolves once the page has it.
 */
export async function whileAway(driver, { other, own }, change) {
  const pageFocus = (wanted) =>
    driver.wait(async () => (await driver.executeScript(() => document.hasFocus())) === wanted, 20_000, `the page ${wanted ? 'taking' : 'losing'} the focus`);
  focusXWindow(other);
  await pageFocus(false);
  await change();
  focusXWindow(own);
  await pageFocus(true);
}
