// Adds a client; empties itself after a successful add.
import { useQueryClient } from '@tanstack/react-query';
import { FormProvider, useWatch } from 'react-hook-form';
import { clientKeys, createClient } from '../../data';
import { BUTTON_STATE, StatusButton, TextField } from '../../kit';
import { ERROR_MS, SUCCESS_MS, useButtonState } from '../useButtonState';
import { useFieldIds } from '../useFieldIds';
import { clientFormData, clientFormDefaults, useClientForm } from './clientForm';

export function ClientForm() {
  const queryClient = useQueryClient();
  const form = useClientForm();
  const button = useButtonState();
  const fid = useFieldIds();
  const name = useWatch({ control: form.control, name: 'name' });

  const submit = form.handleSubmit(async (values) => {
    button.loading();
    const result = await createClient(clientFormData(values)).catch((failure: unknown) => ({ error: String(failure) }));
    if (result.error !== undefined) {
      console.error(result.error);
      button.hold(BUTTON_STATE.ERROR, ERROR_MS);
      return;
    }
    void queryClient.invalidateQueries({ queryKey: clientKeys.all });
    form.reset(clientFormDefaults());
    button.hold(BUTTON_STATE.SUCCESS, SUCCESS_MS);
  });

  return (
    <FormProvider {...form}>
      <form aria-label="Add Client" onSubmit={submit} className="flex flex-col gap-4 rounded-lg border border-foreground/15 p-4">
        <h2 className="text-xl font-bold">Add Client</h2>
        <TextField label="Name" name="name" id={fid('name')} placeholder="Client or company name" required />
        <TextField label="Email" name="email" id={fid('email')} type="email" placeholder="Email" />
        <div className="flex justify-end">
          <StatusButton text="Add Client" buttonState={button.state} disabled={button.state !== BUTTON_STATE.DEFAULT || (name ?? '').trim() === ''} />
        </div>
      </form>
    </FormProvider>
  );
}
