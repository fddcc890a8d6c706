// A form filled from stored data that follows the data as it is read again (after the
// window takes the focus back, or another page's change) without touching what the
// user has changed: a field the user edited keeps its text, every other field shows
// the stored value. The form stays "changed" while an edited field is there, so its
// save stays available.
import { useEffect } from 'react';
import type { FieldValues, UseFormReturn } from 'react-hook-form';

/**
 * Resets `form` to `stored` whenever `stored` changes (pass a value that keeps its
 * identity while the stored values are the same), keeping the fields the user edited.
 * With `stored` undefined (a form that adds a record: nothing stored yet) the form
 * is left alone.
 */
export function useStoredValues<T extends FieldValues>(form: UseFormReturn<T>, stored: T | undefined): void {
  useEffect(() => {
    if (stored !== undefined) form.reset(stored, { keepDirtyValues: true, keepDirty: true });
  }, [form, stored]);
}
