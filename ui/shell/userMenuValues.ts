import type { SignedInUser } from '../data';

export interface UserMenuValues {
  signedIn: boolean;
  localPart: string;
  email: string;
  initial: string;
}

export function userMenuValues(user: SignedInUser | null | undefined): UserMenuValues {
  const email = user?.email ?? '';
  const at = email.indexOf('@');
  const localPart = at === -1 ? email : email.slice(0, at);
  return { signedIn: Boolean(user), localPart, email, initial: Array.from(localPart)[0] ?? '?' };
}
