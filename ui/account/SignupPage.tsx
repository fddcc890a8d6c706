// The sign-up page: a new account, then the interface starts afresh (no pull).
// In the desktop program the new account takes over data without an owner;
// when the data is another account's, or whose it is cannot be told, the page
// does what the sign-in page does.
import { zodResolver } from '@hookform/resolvers/zod';
import { useState } from 'react';
import { FormProvider, useForm } from 'react-hook-form';
import { Link, useNavigate } from 'react-router';
import { getConfirmedUser, isDesktopApp } from '../data';
import { BUTTON_STATE, PasswordField, StatusButton, TextField } from '../kit';
import { credentialsForm, createAccount } from './accountService';
import { AuthLayout, FormError } from './AuthLayout';
import { signupSchema, type SignupValues } from './authSchemas';
import { SAMPLE_EMAIL } from './LoginPage';
import { OtherAccountNotice } from './OtherAccountNotice';
import { reloadAtRoot } from './reloadAtRoot';
import { useOtherAccount } from './useOtherAccount';
import { useButtonState } from '../kit/useButtonState';

export function SignupPage() {
  const navigate = useNavigate();
  const methods = useForm<SignupValues>({
    resolver: zodResolver(signupSchema),
    defaultValues: { email: '', password: '', confirmPassword: '' },
  });
  const button = useButtonState();
  const [formError, setFormError] = useState<string | null>(null);
  /** The sign-in does not go on: back to the form (or the notice), with `message`. */
  const stopAtForm = (message: string | null) => {
    setFormError(message);
    button.setState(BUTTON_STATE.DEFAULT);
  };
  const other = useOtherAccount({ proceed: async () => reloadAtRoot(navigate), stopped: stopAtForm });

  const submit = async (values: SignupValues) => {
    setFormError(null);
    button.setState(BUTTON_STATE.LOADING);
    const result = await createAccount(credentialsForm(values.email, values.password));
    if (result.error !== undefined) {
      console.error(result.error);
      setFormError(result.error);
      button.flash(BUTTON_STATE.ERROR, 2000);
      return;
    }
    if (isDesktopApp()) {
      const owner = await other.afterSignIn(await getConfirmedUser(), values);
      // Another account's data: the notice shows. Not known whose: the form says so.
      if (owner === 'other') stopAtForm(null);
      if (owner === 'other' || owner === 'unknown') return;
    }
    button.flash(BUTTON_STATE.SUCCESS, 2000, () => reloadAtRoot(navigate));
  };

  return (
    <AuthLayout page="signup">
      {other.other ? (
        <OtherAccountNotice
          data={other.other}
          account={other}
          newEmail={methods.getValues('email')}
          onSignInAsOwner={() => void navigate('/authenticate/login', { state: { email: other.other?.owner.email ?? '' } })}
        />
      ) : (
        <div className="flex flex-col gap-6">
          <h1 className="text-3xl font-bold">Create an account</h1>
          <FormProvider {...methods}>
            <form onSubmit={methods.handleSubmit(submit)} className="flex flex-col gap-4">
              <TextField label="Email" name="email" type="email" placeholder={SAMPLE_EMAIL} />
              <PasswordField label="Password" name="password" placeholder="••••••••" />
              <PasswordField label="Confirm password" name="confirmPassword" placeholder="••••••••" />
              <FormError text={formError} />
              <StatusButton text="Create account" buttonState={button.state} className="py-2" />
            </form>
          </FormProvider>
          <p className="text-sm text-foreground/60">
            Already have an account?{' '}
            <Link to="/authenticate/login" className="text-accent-foreground underline-offset-4 hover:underline">
              Log in
            </Link>
          </p>
        </div>
      )}
    </AuthLayout>
  );
}
