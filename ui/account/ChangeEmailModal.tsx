// The dialog that asks the backend to move the account to a new e-mail address.
import { zodResolver } from '@hookform/resolvers/zod';
import { Info } from 'lucide-react';
import { FormProvider, useForm } from 'react-hook-form';
import { BUTTON_STATE, Modal, TextField } from '../kit';
import { changeEmail } from './accountService';
import { DialogFrame } from './DialogFrame';
import { SAMPLE_EMAIL } from './LoginPage';
import { changeEmailSchema, type ChangeEmailValues } from './settingsSchemas';
import { useButtonState } from './useButtonState';

export interface ChangeEmailModalProps {
  currentEmail: string;
  isOpen: boolean;
  onClose: () => void;
}

const EMPTY: ChangeEmailValues = { newEmail: '', confirmEmail: '' };

export function ChangeEmailModal({ currentEmail, isOpen, onClose }: ChangeEmailModalProps) {
  const methods = useForm<ChangeEmailValues>({ resolver: zodResolver(changeEmailSchema), defaultValues: EMPTY });
  const button = useButtonState();
  const [newEmail, confirmEmail] = methods.watch(['newEmail', 'confirmEmail']);

  const close = () => {
    methods.reset(EMPTY);
    button.setState(BUTTON_STATE.DEFAULT);
    onClose();
  };

  const submit = async (values: ChangeEmailValues) => {
    if (values.newEmail === currentEmail) {
      methods.setError('newEmail', { message: 'New email must be different from your current email' });
      return;
    }
    button.setState(BUTTON_STATE.LOADING);
    const result = await changeEmail(values.newEmail);
    if (result.error !== undefined) {
      methods.setError('newEmail', { message: result.error });
      button.flash(BUTTON_STATE.ERROR, 2000);
      return;
    }
    button.setState(BUTTON_STATE.SUCCESS);
    button.later(2000, close);
  };

  return (
    <Modal open={isOpen} onClose={close}>
      <FormProvider {...methods}>
        <form onSubmit={methods.handleSubmit(submit)}>
          <DialogFrame
            title="Change Email"
            onCancel={close}
            buttonState={button.state}
            submitText="Send Confirmation"
            submitDisabled={newEmail === '' && confirmEmail === ''}
          >
            <p className="text-sm text-foreground/70">Currently signed in as {currentEmail}</p>
            <div className="flex gap-2 rounded-md border border-blue-500/40 bg-blue-500/10 p-3 text-sm text-blue-700 dark:text-blue-300">
              <Info size={18} className="shrink-0" aria-hidden="true" />
              <p>
                A confirmation link is sent to your new email address. You must confirm the request from your new email
                address to complete the change.
              </p>
            </div>
            <TextField label="New Email" name="newEmail" type="email" placeholder={SAMPLE_EMAIL} />
            <TextField label="Confirm New Email" name="confirmEmail" type="email" placeholder={SAMPLE_EMAIL} />
          </DialogFrame>
        </form>
      </FormProvider>
    </Modal>
  );
}
