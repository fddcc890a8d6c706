// The table calls of the hosted backend: select (filters, embedded tables,
// order, one row), insert, upsert on a conflict key, update and delete. Each
// runs as the requester, so row-level security keeps accounts apart.
import { HttpError } from './http-error.js';
import { badRequest, parseTableQuery } from './rest-query.js';
import { RECORD_TABLES, RELATIONS } from './schema.js';

const TABLES = [...RECORD_TABLES, 'users'];
const OBJECT_MEDIA_TYPE = 'application/vnd.pgrst.object+json';
const COMPARISONS = { eq: '=', neq: '<>', gt: '>', gte: '>=', lt: '<', lte: '<=', like: 'LIKE', ilike: 'ILIKE' };

const quoteName = (name) => `"${name}"`;

/** Loads each table's columns and their types from the database. */
export async function loadColumns(db) {
  const { rows } = await db.asService((q) =>
    q(
      `SELECT c.relname AS table, a.attname AS column, format_type(a.atttypid, a.atttypmod) AS type
         FROM pg_attribute a
         JOIN pg_class c ON c.oid = a.attrelid
         JOIN pg_namespace n ON n.oid = c.relnamespace
        WHERE n.nspname = 'public' AND c.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped`,
      [],
    ),
  );
  /** @type {Map<string, Map<string, string>>} */
  const columns = new Map();
  for (const r of rows) {
    const table = String(r.table);
    if (!columns.has(table)) columns.set(table, new Map());
    columns.get(table)?.set(String(r.column), String(r.type));
  }
  return columns;
}

export const DEFAULT_MAX_ROWS = 1000;

