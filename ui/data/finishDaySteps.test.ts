import { describe, expect, it } from 'vitest';
import { finishDayInSteps as finishDay, type FinishServices } from './finishDaySteps';
import type { DayReview } from './records';
import type { ServiceResult } from './serviceResult';

/**
 * Services that record their calls and keep each task's day; `fail` names calls (as
 * recorded) that fail once each.
 */
function recording({ fail = [] as string[], reviewed = false, throws = false } = {}) {
  const calls: string[] = [];
  const failing = new Set(fail);
  const days = new Map<string, string>();
  let review: DayReview | null = reviewed ? { id: 'r0', date: 'x', note: null, created_at: null } : null;
  const result = (call: string): ServiceResult<never> => {
    calls.push(call);
    if (throws) throw new Error('Not authenticated');
    return failing.delete(call) ? { error: 'refused' } : { success: true };
  };
  const services: FinishServices = {
    moveTasks: async (ids, day) => {
      const outcome = result(`move ${ids.join(',')} to ${day}`);
      if (outcome.success) for (const id of ids) days.set(id, day);
      return outcome;
    },
    getDayReview: async (day) => {
      calls.push(`read ${day}`);
      return { data: review };
    },
    createDayReview: async ({ date, note }) => {
      const outcome = result(`review ${date} ${JSON.stringify(note)}`);
      if (outcome.success) review = { id: 'r1', date, note: note ?? null, created_at: null };
      return outcome;
    },
  };
  return { services, calls, days };
}

describe('finishing the review step by step', () => {
  it('looks for a review first, moves the picked tasks in column order to the day after, then stores the trimmed note', async () => {
    const { services, calls } = recording();
    const moved = new Set<string>();
    expect(await finishDay(services, { day: '2026-03-29', picked: ['b', 'a'], note: '  calm day \n', moved })).toBe(true);
    expect(calls).toEqual(['read 2026-03-29', 'move b to 2026-03-30', 'move a to 2026-03-30', 'review 2026-03-29 "calm day"']);
    expect([...moved]).toEqual(['b', 'a']);
  });

  it('stores no note for a blank reflection, and moves nothing without picks', async () => {
    const { services, calls } = recording();
    expect(await finishDay(services, { day: '2026-12-31', picked: [], note: ' \t ', moved: new Set() })).toBe(true);
    expect(calls).toEqual(['read 2026-12-31', 'review 2026-12-31 undefined']);
  });

  it('stores no review when a move fails; the retry moves only the rest, then reviews', async () => {
    const { services, calls } = recording({ fail: ['move b to 2027-01-01'] });
    const moved = new Set<string>();
    const request = { day: '2026-12-31', picked: ['a', 'b', 'c'], note: '', moved };
    expect(await finishDay(services, request)).toBe(false);
    expect(calls).toEqual(['read 2026-12-31', 'move a to 2027-01-01', 'move b to 2027-01-01']);
    expect(await finishDay(services, request)).toBe(true);
    expect(calls.slice(3)).toEqual(['read 2026-12-31', 'move b to 2027-01-01', 'move c to 2027-01-01', 'review 2026-12-31 undefined']);
  });

  it('a failed review keeps the moves; the retry stores the review without moving again', async () => {
    const { services, calls } = recording({ fail: ['review 2026-06-01 "x"'] });
    const request = { day: '2026-06-01', picked: ['a'], note: 'x', moved: new Set<string>() };
    expect(await finishDay(services, request)).toBe(false);
    expect(await finishDay(services, request)).toBe(true);
    expect(calls).toEqual(['read 2026-06-01', 'move a to 2026-06-02', 'review 2026-06-01 "x"', 'read 2026-06-01', 'review 2026-06-01 "x"']);
  });

  it('a retry stores the board as it stands at that press: a moved task dragged back to the staying column returns to the day', async () => {
    const { services, calls, days } = recording({ fail: ['move t1 to 2026-06-02'] });
    const moved = new Set<string>();
    expect(await finishDay(services, { day: '2026-06-01', picked: ['t2', 't1'], note: '', moved })).toBe(false);
    expect(days.get('t2')).toBe('2026-06-02');
    // The user drags t2 back to "Today" and presses again; t1 still goes.
    expect(await finishDay(services, { day: '2026-06-01', picked: ['t1'], note: '', moved })).toBe(true);
    expect(calls.slice(3)).toEqual(['read 2026-06-01', 'move t2 to 2026-06-01', 'move t1 to 2026-06-02', 'review 2026-06-01 undefined']);
    expect(Object.fromEntries(days)).toEqual({ t1: '2026-06-02', t2: '2026-06-01' });
    expect([...moved]).toEqual(['t1']);
  });

  it('a task whose way back failed still counts as moved: picked again, it is not moved a second time', async () => {
    const { services, calls } = recording({ fail: ['move a to 2026-06-02', 'move b to 2026-06-01'] });
    const moved = new Set<string>(['b']);
    expect(await finishDay(services, { day: '2026-06-01', picked: ['a'], note: '', moved })).toBe(false);
    expect([...moved]).toEqual(['b']);
    // b is picked again: it already stands on the day after, so nothing moves it.
    expect(await finishDay(services, { day: '2026-06-01', picked: ['a', 'b'], note: '', moved })).toBe(false);
    expect(calls).toEqual(['read 2026-06-01', 'move b to 2026-06-01', 'read 2026-06-01', 'move a to 2026-06-02']);
  });

  it('a day already reviewed (another press, another tab) counts as done: nothing moves, not even a task to bring back', async () => {
    const { services, calls } = recording({ reviewed: true });
    const moved = new Set<string>(['t3']);
    expect(await finishDay(services, { day: '2026-06-01', picked: ['t4'], note: 'late', moved })).toBe(true);
    expect(calls).toEqual(['read 2026-06-01']);
  });

  it('a service that throws is a failure', async () => {
    const { services } = recording({ throws: true });
    expect(await finishDay(services, { day: '2026-06-01', picked: ['a'], note: '', moved: new Set() })).toBe(false);
  });
});
