// A task carries at most two tags. A click on a tag removes it when chosen, else
// adds it while fewer than two are chosen (names the chips do not show count too).
export const MAX_TASK_TAGS = 2;

export function toggleTag(selected: readonly string[] | null | undefined, name: string): string[] {
  if (!selected || selected.length === 0) return [name];
  if (selected.includes(name)) return selected.filter((tag) => tag !== name);
  return selected.length < MAX_TASK_TAGS ? [...selected, name] : [...selected];
}
