// Browser storage of the appearance choices. Storage that is unavailable or
// throws (private modes, blocked storage) reads as empty and ignores writes, so
// the page keeps working with the defaults.

export function readStored(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeStored(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // The choice still holds for this page; it is just not remembered.
  }
}
