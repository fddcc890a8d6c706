// The reorder and transfer rule applied at the end (and, on the review board,
// during) a drag: a pure function from the shown items and the kit's drag event to
// the new items. It works on one flat list or on a record of named groups, and
// never changes its input.
export type ItemId = string | number;
export type Item = ItemId | { id: ItemId };
export type Groups<T extends Item> = Readonly<Record<string, readonly T[]>>;

export interface Point {
  x: number;
  y: number;
}

/** What `move` reads of the kit's drag operation, through the dragged element. */
export interface DragOperationView {
  shape?: { current: { center: Point } } | null;
  position: { current: Point };
}

/** The dragged element. A sortable one carries its live and initial places. */
export interface MoveSource {
  id: ItemId;
  index?: number;
  initialIndex?: number;
  group?: ItemId | undefined;
  initialGroup?: ItemId | undefined;
  /** Present while the element belongs to a live drag. */
  manager?: { dragOperation: DragOperationView } | null | undefined;
}

/** The element or area under the dragged one. */
export interface MoveTarget {
  id: ItemId;
  shape?: { center: Point } | null;
}

export interface MoveEvent {
  operation: {
    source: MoveSource | null;
    target: MoveTarget | null;
    canceled: boolean;
  };
  preventDefault?: () => void;
}

const matches = (item: Item, id: ItemId) =>
  item === id || (item !== null && typeof item === 'object' && item.id === id);

/** The list with the element at `from` taken out and put at `to`; the list itself when the two are equal. */
export function arrayMove<T>(list: readonly T[], from: number, to: number): readonly T[] {
  if (from === to) return list;
  const next = list.slice();
  const [element] = next.splice(from, 1);
  next.splice(to, 0, element as T);
  return next;
}

const without = <T>(list: readonly T[], at: number) => [...list.slice(0, at), ...list.slice(at + 1)];
const insertedAt = <T>(list: readonly T[], at: number, element: T) => [...list.slice(0, at), element, ...list.slice(at)];

function hasSortablePlaces(source: MoveSource): source is MoveSource & { index: number; initialIndex: number } {
  return typeof source.initialIndex === 'number' && typeof source.index === 'number';
}

function groupName<T extends Item>(groups: Groups<T>, id: ItemId | undefined): string | undefined {
  if (id === undefined || id === null) return undefined;
  const key = String(id);
  return Object.prototype.hasOwnProperty.call(groups, key) ? key : undefined;
}

function unchanged<R>(items: R, event: MoveEvent): R {
  event.preventDefault?.();
  return items;
}

function moveInList<T extends Item>(items: readonly T[], event: MoveEvent, source: MoveSource, target: MoveTarget) {
  const s = items.findIndex((item) => matches(item, source.id));
  const t = items.findIndex((item) => matches(item, target.id));
  if (s === -1 || t === -1) {
    if (!hasSortablePlaces(source)) return items;
    const { initialIndex: from, index: to } = source;
    if (from === to || from < 0 || from >= items.length) return unchanged(items, event);
    return arrayMove(items, from, to);
  }
  if (typeof source.index === 'number' && source.index !== s) return arrayMove(items, s, source.index);
  return arrayMove(items, s, t);
}

/** Takes the element at `from` of one group and puts it at `to` of another (or the same) group. */
function transfer<T extends Item>(groups: Groups<T>, fromGroup: string, from: number, toGroup: string, to: number): Groups<T> {
  if (fromGroup === toGroup) return { ...groups, [fromGroup]: arrayMove(groups[fromGroup] ?? [], from, to) };
  const fromList = groups[fromGroup] ?? [];
  return {
    ...groups,
    [fromGroup]: without(fromList, from),
    [toGroup]: insertedAt(groups[toGroup] ?? [], to, fromList[from] as T),
  };
}

function moveInGroups<T extends Item>(groups: Groups<T>, event: MoveEvent, source: MoveSource, target: MoveTarget): Groups<T> {
  let sourceGroup: string | undefined;
  let sourceIndex = -1;
  let targetGroup: string | undefined;
  let targetIndex = -1;
  for (const [name, list] of Object.entries(groups)) {
    if (sourceIndex === -1) {
      sourceIndex = list.findIndex((item) => matches(item, source.id));
      if (sourceIndex !== -1) sourceGroup = name;
    }
    if (targetIndex === -1) {
      targetIndex = list.findIndex((item) => matches(item, target.id));
      if (targetIndex !== -1) targetGroup = name;
    }
    if (sourceIndex !== -1 && targetIndex !== -1) break;
  }

  if (sourceIndex === -1 && hasSortablePlaces(source)) {
    const from = groupName(groups, source.initialGroup);
    const to = groupName(groups, source.group);
    if (from === undefined || to === undefined) return unchanged(groups, event);
    if (from === to && source.initialIndex === source.index) return unchanged(groups, event);
    return transfer(groups, from, source.initialIndex, to, source.index);
  }

  const operation = source.manager?.dragOperation;
  if (!operation) return groups;
  const position = operation.shape?.current.center ?? operation.position.current;

  if (targetGroup === undefined) {
    const column = groupName(groups, target.id);
    if (column !== undefined) {
      targetGroup = column;
      targetIndex = target.shape && position.y > target.shape.center.y ? (groups[column] ?? []).length : 0;
    }
  }

  if (sourceGroup === undefined || targetGroup === undefined || (sourceGroup === targetGroup && sourceIndex === targetIndex)) {
    if (sourceGroup !== undefined && sourceGroup === targetGroup && hasSortablePlaces(source)) {
      const liveGroup = source.group === undefined || source.group === null ? sourceGroup : groupName(groups, source.group);
      const groupChanged = liveGroup !== sourceGroup;
      if ((groupChanged || source.index !== sourceIndex) && liveGroup !== undefined) {
        return transfer(groups, sourceGroup, sourceIndex, liveGroup, source.index);
      }
    }
    return unchanged(groups, event);
  }

  if (sourceGroup === targetGroup) return transfer(groups, sourceGroup, sourceIndex, targetGroup, targetIndex);

  const below = target.shape ? Math.round(position.y) > Math.round(target.shape.center.y) : false;
  return transfer(groups, sourceGroup, sourceIndex, targetGroup, targetIndex + (below ? 1 : 0));
}

/** The items after the drag `event`; the input itself when the drag changes nothing. */
export function move<T extends Item>(items: readonly T[], event: MoveEvent): readonly T[];
export function move<T extends Item>(items: Groups<T>, event: MoveEvent): Groups<T>;
export function move<T extends Item>(items: readonly T[] | Groups<T>, event: MoveEvent): readonly T[] | Groups<T> {
  const { source, target, canceled } = event.operation;
  if (!source || !target || canceled) return unchanged(items, event);
  if (Array.isArray(items)) return moveInList(items as readonly T[], event, source, target);
  return moveInGroups(items as Groups<T>, event, source, target);
}
