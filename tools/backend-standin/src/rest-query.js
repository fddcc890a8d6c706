// Reads the query string of a table call: the column list with embedded
// tables, the filters (also inside `or=`), the order and the limit. Every
// name is checked against the table's known columns; values stay values.
import { HttpError } from './http-error.js';

export function badRequest(message, code = 'PGRST100') {
  return new HttpError(400, { code, details: null, hint: null, message });
}

/** Splits `text` at top-level commas, keeping parenthesised and quoted parts whole. */
export function splitTopLevel(text) {
  const parts = [];
  let depth = 0;
  let quoted = false;
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '\\') i++;
      else if (c === '"') quoted = false;
    } else if (c === '"') quoted = true;
    else if (c === '(') depth++;
    else if (c === ')') depth--;
    else if (c === ',' && depth === 0) {
      parts.push(text.slice(start, i));
      start = i + 1;
    }
    if (depth < 0) throw badRequest(`Unbalanced parentheses in "${text}"`);
  }
  if (depth !== 0 || quoted) throw badRequest(`Unbalanced parentheses or quotes in "${text}"`);
  parts.push(text.slice(start));
  return parts;
}

function unquote(value) {
  if (value.length >= 2 && value.startsWith('"') && value.endsWith('"')) {
    return value.slice(1, -1).replace(/\\(.)/g, '$1');
  }
  return value;
}

/**
 * @typedef {{ column: string }} PlainItem
 * @typedef {{ embed: string, items: SelectItem[] }} EmbedItem
 * @typedef {'*' | PlainItem | EmbedItem} SelectItem
 */

/** @returns {SelectItem[]} */
export function parseSelect(text) {
  const source = text ?? '*';
  return splitTopLevel(source.replace(/\s+/g, '')).map((part) => {
    if (part === '*') return '*';
    const open = part.indexOf('(');
    if (open === -1) {
      if (!/^[A-Za-z_][A-Za-z0-9_]*$/.test(part)) throw badRequest(`Unsupported select item "${part}"`);
      return { column: part };
    }
    if (!part.endsWith(')')) throw badRequest(`Unsupported select item "${part}"`);
    const embed = part.slice(0, open);
    if (!/^[A-Za-z_][A-Za-z0-9_]*$/.test(embed)) throw badRequest(`Unsupported embed "${part}"`);
    const inner = part.slice(open + 1, -1);
    return { embed, items: parseSelect(inner === '' ? '*' : inner) };
  });
}

const OPERATORS = {
  eq: '=',
  neq: '<>',
  gt: '>',
  gte: '>=',
  lt: '<',
  lte: '<=',
  like: 'LIKE',
  ilike: 'ILIKE',
};

/**
 * @typedef {{ column: string, op: string, value: string | string[] | null }} Filter
 * @typedef {{ or: Filter[] }} OrFilter
 */

/** `column` and `op.value` of one filter, e.g. ("date", "gte.2026-01-01"). */
export function parseFilter(column, expression) {
  const dot = expression.indexOf('.');
  const op = dot === -1 ? expression : expression.slice(0, dot);
  const rest = dot === -1 ? '' : expression.slice(dot + 1);
  if (op === 'in') {
    if (!rest.startsWith('(') || !rest.endsWith(')')) throw badRequest(`Invalid list "${rest}"`);
    const inner = rest.slice(1, -1);
    return { column, op, value: inner === '' ? [] : splitTopLevel(inner).map(unquote) };
  }
  if (op === 'is') {
    if (!['null', 'true', 'false'].includes(rest.toLowerCase())) {
      throw badRequest(`Unsupported value for is: "${rest}"`);
    }
    return { column, op, value: rest.toLowerCase() };
  }
  if (op in OPERATORS) {
    const value = unquote(rest);
    return { column, op, value: op === 'like' || op === 'ilike' ? value.replaceAll('*', '%') : value };
  }
  throw badRequest(`Unsupported filter operator "${op}"`);
}

export function parseOr(text) {
  if (!text.startsWith('(') || !text.endsWith(')')) throw badRequest(`Invalid or filter "${text}"`);
  return splitTopLevel(text.slice(1, -1)).map((part) => {
    const dot = part.indexOf('.');
    if (dot <= 0) throw badRequest(`Invalid or condition "${part}"`);
    return parseFilter(part.slice(0, dot), part.slice(dot + 1));
  });
}

/** @returns {{ column: string, descending: boolean, nulls: 'first' | 'last' | null }[]} */
export function parseOrder(text) {
  return text.split(',').map((part) => {
    const [column, ...mods] = part.split('.');
    let descending = false;
    let nulls = null;
    for (const m of mods) {
      if (m === 'asc') descending = false;
      else if (m === 'desc') descending = true;
      else if (m === 'nullsfirst') nulls = 'first';
      else if (m === 'nullslast') nulls = 'last';
      else throw badRequest(`Unsupported order modifier "${m}"`);
    }
    return { column: column ?? '', descending, nulls };
  });
}

const RESERVED = new Set(['select', 'order', 'limit', 'offset', 'on_conflict', 'columns', 'or']);

/** Everything a table call's query string asks for. */
export function parseTableQuery(params) {
  /** @type {(Filter | OrFilter)[]} */
  const filters = [];
  for (const [key, value] of params) {
    if (key === 'or') filters.push({ or: parseOr(value) });
    else if (!RESERVED.has(key)) filters.push(parseFilter(key, value));
  }
  const limitText = params.get('limit');
  const offsetText = params.get('offset');
  const toCount = (t, name) => {
    if (t === null) return null;
    if (!/^\d+$/.test(t)) throw badRequest(`Invalid ${name} "${t}"`);
    return Number(t);
  };
  return {
    select: parseSelect(params.get('select')),
    filters,
    order: params.get('order') ? parseOrder(/** @type {string} */ (params.get('order'))) : [],
    limit: toCount(limitText, 'limit'),
    offset: toCount(offsetText, 'offset'),
    onConflict: params.get('on_conflict'),
  };
}
