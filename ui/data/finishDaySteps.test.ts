import { describe, expect, it } from 'vitest';
import { finishDayInSteps as finishDay, type FinishServices } from './finishDaySteps';
import type { DayReview } from './records';
import type { ServiceResult } from './serviceResult';

/** Services that record their calls; `fail` names the calls (by number, from 1) that fail. */
function recording({ fail = [] as number[], reviewed = false, throws = false } = {}) {
  const calls: string[] = [];
  let review: DayReview | null = reviewed ? { id: 'r0', date: 'x', note: null, created_at: null } : null;
  const result = (call: string): ServiceResult<never> => {
    calls.push(call);
    if (throws) throw new Error('Not authenticated');
    return fail.includes(calls.length) ? { error: 'refused' } : { success: true };
  };
  const services: FinishServices = {
    transferTasksToTomorrow: async (ids, target) => result(`move ${ids.join(',')} to ${target}`),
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
  return { services, calls };
}

describe('finishing the review step by step', () => {
  it('moves the picked tasks in column order to the day after, then stores the trimmed note', async () => {
    const { services, calls } = recording();
    const moved = new Set<string>();
    expect(await finishDay(services, { day: '2026-03-29', picked: ['b', 'a'], note: '  calm day \n', moved })).toBe(true);
    expect(calls).toEqual(['move b to 2026-03-30', 'move a to 2026-03-30', 'read 2026-03-29', 'review 2026-03-29 "calm day"']);
    expect([...moved]).toEqual(['b', 'a']);
  });

  it('stores no note for a blank reflection, and moves nothing without picks', async () => {
    const { services, calls } = recording();
    expect(await finishDay(services, { day: '2026-12-31', picked: [], note: ' \t ', moved: new Set() })).toBe(true);
    expect(calls).toEqual(['read 2026-12-31', 'review 2026-12-31 undefined']);
  });

  it('stores no review when a move fails; the retry moves only the rest, then reviews', async () => {
    const { services, calls } = recording({ fail: [2] });
    const moved = new Set<string>();
    const request = { day: '2026-12-31', picked: ['a', 'b', 'c'], note: '', moved };
    expect(await finishDay(services, request)).toBe(false);
    expect(calls).toEqual(['move a to 2027-01-01', 'move b to 2027-01-01']);
    expect(await finishDay(services, request)).toBe(true);
    expect(calls.slice(2)).toEqual(['move b to 2027-01-01', 'move c to 2027-01-01', 'read 2026-12-31', 'review 2026-12-31 undefined']);
  });

  it('a failed review keeps the moves; the retry stores the review without moving again', async () => {
    const { services, calls } = recording({ fail: [3] });
    const request = { day: '2026-06-01', picked: ['a'], note: 'x', moved: new Set<string>() };
    expect(await finishDay(services, request)).toBe(false);
    expect(await finishDay(services, request)).toBe(true);
    expect(calls).toEqual(['move a to 2026-06-02', 'read 2026-06-01', 'review 2026-06-01 "x"', 'read 2026-06-01', 'review 2026-06-01 "x"']);
  });

  it('a review that already exists counts as done and is not stored again', async () => {
    const { services, calls } = recording({ reviewed: true });
    expect(await finishDay(services, { day: '2026-06-01', picked: [], note: 'late', moved: new Set() })).toBe(true);
    expect(calls).toEqual(['read 2026-06-01']);
  });

  it('a service that throws is a failure', async () => {
    const { services } = recording({ throws: true });
    expect(await finishDay(services, { day: '2026-06-01', picked: ['a'], note: '', moved: new Set() })).toBe(false);
  });
});
