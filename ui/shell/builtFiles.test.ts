import { readFileSync, readdirSync } from 'node:fs';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';

// The built interface is embedded in the desktop program and served from its
// own origin with no network: every file it loads is one of its own, by an
// absolute path, and the update code stays out of the main script. The test
// command builds ui/dist first; without a build these tests fail, they do not
// pass having checked nothing.
const dist = join(import.meta.dirname, '..', 'dist');
const files = (() => {
  try {
    return readdirSync(dist, { recursive: true, withFileTypes: true })
      .filter((entry) => entry.isFile())
      .map((entry) => '/' + relative(dist, join(entry.parentPath, entry.name)).split('\\').join('/'));
  } catch {
    return [];
  }
})();
const read = (path: string) => readFileSync(join(dist, path), 'utf8');
const ofKind = (extension: string) => files.filter((f) => f.endsWith(extension));

describe('built interface files', () => {
  it('the interface is built', () => {
    expect(files, `nothing built in ${dist}: run "npm run build" first`).toContain('/index.html');
  });

  it('the page loads only its own files, by absolute paths', () => {
    const html = read('/index.html');
    const references = [...html.matchAll(/(?:src|href)="([^"]*)"/g)].map((m) => m[1] ?? '');
    expect(references.length).toBeGreaterThanOrEqual(3);
    for (const reference of references) expect(files, reference).toContain(reference);
  });

  it('the style sheet is one file whose fonts are all its own', () => {
    const sheets = ofKind('.css');
    expect(sheets).toHaveLength(1);
    const css = read(sheets[0] as string);
    expect(css).not.toMatch(/@import/);
    const urls = [...css.matchAll(/url\(\s*["']?([^"')]+)/g)].map((m) => m[1] ?? '');
    expect(urls.length).toBeGreaterThan(30);
    for (const url of urls) expect(files, url).toContain(url);
    for (const family of ['Poppins', 'Inter Variable', 'DM Sans Variable', 'Space Grotesk Variable', 'JetBrains Mono Variable']) {
      expect(css).toMatch(new RegExp(`@font-face\\{font-family:"?${family}"?;`));
    }
  });

  it('no script loads anything from an outside address', () => {
    for (const script of ofKind('.js')) {
      const js = read(script);
      expect(js.match(/https?:\/\/[^\s"'`]*\.(?:m?js|css|woff2?|ttf|otf|png|jpe?g|gif|svg|ico|json)\b/g), script).toBeNull();
      expect(js.match(/import\(\s*["'`](?:https?:)?\/\//g), script).toBeNull();
    }
  });

  it('the update code is a script of its own that only the desktop program loads', () => {
    const update = files.filter((f) => /^\/assets\/checkForUpdates-[^/]+\.js$/.test(f));
    expect(update).toHaveLength(1);
    expect(read(update[0] as string)).toContain('plugin:updater|download_and_install');
    const main = (read('/index.html').match(/src="([^"]+\.js)"/) ?? [])[1] as string;
    expect(read(main)).not.toContain('plugin:updater|check');
  });
});
