// Moving a statement's numbered parameters past the values of the statements before it.
import { describe, expect, it } from 'vitest';
import { shiftParameters } from './sqlParameters';

describe('shiftParameters', () => {
  it('moves numbered parameters and leaves quoted text, names, words and comments alone', () => {
    const cases: [string, string][] = [
      ['UPDATE tasks SET date = $1 WHERE id = $2', 'UPDATE tasks SET date = $11 WHERE id = $12'],
      ['SELECT ?1, ?10, $01', 'SELECT ?11, ?20, $11'],
      ["SELECT '$1 it''s $2', $1", "SELECT '$1 it''s $2', $11"],
      ['SELECT "a$1" FROM [b $2] JOIN `c $3`, $3', 'SELECT "a$1" FROM [b $2] JOIN `c $3`, $13'],
      ['SELECT x$1, $1 -- $2\n, $2 /* $3 */', 'SELECT x$1, $11 -- $2\n, $12 /* $3 */'],
      // Named parameters stay as they are: the bridge refuses them.
      ['SELECT $1abc, :name, @at, $name', 'SELECT $1abc, :name, @at, $name'],
      ["SELECT 'open $1", "SELECT 'open $1"],
    ];
    for (const [query, shifted] of cases) expect([query, shiftParameters(query, 10)]).toEqual([query, shifted]);
  });

  it('refuses a bare "?", which takes its value from the whole list', () => {
    expect(() => shiftParameters('UPDATE tasks SET title = ? WHERE id = $2', 2)).toThrow('bare "?"');
    expect(shiftParameters("SELECT '?'", 2)).toBe("SELECT '?'");
  });
});
