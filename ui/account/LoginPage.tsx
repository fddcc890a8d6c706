// The sign-in page. In the desktop program a sign-in is followed by the pull of
// the account's records, then the interface starts afresh as the signed-in user
// (a pull that fails is told first, and runs again when the interface starts);
// when this computer's data is another account's, nothing is pulled and the
// page offers to sign in as that account or to remove its data; when whose it
// is cannot be told, the sign-in does not go on and the form says so.
import { zodResolver } from '@hookform/resolvers/zod';
import { CircleAlert, LoaderCircle } from 'lucide-react';
import { useState } from 'react';
import { FormProvider, useForm } from 'react-hook-form';
import { Link, useLocation, useNavigate } from 'react-router';
import { getConfirmedUser, isDesktopApp, type SignedInUser } from '../data';
import { BUTTON_STATE, Button, PasswordField, StatusButton, TextField } from '../kit';
import { credentialsForm, logIn } from './accountService';
import { AuthLayout, FormError } from './AuthLayout';
import { loginSchema, type LoginValues } from './authSchemas';
import { OtherAccountNotice } from './OtherAccountNotice';
import { pullUnfinishedText } from './pullUnfinished';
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
  /** The message of a pull that did not complete, told before the interface starts. */
  const [pullFailure, setPullFailure] = useState<string | null>(null);

  const start = () => {
    button.setState(BUTTON_STATE.DEFAULT);
    reloadAtRoot(navigate);
  };
  const pullAndStart = async (user: SignedInUser) => {
    setSyncing(true);
    const failure = await syncOnLogin(user.id);
    if (failure !== null) setPullFailure(failure);
    else start();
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
      const user = await getConfirmedUser();
      const owner = await other.afterSignIn(user, values);
      // Another account's data: the notice shows. Not known whose: the form says so.
      if (owner === 'other') stopAtForm(null);
      if (owner === 'other' || owner === 'unknown') return;
      if (owner === 'own' && user) {
        await pullAndStart(user);
        return;
      }
    }
    start();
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
      ) : pullFailure !== null ? (
        <div className="flex flex-col items-center gap-4 text-center" data-pull-unfinished="">
          <CircleAlert className="h-8 w-8 text-red-500" aria-hidden="true" />
          <p role="alert">{pullUnfinishedText(pullFailure)}</p>
          <Button onClick={start} className="py-2">
            Continue
          </Button>
        </div>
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
