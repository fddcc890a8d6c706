// The data-layer names the shell reads. They stand in here until the data
// layer's own module is available; the shell imports them only from this file.
import { QueryClient } from '@tanstack/react-query';

export interface SignedInUser {
  id: string;
  email?: string | undefined;
  created_at: string;
}

export const USER_QUERY_KEY = ['user'] as const;

export const queryClient = new QueryClient();

export function isDesktopApp(): boolean {
  return typeof window !== 'undefined' && '__VANTREL_HOST__' in window;
}

export async function getSignedInUser(): Promise<SignedInUser | null> {
  return null;
}
