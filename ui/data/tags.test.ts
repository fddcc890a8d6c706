import { describe, expect, it } from 'vitest';
import { readTags } from './tags';

describe('readTags', () => {
  it.each<[string, unknown, string[]]>([
    ['stored text', '["Design","QA"]', ['Design', 'QA']],
    ['hosted list', ['Design'], ['Design']],
    ['empty text', '[]', []],
    ['text that is no JSON', 'Design, QA', []],
    ['JSON that is no list', '{"a":1}', []],
    ['list with a number', '["a",1]', []],
    ['JSON null', 'null', []],
    ['a bare string in JSON', '"Design"', []],
    ['null', null, []],
    ['a number', 3, []],
  ])('%s', (_name, stored, tags) => {
    expect(readTags(stored)).toEqual(tags);
  });
});
