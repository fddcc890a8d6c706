// The signed-in user's profile row at the hosted backend, as the settings page shows it.
import { backendClient } from './backendClient';
import type { ServiceResult } from './serviceResult';
import { getSignedInUser } from './user';

export interface UserProfile {
  id: string;
  name: string | null;
  lastName: string | null;
  companyName: string | null;
}

/** The signed-in user's profile row; a failed read gives null, not an error. */
export async function getUserProfile(): Promise<ServiceResult<UserProfile | null>> {
  try {
    const user = await getSignedInUser();
    if (!user) return { error: 'User not found.' };
    const { data, error } = await backendClient.from('users').select('*').eq('id', user.id).single();
    return { data: error ? null : (data as UserProfile) };
  } catch (failure) {
    return { error: failure instanceof Error ? failure.message : String(failure) };
  }
}
