// At the start of the desktop program: the pull a sign-in still owes (one that
// failed or was cut) runs again, with a line saying so, and a failure stays
// told until dismissed.
import { useQuery } from '@tanstack/react-query';
import { CircleAlert, LoaderCircle, X } from 'lucide-react';
import { useEffect } from 'react';
import { isDesktopApp, signedInUserQuery } from '../data';
import { dismissOwedPull, pullUnfinishedText, startOwedPull, useOwedPull } from './pullUnfinished';

export function OwedPullNotice() {
  if (!isDesktopApp()) return null;
  return <DesktopOwedPullNotice />;
}

function DesktopOwedPullNotice() {
  const { data: user } = useQuery(signedInUserQuery());
  const userId = user?.id;
  useEffect(() => {
    if (userId) startOwedPull(userId);
  }, [userId]);
  const pull = useOwedPull();
  if (pull.kind === 'idle') return null;
  const frame =
    'fixed bottom-4 left-1/2 z-[70] flex max-w-[calc(100vw-2rem)] -translate-x-1/2 items-center gap-3 rounded-xl border bg-background py-2 pr-2 pl-4 text-sm text-foreground shadow-xl';
  if (pull.kind === 'running') {
    return (
      <div role="status" className={`${frame} border-foreground/20 pr-4`} data-owed-pull="running">
        <LoaderCircle size={18} aria-hidden="true" className="shrink-0 animate-spin" />
        <span>Fetching the rest of your data from the cloud...</span>
      </div>
    );
  }
  return (
    <div role="alert" className={`${frame} border-red-500/50`} data-owed-pull="failed">
      <CircleAlert size={18} aria-hidden="true" className="shrink-0 text-red-500" />
      <span>{pullUnfinishedText(pull.message)}</span>
      <button
        type="button"
        aria-label="Dismiss"
        onClick={dismissOwedPull}
        className="rounded-md p-1 text-foreground/60 transition-colors hover:bg-accent-foreground/10 hover:text-foreground"
      >
        <X size={16} aria-hidden="true" />
      </button>
    </div>
  );
}
