import { useFormContext, useFormState } from 'react-hook-form';

/** The form's message for one field, when it has one with text. */
export function useFieldErrorMessage(name: string): string {
  const { control, getFieldState } = useFormContext();
  const formState = useFormState({ control, name });
  const message = getFieldState(name, formState).error?.message;
  return typeof message === 'string' ? message : '';
}

export function FieldError({ name }: { name: string }) {
  const message = useFieldErrorMessage(name);
  if (!message) return null;
  return (
    <p role="alert" className="text-sm text-red-500">
      {message}
    </p>
  );
}
