// The one e-mail address rule of every form that takes an address (client, sign-in,
// sign-up, change of e-mail). Each form gives its own message.
import { z } from 'zod';

// Local part of letters, digits and _ ' + - . (not beginning with a dot, ending with
// a letter, digit, _, + or -), "@", then dot-ended labels and a last label of two or
// more letters. Two dots in a row are refused anywhere.
const ADDRESS = /^(?!\.)[A-Za-z0-9_'+.-]*[A-Za-z0-9_+-]@(?:[A-Za-z0-9][A-Za-z0-9-]*\.)+[A-Za-z]{2,}$/;

export function isEmailAddress(text: string): boolean {
  return ADDRESS.test(text) && !text.includes('..');
}

/** A zod text that must be an e-mail address, failing with `message`. */
export function emailAddress(message: string) {
  return z.string().refine(isEmailAddress, { message });
}
