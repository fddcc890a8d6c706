// The profile form: name, last name and company of the signed-in account.
import { zodResolver } from '@hookform/resolvers/zod';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useMemo } from 'react';
import { FormProvider, useForm } from 'react-hook-form';
import { accountKeys, userProfileQuery } from '../data';
import { BUTTON_STATE, Button, StatusButton, TextField, useStoredValues } from '../kit';
import { updateUserInfo } from './accountService';
import { accountInfoSchema, type AccountInfoValues } from './settingsSchemas';
import { useButtonState } from '../kit/useButtonState';

export function AccountInfoForm() {
  const queryClient = useQueryClient();
  const profile = useQuery(userProfileQuery());
  const row = profile.data?.data;
  const read = useMemo<AccountInfoValues>(
    () => ({ name: row?.name ?? '', lastName: row?.lastName ?? '', companyName: row?.companyName ?? '' }),
    [row?.name, row?.lastName, row?.companyName],
  );
  const methods = useForm<AccountInfoValues>({ resolver: zodResolver(accountInfoSchema), defaultValues: read });
  const button = useButtonState();

  // The fields follow the profile as it is read again, except those the user is editing.
  const stored = useStoredValues(methods, read);

  if (profile.isPending) return null;

  const submit = async (values: AccountInfoValues) => {
    button.setState(BUTTON_STATE.LOADING);
    const result = await updateUserInfo(values);
    if (result.error !== undefined) {
      console.error(result.error);
      button.flash(BUTTON_STATE.ERROR, 1000);
      return;
    }
    // What was saved is the form's starting point now: the form counts as unchanged,
    // and the next read of the profile shows a change made elsewhere in every field.
    stored.saved(values);
    button.flash(BUTTON_STATE.SUCCESS, 1000);
    await queryClient.invalidateQueries({ queryKey: accountKeys.userInfo });
  };

  const locked = button.state !== BUTTON_STATE.DEFAULT || !methods.formState.isDirty;
  return (
    <FormProvider {...methods}>
      <form onSubmit={methods.handleSubmit(submit)} className="rounded-xl border border-foreground/10 p-5" aria-label="Account Info">
        <h3 className="mb-4 text-xs font-semibold tracking-wider text-foreground/60 uppercase">Account Info</h3>
        <div className="grid grid-cols-1 gap-4 sm:grid-cols-2">
          <TextField label="Name" name="name" placeholder="Jane" />
          <TextField label="Last Name" name="lastName" placeholder="Doe" />
          <TextField label="Company Name" name="companyName" placeholder="Acme Inc." />
        </div>
        <div className="mt-5 flex justify-end gap-2 border-t border-foreground/10 pt-4">
          <Button variant="outline" onClick={() => methods.reset(read)} disabled={locked}>
            Cancel
          </Button>
          <StatusButton text="Save Changes" buttonState={button.state} disabled={locked} />
        </div>
      </form>
    </FormProvider>
  );
}
