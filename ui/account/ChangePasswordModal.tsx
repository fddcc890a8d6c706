// The dialog that checks the current password and sets a new one.
import { zodResolver } from '@hookform/resolvers/zod';
import { FormProvider, useForm } from 'react-hook-form';
import { BUTTON_STATE, Modal, PasswordField } from '../kit';
import { changePassword } from './accountService';
import { DialogFrame } from './DialogFrame';
import { changePasswordSchema, type ChangePasswordValues } from './settingsSchemas';
import { useButtonState } from './useButtonState';

export interface ChangePasswordModalProps {
  isOpen: boolean;
  onClose: () => void;
}

const EMPTY: ChangePasswordValues = { currentPassword: '', newPassword: '', confirmPassword: '' };

export function ChangePasswordModal({ isOpen, onClose }: ChangePasswordModalProps) {
  const methods = useForm<ChangePasswordValues>({ resolver: zodResolver(changePasswordSchema), defaultValues: EMPTY });
  const button = useButtonState();
  const values = methods.watch();

  const close = () => {
    methods.reset(EMPTY);
    button.setState(BUTTON_STATE.DEFAULT);
    onClose();
  };

  const submit = async ({ currentPassword, newPassword }: ChangePasswordValues) => {
    button.setState(BUTTON_STATE.LOADING);
    const result = await changePassword(currentPassword, newPassword);
    if (result.error !== undefined) {
      const field = result.error.includes('Current password') ? 'currentPassword' : 'newPassword';
      methods.setError(field, { message: result.error });
      button.flash(BUTTON_STATE.ERROR, 2000);
      return;
    }
    button.setState(BUTTON_STATE.SUCCESS);
    button.later(2000, close);
  };

  const untouched = values.currentPassword === '' && values.newPassword === '' && values.confirmPassword === '';
  return (
    <Modal open={isOpen} onClose={close}>
      <FormProvider {...methods}>
        <form onSubmit={methods.handleSubmit(submit)}>
          <DialogFrame title="Change Password" onCancel={close} buttonState={button.state} submitText="Update Password" submitDisabled={untouched}>
            <p className="text-sm text-foreground/70">Enter your current password and choose a new one.</p>
            <PasswordField label="Current Password" name="currentPassword" placeholder="Current password" />
            <PasswordField label="New Password" name="newPassword" placeholder="New password" />
            <PasswordField label="Confirm New Password" name="confirmPassword" placeholder="Confirm new password" />
          </DialogFrame>
        </form>
      </FormProvider>
    </Modal>
  );
}
