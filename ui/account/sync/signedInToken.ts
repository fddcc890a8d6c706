// The token each of the engine's requests carries: the signed-in user's own.
// Without it the client library would send the request anonymously, and a
// backend that lets anonymous requests run could answer a delete as done
// without having removed anything.
import { backendClient } from '../../data/backendClient';

export const SIGNED_OUT_TEXT = 'You are no longer signed in. Sign in again to sync the changes left.';

export function notRenewedText(message: string): string {
  return `Your sign-in could not be renewed (${message}).`;
}

export type SignedInToken = { token: string } | { gone: string };

/**
 * The access token of `userId`'s sign-in (renewed by the library when it has
 * expired), or why there is none: nobody or another account is signed in, or
 * an expired sign-in could not be renewed.
 */
export async function signedInToken(userId: string): Promise<SignedInToken> {
  try {
    const { data, error } = await backendClient.auth.getSession();
    const session = data.session;
    if (session && session.user.id === userId) return { token: session.access_token };
    return { gone: error ? notRenewedText(error.message) : SIGNED_OUT_TEXT };
  } catch (failure) {
    return { gone: notRenewedText(failure instanceof Error ? failure.message : String(failure)) };
  }
}

export const bearer = (token: string) => `Bearer ${token}`;
