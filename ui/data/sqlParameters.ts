// Several statements, each numbered from $1 for its own values, run in one bridge
// command with one list of values: each statement's numbered parameters are moved up
// past the values of the statements before it.

// A character that goes on a word (a name, a number or a keyword), as SQLite reads one.
const WORD = /[A-Za-z0-9_$\u0080-\uffff]/;

/** The end of the quoted text or name that starts at `start` (a doubled quote stays inside). */
function quotedEnd(query: string, start: number, quote: string): number {
  let at = start + 1;
  for (;;) {
    const close = query.indexOf(quote, at);
    if (close < 0) return query.length;
    if (query[close + 1] !== quote) return close + 1;
    at = close + 2;
  }
}

function endOf(query: string, from: number, mark: string): number {
  const found = query.indexOf(mark, from);
  return found < 0 ? query.length : found + mark.length;
}

/**
 * `query` with each numbered parameter ("$N", "?N") numbered N + `by`. Quoted text,
 * quoted names and comments are left as they are, and so is a named parameter, which
 * the bridge refuses anyway. A bare "?" takes the next value of the whole list, not of
 * its own statement's values, so it is refused.
 */
export function shiftParameters(query: string, by: number): string {
  let out = '';
  let at = 0;
  while (at < query.length) {
    const c = query[at]!;
    let end = at + 1;
    if (c === "'" || c === '"' || c === '`') end = quotedEnd(query, at, c);
    else if (c === '[') end = endOf(query, at + 1, ']');
    else if (c === '-' && query[at + 1] === '-') end = endOf(query, at + 2, '\n');
    else if (c === '/' && query[at + 1] === '*') end = endOf(query, at + 2, '*/');
    else if (c === '$' || c === '?') {
      let digits = at + 1;
      while (digits < query.length && query[digits]! >= '0' && query[digits]! <= '9') digits += 1;
      const named = digits < query.length && WORD.test(query[digits]!);
      if (c === '?' && digits === at + 1 && !named) {
        throw new Error('A statement with a bare "?" parameter cannot run together with others.');
      }
      if (digits > at + 1 && !named) {
        out += `${c}${Number(query.slice(at + 1, digits)) + by}`;
        at = digits;
        continue;
      }
      while (end < query.length && WORD.test(query[end]!)) end += 1;
    } else if (WORD.test(c)) {
      // A whole word, so that a "$" inside a name is not taken for a parameter.
      while (end < query.length && WORD.test(query[end]!)) end += 1;
    }
    out += query.slice(at, end);
    at = end;
  }
  return out;
}
