// The rules of the settings dialogs; each field shows its first failing rule,
// and the rules across fields are checked also while a field rule fails.
import { z } from 'zod';
import { emailAddress } from '../kit';

const ALWAYS = { when: () => true };

export const changeEmailSchema = z
  .object({
    newEmail: emailAddress('Please enter a valid email address'),
    confirmEmail: emailAddress('Please enter a valid email address'),
  })
  .refine((v) => v.confirmEmail === v.newEmail, { message: "Emails don't match", path: ['confirmEmail'], ...ALWAYS });
export type ChangeEmailValues = z.infer<typeof changeEmailSchema>;

export const changePasswordSchema = z
  .object({
    currentPassword: z.string().min(1, 'Current password is required'),
    newPassword: z.string().min(6, 'Password must be at least 6 characters'),
    confirmPassword: z.string().min(1, 'Please confirm your new password'),
  })
  .refine((v) => v.confirmPassword === v.newPassword, { message: "Passwords don't match", path: ['confirmPassword'], ...ALWAYS })
  .refine((v) => v.newPassword !== v.currentPassword, {
    message: 'New password must be different from your current password',
    path: ['newPassword'],
    ...ALWAYS,
  });
export type ChangePasswordValues = z.infer<typeof changePasswordSchema>;

export const accountInfoSchema = z.object({ name: z.string(), lastName: z.string(), companyName: z.string() });
export type AccountInfoValues = z.infer<typeof accountInfoSchema>;
