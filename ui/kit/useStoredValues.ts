// A form filled from stored data that follows the data as it is read again (after the
// window takes the focus back, or another page's change) without touching what the
// user has changed: a field the user edited keeps its text, every other field shows
// the stored value. The form stays "changed" while an edited field is there, so its
// save stays available.
//
// A save that succeeded stores what was typed: from then on nothing counts as typed,
// so the next read replaces every field. A form that outlives one opening of its
// dialog (or a page form that stays after its save) otherwise keeps the saved text as
// typed over every later read, shows it again in place of a change made elsewhere, and
// writes it back with the next save of another field.
import { useCallback, useEffect } from 'react';
import type { FieldValues, UseFormReturn } from 'react-hook-form';

export interface StoredValues<T> {
  /** The save of `values` succeeded: they are the form's unchanged state, and none counts as typed. */
  saved(values: T): void;
}

/**
 * Resets `form` to `stored` whenever `stored` changes (pass a value that keeps its
 * identity while the stored values are the same), keeping the fields the user edited.
 * With `stored` undefined (a form that adds a record: nothing stored yet) the form
 * is left alone.
 */
export function useStoredValues<T extends FieldValues>(form: UseFormReturn<T>, stored: T | undefined): StoredValues<T> {
  useEffect(() => {
    if (stored !== undefined) form.reset(stored, { keepDirtyValues: true, keepDirty: true });
  }, [form, stored]);
  // A reset without options drops the edited marks with the old starting values.
  const saved = useCallback((values: T) => form.reset(values), [form]);
  return { saved };
}
