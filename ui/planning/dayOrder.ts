// Orders of a day's task ids. A list shown on a filtered day page holds only some
// of the day's tasks; a new order of those is laid into the whole day's order by
// giving the shown tasks the slots they held there, so no two tasks of the day
// end up sharing a position.

/**
 * `order` with the ids of `shown` that it holds placed, in their shown order, into
 * the slots those ids held; shown ids it lacks go at the end.
 */
export function layShownIntoOrder(order: readonly string[], shown: readonly string[]): string[] {
  const inOrder = new Set(order);
  const shownSet = new Set(shown);
  const placed = shown.filter((id) => inOrder.has(id));
  let next = 0;
  const result = order.map((id) => (shownSet.has(id) ? (placed[next++] as string) : id));
  return [...result, ...shown.filter((id) => !inOrder.has(id))];
}

/** The items in the order of `order`'s ids where they hold them; the rest keep their slots. */
export function sortByOrder<T extends { id: string }>(items: readonly T[], order: readonly string[]): T[] {
  const byId = new Map(items.map((item) => [item.id, item]));
  const ids = items.map((item) => item.id);
  const present = order.filter((id) => byId.has(id));
  return layShownIntoOrder(ids, present).map((id) => byId.get(id) as T);
}
