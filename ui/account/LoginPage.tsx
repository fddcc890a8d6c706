// The sign-in page. In the desktop program a sign-in is followed by the pull of
// the account's records, then the interface starts afresh as the signed-in user;
// when this computer's data is another account's, nothing is pulled and the
// page offers to sign in as that account or to remove its data; when whose it
// is cannot be told, the sign-in does not go on and the form says so.
import { zodResolver } from '@hookform/resolvers/zod';
import { LoaderCircle } from 'lucide-react';
import { useState } from 'react';
import { FormProvider, useForm } from 'react-hook-form';
import { Link, useLocation, useNavigate } from 'react-router';
import { getSignedInUser, isDesktopApp, type SignedInUser } from '../data';
import { BUTTON_STATE, PasswordField, StatusButton, TextField } from '../kit';
import { credentialsForm, logIn } from './accountService';
import { AuthLayout, FormError } from './AuthLayout';
import { loginSchema, type LoginValues } from './authSchemas';
import { OtherAccountNotice } from './OtherAccountNotice';
import { reloadAtRoot } from './reloadAtRoot';
import { syncOnLogin } from './sync';
import { useOtherAccount } from './useOtherAccount';
import { useButtonState } from '../kit/useButtonState';

export const SAMPLE_EMAIL = 'you@example.com';

/** The e-mail address the sign-in form starts with, when another page names one. */
function givenEmail(state: unknown): string {
  if (typeof state === 'object' && state !== null && 'email' in state && typeof state.email === 'string') return state.email;
  return '';
}

export function LoginPage() {
  const navigate = useNavigate();
  const location = useLocation();
  const methods = useForm<LoginValues>({
    resolver: zodResolver(loginSchema),
    defaultValues: { email: givenEmail(location.state), password: '' },
  });
  const button = useButtonState();
  const [formError, setFormError] = useState<string | null>(null);
  const [syncing, setSyncing] = useState(false);

  const pullAndStart = async (user: SignedInUser) => {
    setSyncing(true);
    await syncOnLogin(user.id);
    button.setState(BUTTON_STATE.DEFAULT);
    reloadAtRoot(navigate);
  };
  /** The sign-in does not go on: back to the form (or the notice), with `message` and the password to type again. */
  const stopAtForm = (message: string | null) => {
    setSyncing(false);
    setFormError(message);
    button.setState(BUTTON_STATE.DEFAULT);
    methods.resetField('password');
  };
  const other = useOtherAccount({ proceed: pullAndStart, stopped: stopAtForm });

  const submit = async (values: LoginValues) => {
    setFormError(null);
    button.setState(BUTTON_STATE.LOADING);
    const result = await logIn(credentialsForm(values.email, values.password));
    if (result.error !== undefined) {
      setFormError(result.error);
      button.flash(BUTTON_STATE.ERROR, 2000);
      return;
    }
    button.setState(BUTTON_STATE.SUCCESS);
    if (isDesktopApp()) {
      setSyncing(true);
      const user = await getSignedInUser();
      const owner = await other.afterSignIn(user, values);
      // Another account's data: the notice shows. Not known whose: the form says so.
      if (owner === 'other') stopAtForm(null);
      if (owner === 'other' || owner === 'unknown') return;
      if (owner === 'own' && user) await syncOnLogin(user.id);
    }
    button.setState(BUTTON_STATE.DEFAULT);
    reloadAtRoot(navigate);
  };

  const signInAsOwner = () => {
    const email = other.other?.owner.email ?? '';
    other.cancel();
    methods.reset({ email, password: '' });
  };

  return (
    <AuthLayout page="login">
      {other.other && !syncing ? (
        <OtherAccountNotice
          data={other.other}
          account={other}
          newEmail={methods.getValues('email')}
          onSignInAsOwner={signInAsOwner}
        />
      ) : syncing ? (
        <div className="flex flex-col items-center gap-4 text-center" data-syncing="">
          <LoaderCircle className="h-8 w-8 animate-spin" aria-hidden="true" />
          <p>Fetching your data from the cloud...</p>
        </div>
      ) : (
        <div className="flex flex-col gap-6">
          <div>
            <h1 className="text-3xl font-bold">Welcome back</h1>
            <p className="text-foreground/60">Sign in to continue to Vantrel</p>
          </div>
          <FormProvider {...methods}>
            <form onSubmit={methods.handleSubmit(submit)} className="flex flex-col gap-4">
              <TextField label="Email" name="email" type="email" placeholder={SAMPLE_EMAIL} />
              <PasswordField label="Password" name="password" placeholder="••••••••" />
              <FormError text={formError} />
              <StatusButton text="Sign in" buttonState={button.state} className="py-2" />
            </form>
          </FormProvider>
          <p className="text-sm text-foreground/60">
            Don't have an account?{' '}
            <Link to="/authenticate/signup" className="text-accent-foreground underline-offset-4 hover:underline">
              Signup
            </Link>
          </p>
        </div>
      )}
    </AuthLayout>
  );
}
