// The title a task is saved with: a run of "/" and "\" at the very end goes, then
// trailing white space. Leading space and everything inside stay.
export function sanitizeTaskTitle(text: string): string {
  return text.replace(/[/\\]+$/, '').replace(/\s+$/, '');
}
