// In a browser: another tab signed out, or signed in as another account, while
// this page shows the first one. The page sends nothing more for it (see
// data/pageAccount.ts); this tells the user, and when they go on the page loads
// again, showing the account signed in now (or the sign-in page). Until then an
// open dialog keeps what was typed in it.
import { useSyncExternalStore } from 'react';
import { backendClient, SESSION_STORAGE_KEY } from '../data/backendClient';
import { accountChange, accountName, checkSignIn, onAccountChange, SIGNED_OUT_TEXT } from '../data/pageAccount';
import { Button, ShellNotice } from '../kit';

/** Compares again whenever another tab may have changed the sign-in, and when the user comes back. */
function subscribe(listener: () => void): () => void {
  const stop = onAccountChange(listener);
  const check = () => void checkSignIn();
  // The library announces its sign-ins and sign-outs to the other tabs; the browser
  // tells each tab of a change to the stored sign-in, which may land after that news.
  const { data } = backendClient.auth.onAuthStateChange(check);
  const onStorage = (event: StorageEvent) => {
    if (event.key === SESSION_STORAGE_KEY || event.key === null) check();
  };
  window.addEventListener('storage', onStorage);
  window.addEventListener('focus', check);
  document.addEventListener('visibilitychange', check);
  check();
  return () => {
    stop();
    data.subscription.unsubscribe();
    window.removeEventListener('storage', onStorage);
    window.removeEventListener('focus', check);
    document.removeEventListener('visibilitychange', check);
  };
}

export function AccountChangedNotice() {
  const change = useSyncExternalStore(subscribe, accountChange);
  if (!change) return null;
  const now = change.kind === 'other' ? accountName(change.now) : null;
  return (
    <ShellNotice
      role="alert"
      data={{ 'data-account-changed': change.kind }}
      action={
        <Button onClick={() => window.location.reload()} className="shrink-0 px-3 py-1.5 whitespace-nowrap">
          {now === null ? 'Sign in' : `Continue as ${now}`}
        </Button>
      }
    >
      {now === null ? SIGNED_OUT_TEXT : `Another tab signed in as ${now}.`} This page shows {accountName(change.shown)}
      {"'s"} data and saves nothing more for it; what you typed stays here until you go on.
    </ShellNotice>
  );
}
