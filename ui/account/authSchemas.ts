// The rules of the sign-in and sign-up forms; each field shows its first failing rule.
import { z } from 'zod';
import { isEmailAddress } from '../kit';

const email = z.string().min(1, 'Email is required').refine(isEmailAddress, { message: 'Invalid email format', abort: true });

export const loginSchema = z.object({
  email,
  password: z.string().min(1, 'Password is required'),
});
export type LoginValues = z.infer<typeof loginSchema>;

export const signupSchema = z
  .object({
    email,
    password: z.string().min(1, 'Password is required'),
    confirmPassword: z.string().min(1, 'Confirm password is required'),
  })
  .refine((v) => v.confirmPassword === '' || v.confirmPassword === v.password, {
    message: 'Passwords must match',
    path: ['confirmPassword'],
    // Tested also while other fields fail.
    when: () => true,
  });
export type SignupValues = z.infer<typeof signupSchema>;
