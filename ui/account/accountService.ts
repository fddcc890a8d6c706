// The account operations at the hosted backend. Each returns a service result
// and never throws; the backend's own messages are passed on unchanged. A
// log-out the backend cannot be told of still signs out on this computer.
import { backendClient } from '../data/backendClient';
import { field, type FormInput } from '../data/formFields';
import type { ServiceResult } from '../data/serviceResult';
import { changingSignIn, notForThisPage } from '../data/pageAccount';
import { getSignedInUser } from '../data/user';
import { endSignIn } from './endSignIn';

export { getUserProfile, type UserProfile } from '../data/profile';

export interface UserInfo {
  name: string;
  lastName: string;
  companyName: string;
}

type Credentials = { email: string; password: string };

const MISSING_CREDENTIALS = 'Email and password are required.';

function credentials(form: FormInput): Credentials | null {
  const email = field(form, 'email');
  const password = field(form, 'password');
  return email && password ? { email, password } : null;
}

/** The form data the sign-in and sign-up operations take. */
export function credentialsForm(email: string, password: string): FormData {
  const form = new FormData();
  form.set('email', email);
  form.set('password', password);
  return form;
}

/** Runs a backend call, turning a thrown failure (a network error) into its message. */
async function settle(run: () => Promise<ServiceResult>): Promise<ServiceResult> {
  try {
    return await run();
  } catch (failure) {
    return { error: failure instanceof Error ? failure.message : String(failure) };
  }
}

export function createAccount(form: FormInput): Promise<ServiceResult> {
  return settle(async () => {
    const given = credentials(form);
    if (!given) return { error: MISSING_CREDENTIALS };
    const { error } = await changingSignIn(() => backendClient.auth.signUp(given));
    return error ? { error: error.message } : { success: 'Account created successfully.' };
  });
}

export function logIn(form: FormInput): Promise<ServiceResult> {
  return settle(async () => {
    const given = credentials(form);
    if (!given) return { error: MISSING_CREDENTIALS };
    const { error } = await changingSignIn(() => backendClient.auth.signInWithPassword(given));
    return error ? { error: error.message } : { success: 'Logged in successfully.' };
  });
}

export function logOut(): Promise<ServiceResult> {
  return settle(async () => {
    const failure = await endSignIn('global');
    return failure !== null ? { error: failure } : { success: 'Logged out successfully.' };
  });
}

export function changeEmail(newEmail: string): Promise<ServiceResult> {
  return settle(async () => {
    const elsewhere = notForThisPage();
    if (elsewhere !== null) return { error: elsewhere };
    const { error } = await backendClient.auth.updateUser({ email: newEmail });
    return error ? { error: error.message } : { success: 'Confirmation email sent. Check both your old and new inbox.' };
  });
}

/**
 * Checks the current password by signing in with it, then sets the new one. Only
 * for the page's own account: a check made while another tab has signed in as
 * someone else would sign this browser in again as the page's account.
 */
export function changePassword(currentPassword: string, newPassword: string): Promise<ServiceResult> {
  return settle(async () => {
    const elsewhere = notForThisPage();
    if (elsewhere !== null) return { error: elsewhere };
    const user = await getSignedInUser();
    if (!user?.email) return { error: 'User not found.' };
    const check = await backendClient.auth.signInWithPassword({ email: user.email, password: currentPassword });
    if (check.error) return { error: notForThisPage() ?? 'Current password is incorrect.' };
    const { error } = await backendClient.auth.updateUser({ password: newPassword });
    return error ? { error: error.message } : { success: 'Password updated successfully.' };
  });
}

export function updateUserInfo(info: UserInfo): Promise<ServiceResult> {
  return settle(async () => {
    const user = await getSignedInUser();
    if (!user) return { error: 'User not found.' };
    const { error } = await backendClient
      .from('users')
      .update({ name: info.name, lastName: info.lastName, companyName: info.companyName })
      .eq('id', user.id);
    return error ? { error: error.message } : { success: 'User info updated successfully.' };
  });
}
