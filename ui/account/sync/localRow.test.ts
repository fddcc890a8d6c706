// How backend values are read into local columns.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { booleanForm, tagArrayForm, toBackendRow } from './backendRow';
import { dateValue, flagValue, insertStatement, insertValues } from './localRow';

afterEach(() => vi.restoreAllMocks());

describe('pushed and pulled values', () => {
  it('reads flags strictly when pulling and loosely when pushing', () => {
    const cases: [unknown, 0 | 1, boolean][] = [
      [true, 1, true], [false, 0, false], [2, 1, true], [0, 0, false], ['1', 1, true], ['true', 1, true],
      ['TRUE', 0, true], ['yes', 0, false], [null, 0, false], [undefined, 0, false], [{}, 0, false],
    ];
    for (const [value, pulled, pushed] of cases) {
      expect([value, flagValue(value), booleanForm(value)]).toEqual([value, pulled, pushed]);
    }
  });

  it('turns tags into a list for the backend', () => {
    expect(tagArrayForm('["a","b"]')).toEqual(['a', 'b']);
    expect(tagArrayForm(['x'])).toEqual(['x']);
    for (const odd of ['not json', '{"a":1}', null, 5]) expect(tagArrayForm(odd)).toEqual([]);
    expect(toBackendRow('tasks', { id: 't', completed: 1 }, 'u')).toEqual({ id: 't', completed: true, user_id: 'u' });
    expect(toBackendRow('clients', { id: 'c', completed: 1, user_id: 'other' }, 'u')).toEqual({ id: 'c', completed: 1, user_id: 'u' });
  });

  it('writes dates in the stored form, reading zone-less texts as local time', () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(dateValue('2026-03-05T08:09:10.123456+00:00')).toBe('2026-03-05T08:09:10.123Z');
    expect(dateValue('2026-06-30')).toBe(new Date(2026, 5, 30).toISOString());
    expect(dateValue('2026-06-30 12:00:00')).toBe(new Date(2026, 5, 30, 12).toISOString());
    for (const empty of [null, undefined, '']) expect(dateValue(empty)).toBeNull();
    expect(dateValue('someday')).toBeNull();
    expect(console.warn).toHaveBeenCalledWith('[sync] Invalid date value, storing as null:', 'someday');
  });

  it('fills the insert statement in column order, with defaults and alternative keys', () => {
    expect(insertStatement('clients')).toBe(
      [
        'INSERT OR IGNORE INTO clients (id, name, email, company, created_at, updated_at)',
        "SELECT * FROM (VALUES ($1, $2, $3, $4, COALESCE($5, datetime('now')), COALESCE($6, datetime('now'))))",
        "WHERE column1 NOT IN (SELECT record_id FROM sync_outbox WHERE synced_at IS NULL AND table_name = 'clients')",
      ].join('\n'),
    );
    expect(insertValues('projects', { id: 'p', name: 'P', status: null, tag_color: '#fff' })).toEqual([
      'p', null, 'P', 'ideation', 'Project', null, null, null, null, null, '#fff',
    ]);
    expect(insertValues('goals', { id: 'g', tagcolor: null, tagColor: '#000', is_completed: 'TRUE' })).toEqual([
      'g', null, null, null, null, null, '#000', 0,
    ]);
    // A bare deadline day stays a day; a full timestamp is stored in the usual form.
    expect(insertValues('goals', { id: 'g', deadline: '2026-06-30' })[2]).toBe('2026-06-30');
    expect(insertValues('goals', { id: 'g', deadline: '2026-06-30T10:00:00+00:00' })[2]).toBe('2026-06-30T10:00:00.000Z');
    expect(insertValues('tasks', { id: 't', title: 'T', tags: null, position: null })).toEqual([
      't', null, 'T', 0, 0, null, '[]', null, null, null,
    ]);
  });
});
