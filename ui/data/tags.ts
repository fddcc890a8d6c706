/**
 * A task's tags as a list, from either form a service returns (the stored JSON
 * text or a list). Anything but a JSON array of strings reads as no tags.
 */
export function readTags(tags: unknown): string[] {
  let value = tags;
  if (typeof value === 'string') {
    try {
      value = JSON.parse(value);
    } catch {
      return [];
    }
  }
  return Array.isArray(value) && value.every((t) => typeof t === 'string') ? value : [];
}
