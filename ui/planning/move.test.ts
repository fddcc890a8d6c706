import { describe, expect, it } from 'vitest';
import { move, type MoveEvent, type MoveSource, type MoveTarget, type Point } from './move';

// A drag end as the kit reports it. `position` is the drag position (the dragged
// shape's centre); leaving it out makes the source not part of a live drag.
function drag(
  source: Partial<MoveSource> & { id: string } | null,
  target: MoveTarget | null,
  options: { canceled?: boolean; position?: Point } = {},
): MoveEvent & { prevented: boolean } {
  const live =
    options.position === undefined ? undefined : { dragOperation: { shape: null, position: { current: options.position } } };
  const event = {
    prevented: false,
    operation: { source: source && { manager: live, ...source }, target, canceled: options.canceled ?? false },
    preventDefault() {
      event.prevented = true;
    },
  };
  return event;
}

const flat = ['a', 'b', 'c', 'd'] as const;
const records = [{ id: 'a' }, { id: 'b' }, { id: 'c' }];
const at = (y: number) => ({ x: 0, y });
const column = (id: string, centreY: number): MoveTarget => ({ id, shape: { center: at(centreY) } });

describe('move on one flat list', () => {
  const cases: { name: string; event: MoveEvent & { prevented: boolean }; expected: readonly string[]; prevented?: boolean }[] = [
    { name: 'source onto a later target', event: drag({ id: 'a' }, { id: 'c' }), expected: ['b', 'c', 'a', 'd'] },
    { name: 'source onto an earlier target', event: drag({ id: 'd' }, { id: 'b' }), expected: ['a', 'd', 'b', 'c'] },
    { name: 'live index differing from its place wins', event: drag({ id: 'a', index: 3 }, { id: 'b' }), expected: ['b', 'c', 'd', 'a'] },
    { name: 'canceled', event: drag({ id: 'a' }, { id: 'c' }, { canceled: true }), expected: flat, prevented: true },
    { name: 'no source', event: drag(null, { id: 'c' }), expected: flat, prevented: true },
    { name: 'no target', event: drag({ id: 'a' }, null), expected: flat, prevented: true },
    {
      name: 'target outside the list, sortable places used',
      event: drag({ id: 'a', initialIndex: 0, index: 2 }, { id: 'zz' }),
      expected: ['b', 'c', 'a', 'd'],
    },
    { name: 'target outside, places equal', event: drag({ id: 'a', initialIndex: 1, index: 1 }, { id: 'zz' }), expected: flat, prevented: true },
    { name: 'target outside, initial place past the end', event: drag({ id: 'a', initialIndex: 4, index: 0 }, { id: 'zz' }), expected: flat, prevented: true },
    { name: 'target outside, no places', event: drag({ id: 'a' }, { id: 'zz' }), expected: flat },
  ];
  it.each(cases)('$name', ({ event, expected, prevented = false }) => {
    const items: readonly string[] = [...flat];
    expect(move(items, event)).toEqual(expected);
    expect(items).toEqual(flat);
    expect(event.prevented).toBe(prevented);
  });

  it('returns the input itself when the element stays in place', () => {
    const items = [...flat];
    expect(move(items, drag({ id: 'b' }, { id: 'b' }))).toBe(items);
  });

  it('matches records by their id', () => {
    expect(move(records, drag({ id: 'c' }, { id: 'a' })).map((r) => r.id)).toEqual(['c', 'a', 'b']);
  });
});

describe('move on named groups', () => {
  const board = { today: ['a', 'b', 'c'], tomorrow: ['x', 'y'] };
  const cases: { name: string; event: MoveEvent & { prevented: boolean }; expected: typeof board; prevented?: boolean }[] = [
    {
      name: 'within a group',
      event: drag({ id: 'a' }, { id: 'c' }, { position: at(0) }),
      expected: { today: ['b', 'c', 'a'], tomorrow: ['x', 'y'] },
    },
    {
      name: 'onto an element of another group, above its centre: before it',
      event: drag({ id: 'a' }, column('y', 100), { position: at(99.6) }),
      expected: { today: ['b', 'c'], tomorrow: ['x', 'a', 'y'] },
    },
    {
      name: 'onto an element of another group, below its centre: after it',
      event: drag({ id: 'a' }, column('y', 100), { position: at(100.6) }),
      expected: { today: ['b', 'c'], tomorrow: ['x', 'y', 'a'] },
    },
    {
      name: 'onto a column, below its centre: at its end',
      event: drag({ id: 'b' }, column('tomorrow', 200), { position: at(201) }),
      expected: { today: ['a', 'c'], tomorrow: ['x', 'y', 'b'] },
    },
    {
      name: 'onto a column, above its centre: at its start',
      event: drag({ id: 'b' }, column('tomorrow', 200), { position: at(199) }),
      expected: { today: ['a', 'c'], tomorrow: ['b', 'x', 'y'] },
    },
    {
      name: 'source in no group: initial and live places',
      event: drag({ id: 'q', initialGroup: 'tomorrow', initialIndex: 1, group: 'today', index: 0 }, { id: 'c' }),
      expected: { today: ['y', 'a', 'b', 'c'], tomorrow: ['x'] },
    },
    {
      name: 'source in no group: unknown group',
      event: drag({ id: 'q', initialGroup: 'later', initialIndex: 0, group: 'today', index: 0 }, { id: 'c' }),
      expected: board,
      prevented: true,
    },
    {
      name: 'not part of a live drag',
      event: drag({ id: 'a' }, { id: 'y' }),
      expected: board,
    },
    {
      name: 'same place, live group differs: into the live group',
      event: drag({ id: 'a', initialGroup: 'today', initialIndex: 0, group: 'tomorrow', index: 1 }, { id: 'a' }, { position: at(0) }),
      expected: { today: ['b', 'c'], tomorrow: ['x', 'a', 'y'] },
    },
    {
      name: 'same place, nothing live differs',
      event: drag({ id: 'a', initialGroup: 'today', initialIndex: 0, group: 'today', index: 0 }, { id: 'a' }, { position: at(0) }),
      expected: board,
      prevented: true,
    },
    {
      name: 'canceled',
      event: drag({ id: 'a' }, column('tomorrow', 0), { canceled: true, position: at(1) }),
      expected: board,
      prevented: true,
    },
  ];
  it.each(cases)('$name', ({ event, expected, prevented = false }) => {
    const items = { today: [...board.today], tomorrow: [...board.tomorrow] };
    expect(move(items, event)).toEqual(expected);
    expect(items).toEqual(board);
    expect(event.prevented).toBe(prevented);
  });

  it('carries untouched groups over as they are', () => {
    const items = { today: ['a', 'b'], tomorrow: ['x'], later: ['z'] };
    const result = move(items, drag({ id: 'a' }, { id: 'x' }, { position: at(0) }));
    expect(result.later).toBe(items.later);
  });
});
