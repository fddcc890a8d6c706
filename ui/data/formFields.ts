import type { FormFields } from './records';

export type FormInput = FormData | FormFields;

/** A submitted field's text, or null when the form did not add it. */
export function field(form: FormInput, name: string): string | null {
  const value = form instanceof FormData ? form.get(name) : form[name];
  return typeof value === 'string' ? value : null;
}

/** The value, or null when it is absent or empty. */
export function orNull(value: string | null | undefined): string | null {
  return value === undefined || value === null || value === '' ? null : value;
}
