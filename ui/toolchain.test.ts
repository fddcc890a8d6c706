import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

// The built interface is served from the desktop program's own origin with no
// network, so nothing in it may point at an outside address.
describe('built interface files', () => {
  const dist = join(import.meta.dirname, 'dist');
  const files = (() => {
    try {
      return readdirSync(dist, { recursive: true, withFileTypes: true })
        .filter((e) => e.isFile() && /\.(html|js|css)$/.test(e.name))
        .map((e) => join(e.parentPath, e.name));
    } catch {
      return [];
    }
  })();

  it.skipIf(files.length === 0)('load nothing from an outside address', () => {
    for (const file of files) {
      const text = readFileSync(file, 'utf8');
      const loads = text.match(/(?:src|href)=["']?(?:https?:)?\/\/[^"'\s>]+|url\(["']?(?:https?:)?\/\/[^)]+\)|@import\s+["'](?:https?:)?\/\//g);
      expect(loads, file).toBeNull();
    }
  });
});
