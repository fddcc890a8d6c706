// Signing out. In the desktop program the changes still waiting are pushed
// first, and when some could not be pushed the user confirms before the local
// data (and with it those changes) is emptied. Just before clearing, the
// pending changes are counted again: changes written since the user was asked
// (by the tool server, say) are pushed, and the user is asked again about any
// left. The sign-out never waits on the network: when the backend cannot be
// told, the account is still signed out here. A clear that fails is reported
// (it removes nothing), and an account signed in over another account's data
// signs out and leaves that data as it is.
import { useQueryClient } from '@tanstack/react-query';
import { useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { isDesktopApp, type SignedInUser } from '../data';
import { logOut } from './accountService';
import { reloadAtRoot } from './reloadAtRoot';
import { checkBeforeClear } from './signOutSteps';
import { clearLocalData, pendingSnapshot, type PendingSnapshot } from './sync';

export type SignOutState =
  | { kind: 'idle' }
  | { kind: 'working' }
  /** `signedOut`: the account is signed out already; the changes came while it was. */
  | { kind: 'confirm'; pending: number; seen: PendingSnapshot; signedOut: boolean }
  | { kind: 'error'; message: string };

const NOT_CLEARED_TEXT = 'Signed out, but the local data could not be deleted. Log out again to retry.';

const failureText = (failure: unknown) => (failure instanceof Error ? failure.message : String(failure));

export function useSignOut(user: SignedInUser | null | undefined) {
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const [state, setState] = useState<SignOutState>({ kind: 'idle' });
  const signedOut = useRef(false);

  const restart = () => {
    queryClient.clear();
    reloadAtRoot(navigate);
  };

  const ask = (seen: PendingSnapshot) =>
    setState({ kind: 'confirm', pending: seen.count, seen, signedOut: signedOut.current });

  /**
   * Signs out and clears what the user has seen; `seen` is null outside the
   * desktop program and when the data is another account's (it stays).
   */
  const finish = async (seen: PendingSnapshot | null) => {
    if (!signedOut.current) {
      // Signed out here also when the backend could not be told (logOut logs that).
      await logOut();
      signedOut.current = true;
    }
    if (seen) {
      const outcome = await clearLocalData(seen);
      if (outcome.unseen > 0) {
        // Written between the last count and the clear: nothing was cleared.
        ask(await pendingSnapshot());
        return;
      }
      if (outcome.notCleared.length > 0) {
        setState({ kind: 'error', message: NOT_CLEARED_TEXT });
        return;
      }
    }
    restart();
  };

  /** Counts (and pushes) again, then asks or signs out. `seen`: what the user confirmed. */
  const proceed = async (seen: PendingSnapshot | null) => {
    setState({ kind: 'working' });
    try {
      if (isDesktopApp() && user) {
        const check = await checkBeforeClear(user.id, seen, !signedOut.current);
        if (check.ask) {
          ask(check.seen);
          return;
        }
        await finish(check.seen);
        return;
      }
      await finish(null);
    } catch (failure) {
      setState({ kind: 'error', message: failureText(failure) });
    }
  };

  const cancel = () => {
    // Signed out already: the data stays on this computer, with its owner, for the next sign-in.
    if (signedOut.current) restart();
    else setState({ kind: 'idle' });
  };

  return {
    state,
    start: () => void proceed(null),
    confirm: () => void proceed(state.kind === 'confirm' ? state.seen : null),
    cancel,
  };
}
