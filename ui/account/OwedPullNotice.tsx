// At the start of the desktop program: the pull a sign-in still owes (one that
// failed or was cut) runs again, with a line saying so, and a failure stays
// told until dismissed.
import { useQuery } from '@tanstack/react-query';
import { LoaderCircle } from 'lucide-react';
import { useEffect } from 'react';
import { isDesktopApp, signedInUserQuery } from '../data';
import { ShellNotice } from '../kit';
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
  if (pull.kind === 'running') {
    return (
      <ShellNotice
        role="status"
        data={{ 'data-owed-pull': 'running' }}
        icon={<LoaderCircle size={18} aria-hidden="true" className="shrink-0 animate-spin" />}
      >
        Fetching the rest of your data from the cloud...
      </ShellNotice>
    );
  }
  return (
    <ShellNotice role="alert" data={{ 'data-owed-pull': 'failed' }} onDismiss={dismissOwedPull}>
      {pullUnfinishedText(pull.message)}
    </ShellNotice>
  );
}
