// Signing out. In the desktop program the changes still waiting are pushed
// first, and when some could not be pushed the user confirms before the local
// data (and with it those changes) is emptied. A sign-out the backend did not
// take empties nothing; a partial wipe is reported.
import { useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { countPendingOutbox, isDesktopApp, type SignedInUser } from '../data';
import { logOut } from './accountService';
import { reloadAtRoot } from './reloadAtRoot';
import { clearLocalData, pushToSupabase } from './sync';

export type SignOutState =
  | { kind: 'idle' }
  | { kind: 'working' }
  | { kind: 'confirm'; pending: number }
  | { kind: 'error'; message: string };

export function notClearedText(tables: string[]): string {
  return `Signed out, but some local data could not be deleted (${tables.join(', ')}). Log out again to retry.`;
}

export function useSignOut(user: SignedInUser | null | undefined) {
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const [state, setState] = useState<SignOutState>({ kind: 'idle' });

  const finish = async () => {
    setState({ kind: 'working' });
    const result = await logOut();
    if (result.error !== undefined) {
      setState({ kind: 'error', message: result.error });
      return;
    }
    if (isDesktopApp()) {
      try {
        const notCleared = await clearLocalData();
        if (notCleared.length > 0) {
          setState({ kind: 'error', message: notClearedText(notCleared) });
          return;
        }
      } catch (failure) {
        setState({ kind: 'error', message: failure instanceof Error ? failure.message : String(failure) });
        return;
      }
    }
    queryClient.clear();
    reloadAtRoot(navigate);
  };

  const start = async () => {
    if (isDesktopApp() && user) {
      setState({ kind: 'working' });
      try {
        if ((await countPendingOutbox()) > 0) await pushToSupabase(user.id);
        const left = await countPendingOutbox();
        if (left > 0) {
          setState({ kind: 'confirm', pending: left });
          return;
        }
      } catch (failure) {
        setState({ kind: 'error', message: failure instanceof Error ? failure.message : String(failure) });
        return;
      }
    }
    await finish();
  };

  return {
    state,
    start: () => void start(),
    confirm: () => void finish(),
    cancel: () => setState({ kind: 'idle' }),
  };
}
