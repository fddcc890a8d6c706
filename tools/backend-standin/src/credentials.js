// Password hashes (scrypt with a per-password salt) and the access tokens
// (HS256 with a secret made for this run only).
import { randomBytes, scrypt, timingSafeEqual } from 'node:crypto';
import { promisify } from 'node:util';
import { SignJWT, jwtVerify } from 'jose';

const scryptAsync = promisify(scrypt);
const KEY_LENGTH = 64;

export async function hashPassword(password) {
  const salt = randomBytes(16);
  const key = /** @type {Buffer} */ (await scryptAsync(password, salt, KEY_LENGTH));
  return `scrypt$${salt.toString('base64')}$${key.toString('base64')}`;
}

export async function verifyPassword(password, stored) {
  const [scheme, saltText, keyText] = String(stored).split('$');
  if (scheme !== 'scrypt' || !saltText || !keyText) return false;
  const expected = Buffer.from(keyText, 'base64');
  const key = /** @type {Buffer} */ (
    await scryptAsync(password, Buffer.from(saltText, 'base64'), expected.length)
  );
  return key.length === expected.length && timingSafeEqual(key, expected);
}

export const ACCESS_TOKEN_SECONDS = 3600;

export function createTokenIssuer() {
  const secret = randomBytes(32);
  return {
    async sign({ userId, email, sessionId }) {
      return new SignJWT({ email, session_id: sessionId, role: 'authenticated' })
        .setProtectedHeader({ alg: 'HS256', typ: 'JWT' })
        .setSubject(userId)
        .setAudience('authenticated')
        .setIssuedAt()
        .setExpirationTime(`${ACCESS_TOKEN_SECONDS}s`)
        .sign(secret);
    },
    /** @returns {Promise<{ userId: string, sessionId: string } | null>} */
    async verify(token) {
      try {
        const { payload } = await jwtVerify(token, secret, {
          algorithms: ['HS256'],
          audience: 'authenticated',
        });
        if (typeof payload.sub !== 'string' || typeof payload.session_id !== 'string') return null;
        return { userId: payload.sub, sessionId: payload.session_id };
      } catch {
        return null;
      }
    },
  };
}

export function randomToken(bytes = 32) {
  return randomBytes(bytes).toString('base64url');
}

const KEY_ALPHABET = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-';

/** The key a page presents as `apikey`: a prefix and 31 random characters. */
export function createPublishableKey() {
  const bytes = randomBytes(31);
  let key = 'publishable_';
  for (const b of bytes) key += KEY_ALPHABET[b % KEY_ALPHABET.length];
  return key;
}
