// Test helper: renders kit fields inside a real form of the form library and
// gives the test the form's methods.
import { render } from '@testing-library/react';
import type { ReactNode } from 'react';
import { FormProvider, useForm, type FieldValues, type UseFormReturn } from 'react-hook-form';

export function renderInForm(ui: ReactNode, defaultValues: FieldValues = {}, onSubmit: (values: FieldValues) => void = () => {}) {
  const form: { current: UseFormReturn | null } = { current: null };
  function Harness() {
    const methods = useForm({ defaultValues });
    form.current = methods;
    return (
      <FormProvider {...methods}>
        <form onSubmit={methods.handleSubmit(onSubmit)}>{ui}</form>
      </FormProvider>
    );
  }
  const result = render(<Harness />);
  return { ...result, form: () => form.current as UseFormReturn };
}