/** `maxRows`: the most rows one select answers with, as the hosted backend caps them. */
export function createRest({ db, columns, maxRows = DEFAULT_MAX_ROWS }) {
  function columnType(table, column) {
    const type = columns.get(table)?.get(column);
    if (!type) {
      throw new HttpError(400, {
        code: '42703',
        details: null,
        hint: null,
        message: `column ${table}.${column} does not exist`,
      });
    }
    return type;
  }

  /** Builds SQL text while collecting its values as numbered parameters. */
  function builder() {
    const values = [];
    return {
      values,
      param(value, type) {
        values.push(value);
        return `CAST($${values.length}::text AS ${type})`;
      },
    };
  }

  function conditionSql(b, table, alias, filter) {
    if ('or' in filter) {
      if (filter.or.length === 0) return 'false';
      return `(${filter.or.map((f) => conditionSql(b, table, alias, f)).join(' OR ')})`;
    }
    const type = columnType(table, filter.column);
    const column = `${alias}.${quoteName(filter.column)}`;
    if (filter.op === 'in') {
      const list = /** @type {string[]} */ (filter.value);
      if (list.length === 0) return 'false';
      return `${column} IN (${list.map((v) => b.param(v, type)).join(', ')})`;
    }
    if (filter.op === 'is') return `${column} IS ${String(filter.value).toUpperCase()}`;
    const op = COMPARISONS[/** @type {keyof typeof COMPARISONS} */ (filter.op)];
    if (filter.op === 'like' || filter.op === 'ilike') {
      return `${column}::text ${op} ${b.param(filter.value, 'text')}`;
    }
    return `${column} ${op} ${b.param(filter.value, type)}`;
  }

  function whereSql(b, table, alias, filters) {
    if (filters.length === 0) return '';
    return ` WHERE ${filters.map((f) => conditionSql(b, table, alias, f)).join(' AND ')}`;
  }

  function selectListSql(table, alias, items, depth) {
    return items
      .map((item) => {
        if (item === '*') return `${alias}.*`;
        if ('column' in item) {
          columnType(table, item.column);
          return `${alias}.${quoteName(item.column)}`;
        }
        const relation = RELATIONS[table]?.[item.embed];
        if (!relation) {
          throw badRequest(
            `Could not find a relationship between '${table}' and '${item.embed}'`,
            'PGRST200',
          );
        }
        const inner = `t${depth + 1}`;
        const list = selectListSql(item.embed, inner, item.items, depth + 1);
        if (relation.kind === 'many-to-one') {
          return `(SELECT row_to_json(e) FROM (SELECT ${list} FROM public.${quoteName(item.embed)} AS ${inner}
                     WHERE ${inner}.id = ${alias}.${quoteName(relation.column)}) e) AS ${quoteName(item.embed)}`;
        }
        return `coalesce((SELECT json_agg(e) FROM (SELECT ${list} FROM public.${quoteName(item.embed)} AS ${inner}
                   WHERE ${inner}.${quoteName(relation.column)} = ${alias}.id) e), '[]'::json) AS ${quoteName(item.embed)}`;
      })
      .join(', ');
  }

  function plainItems(items) {
    for (const item of items) {
      if (item !== '*' && !('column' in item)) throw badRequest('Embedded tables are only read by select');
    }
    return items;
  }

  function orderSql(table, order) {
    if (order.length === 0) return '';
    const terms = order.map((o) => {
      columnType(table, o.column);
      const nulls = o.nulls ? ` NULLS ${o.nulls.toUpperCase()}` : '';
      return `t0.${quoteName(o.column)} ${o.descending ? 'DESC' : 'ASC'}${nulls}`;
    });
    return ` ORDER BY ${terms.join(', ')}`;
  }

  function checkColumns(table, row) {
    if (row === null || typeof row !== 'object' || Array.isArray(row)) {
      throw badRequest('Each row must be a JSON object', 'PGRST102');
    }
    const keys = Object.keys(row);
    for (const k of keys) columnType(table, k);
    return keys;
  }

  async function select(table, query, wantsObject, requester) {
    const b = builder();
    const limit = ` LIMIT ${query.limit !== null ? Math.min(query.limit, maxRows) : maxRows}`;
    const offset = query.offset !== null ? ` OFFSET ${query.offset}` : '';
    const sql = `SELECT coalesce(json_agg(x), '[]'::json) AS body FROM (
        SELECT ${selectListSql(table, 't0', query.select, 0)} FROM public.${quoteName(table)} AS t0
        ${whereSql(b, table, 't0', query.filters)}${orderSql(table, query.order)}${limit}${offset}) x`;
    const { rows } = await db.asRequester(requester, (q) => q(sql, b.values));
    return answerRows(rows[0]?.body, wantsObject, 200);
  }

  async function insert(table, query, body, prefer, wantsObject, requester) {
    const rowsIn = Array.isArray(body) ? body : [body];
    const returning = prefer.get('return') === 'representation';
    const merge = prefer.get('resolution') === 'merge-duplicates';
    const ignore = prefer.get('resolution') === 'ignore-duplicates';
    const items = plainItems(query.select);
    let conflict = null;
    if (merge || ignore) {
      const keys = (query.onConflict ?? 'id').split(',').map((k) => k.trim());
      for (const k of keys) columnType(table, k);
      conflict = keys;
    }
    const out = await db.asRequester(requester, async (q) => {
      const written = [];
      for (const row of rowsIn) {
        const keys = checkColumns(table, row);
        const b = builder();
        const list = keys.map(quoteName).join(', ');
        const source = `json_populate_record(NULL::public.${quoteName(table)}, ${b.param(JSON.stringify(row), 'json')})`;
        let sql = keys.length
          ? `INSERT INTO public.${quoteName(table)} AS t0 (${list}) SELECT ${list} FROM ${source}`
          : `INSERT INTO public.${quoteName(table)} AS t0 DEFAULT VALUES`;
        if (conflict) {
          const updates = keys.filter((k) => !conflict.includes(k));
          sql += ` ON CONFLICT (${conflict.map(quoteName).join(', ')}) `;
          sql +=
            ignore || updates.length === 0
              ? 'DO NOTHING'
              : `DO UPDATE SET ${updates.map((k) => `${quoteName(k)} = EXCLUDED.${quoteName(k)}`).join(', ')}`;
        }
        sql = `WITH w AS (${sql} RETURNING *) SELECT coalesce(json_agg(x), '[]'::json) AS body
                 FROM (SELECT ${selectListSql(table, 't0', items, 0)} FROM w AS t0) x`;
        const { rows } = await q(sql, b.values);
        written.push(...(/** @type {unknown[]} */ (rows[0]?.body ?? [])));
      }
      return written;
    });
    return returning ? answerRows(out, wantsObject, 201) : { status: 201, body: null };
  }

  async function update(table, query, body, prefer, wantsObject, requester) {
    const keys = checkColumns(table, body);
    if (keys.length === 0) throw badRequest('Nothing to update', 'PGRST102');
    const items = plainItems(query.select);
    const b = builder();
    const source = `json_populate_record(NULL::public.${quoteName(table)}, ${b.param(JSON.stringify(body), 'json')})`;
    const sets = keys.map((k) => `${quoteName(k)} = r.${quoteName(k)}`).join(', ');
    const sql = `WITH w AS (UPDATE public.${quoteName(table)} AS t0 SET ${sets} FROM ${source} AS r
                 ${whereSql(b, table, 't0', query.filters)} RETURNING t0.*)
                 SELECT coalesce(json_agg(x), '[]'::json) AS body
                 FROM (SELECT ${selectListSql(table, 't0', items, 0)} FROM w AS t0) x`;
    const { rows } = await db.asRequester(requester, (q) => q(sql, b.values));
    return prefer.get('return') === 'representation'
      ? answerRows(rows[0]?.body, wantsObject, 200)
      : { status: 204, body: null };
  }

  async function remove(table, query, prefer, wantsObject, requester) {
    const items = plainItems(query.select);
    const b = builder();
    const sql = `WITH w AS (DELETE FROM public.${quoteName(table)} AS t0
                 ${whereSql(b, table, 't0', query.filters)} RETURNING t0.*)
                 SELECT coalesce(json_agg(x), '[]'::json) AS body
                 FROM (SELECT ${selectListSql(table, 't0', items, 0)} FROM w AS t0) x`;
    const { rows } = await db.asRequester(requester, (q) => q(sql, b.values));
    return prefer.get('return') === 'representation'
      ? answerRows(rows[0]?.body, wantsObject, 200)
      : { status: 204, body: null };
  }

  function answerRows(body, wantsObject, status) {
    const list = /** @type {unknown[]} */ (Array.isArray(body) ? body : []);
    if (!wantsObject) return { status, body: list };
    if (list.length !== 1) {
      throw new HttpError(406, {
        code: 'PGRST116',
        details: `The result contains ${list.length} rows`,
        hint: null,
        message: 'JSON object requested, multiple (or no) rows returned',
      });
    }
    return { status, body: list[0] };
  }

  function parsePrefer(header) {
    const prefer = new Map();
    for (const part of String(header ?? '').split(',')) {
      const [k, v] = part.split('=').map((s) => s.trim());
      if (k) prefer.set(k, v ?? '');
    }
    return prefer;
  }

  /** Answers one request under /rest/v1. */
  async function handle(req, requester) {
    const table = req.path.replace(/^\//, '');
    if (!TABLES.includes(table)) throw badRequest(`Unsupported table "${table}"`, 'PGRST205');
    for (const h of ['accept-profile', 'content-profile']) {
      const profile = req.headers[h];
      if (profile !== undefined && profile !== 'public') throw badRequest(`Unsupported schema "${profile}"`, 'PGRST106');
    }
    const query = parseTableQuery(req.query);
    const wantsObject = String(req.headers.accept ?? '').includes(OBJECT_MEDIA_TYPE);
    const prefer = parsePrefer(req.headers.prefer);
    switch (req.method) {
      case 'GET':
        return select(table, query, wantsObject, requester);
      case 'POST':
        return insert(table, query, req.body, prefer, wantsObject, requester);
      case 'PATCH':
        return update(table, query, req.body, prefer, wantsObject, requester);
      case 'DELETE':
        return remove(table, query, prefer, wantsObject, requester);
      default:
        throw badRequest(`Unsupported method ${req.method}`);
    }
  }

  return { handle };
}

/** Turns a database refusal into the answer the client library reads. */
export function databaseErrorAnswer(error, signedIn) {
  const code = typeof error?.code === 'string' ? error.code : '';
  let status = 400;
  if (code === '42501') status = signedIn ? 403 : 401;
  else if (code === '23505' || code === '23503') status = 409;
  else if (!/^(22|23|42|P0)/.test(code)) status = 500;
  return {
    status,
    body: {
      code,
      details: error?.detail ?? null,
      hint: error?.hint ?? null,
      message: String(error?.message ?? 'database error'),
    },
  };
}
