// The token each of the engine's requests carries: the signed-in user's own.
// Without it the client library would send the request anonymously, and a
// backend that lets anonymous requests run could answer a delete as done
// without having removed anything.
import { backendClient } from '../../data/backendClient';
import { SIGNED_OUT_TEXT } from '../../data/pageAccount';
import { storedSignInUser } from '../../data/storedSignIn';

export { SIGNED_OUT_TEXT };

export function signedOutText(reason: string): string {
  return `You are no longer signed in (${reason}).`;
}

export function notRenewedText(reason: string): string {
  return `Your sign-in could not be renewed (${reason}).`;
}

/** The token, or why there is none and whether only a new sign-in brings one back. */
export type SignedInToken = { token: string } | { gone: string; signInAgain: boolean };

/**
 * The access token of `userId`'s sign-in (renewed by the library when it has
 * expired), or why there is none: nobody or another account is signed in
 * (also when the library dropped an expired sign-in it could not renew), or
 * the sign-in kept here could not be renewed for now.
 */
export async function signedInToken(userId: string): Promise<SignedInToken> {
  let reason: string | null;
  try {
    const { data, error } = await backendClient.auth.getSession();
    const session = data.session;
    if (session && session.user.id === userId) return { token: session.access_token };
    reason = error ? error.message : null;
  } catch (failure) {
    reason = failure instanceof Error ? failure.message : String(failure);
  }
  if (storedSignInUser()?.id !== userId) return { gone: reason === null ? SIGNED_OUT_TEXT : signedOutText(reason), signInAgain: true };
  return { gone: notRenewedText(reason ?? 'no session'), signInAgain: false };
}

export const bearer = (token: string) => `Bearer ${token}`;
