// Element ids for one form's fields, so that a page holding the add form and an
// edit dialog at once never has two fields under one id.
import { useId } from 'react';

export function useFieldIds(): (name: string) => string {
  const prefix = useId();
  return (name) => `${prefix}${name}`;
}
