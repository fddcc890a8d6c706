// The desktop program's sync panel: the number of changes waiting, the Sync
// button that pushes them, and the outcome of the last push.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { AlertTriangle, CheckCircle2, RefreshCw } from 'lucide-react';
import { useState } from 'react';
import { accountKeys, isDesktopApp, signedInUserQuery, syncPendingQuery } from '../data';
import { Button } from '../kit';
import { pushToSupabase, type PushResult } from './sync';

type Outcome = { kind: 'idle' } | { kind: 'success'; result: PushResult } | { kind: 'error'; message: string };

export function pendingText(count: number): string {
  if (count === 0) return 'No pending changes.';
  return `${count} pending ${count === 1 ? 'change.' : 'changes.'}`;
}

export function completeText(result: PushResult): string {
  return `Sync complete${result.failed > 0 ? `, ${result.failed} failed` : ''}.`;
}

/** A push that ended before its last change: why, and how many changes were left. */
export function stoppedText(result: PushResult & { stopped: string }): string {
  const left = result.failed === 1 ? '1 change was' : `${result.failed} changes were`;
  return `Sync stopped, ${left} not sent. ${result.stopped}`;
}

export function SyncPanel({ className = '' }: { className?: string }) {
  if (!isDesktopApp()) return null;
  return <DesktopSyncPanel className={className} />;
}

function DesktopSyncPanel({ className }: { className: string }) {
  const queryClient = useQueryClient();
  const { data: user } = useQuery(signedInUserQuery());
  const userId = user?.id ?? '';
  const pending = useQuery(syncPendingQuery(userId));
  const count = pending.data ?? 0;
  const [running, setRunning] = useState(false);
  const [outcome, setOutcome] = useState<Outcome>({ kind: 'idle' });

  const sync = async () => {
    setOutcome({ kind: 'idle' });
    setRunning(true);
    try {
      const result = await pushToSupabase(userId);
      setOutcome({ kind: 'success', result });
    } catch (failure) {
      setOutcome({ kind: 'error', message: failure instanceof Error && failure.message ? failure.message : 'Sync failed.' });
    } finally {
      setRunning(false);
    }
    // Entries are marked one by one as the backend takes them, so a failed push may have sent some too.
    await queryClient.invalidateQueries({ queryKey: accountKeys.syncPending(userId) });
  };

  return (
    <div className={`flex flex-col gap-3 ${className}`} data-sync-panel="">
      <div className="flex items-center gap-3">
        <Button onClick={() => void sync()} disabled={running || count === 0} className="flex items-center gap-2">
          <RefreshCw size={16} className={running ? 'animate-spin' : ''} aria-hidden="true" />
          {running ? 'Syncing...' : 'Sync'}
        </Button>
        <span className="text-sm text-foreground/50">{pendingText(count)}</span>
      </div>
      {outcome.kind === 'success' && (
        <div className="flex flex-col gap-1 text-sm">
          {outcome.result.stopped === null ? (
            <p className="flex items-center gap-2">
              <CheckCircle2 size={16} className="text-green-500" aria-hidden="true" />
              {completeText(outcome.result)}
            </p>
          ) : (
            <p className="flex items-center gap-2 text-red-500" data-sync-stopped="">
              <AlertTriangle size={16} className="shrink-0" aria-hidden="true" />
              {stoppedText({ ...outcome.result, stopped: outcome.result.stopped })}
            </p>
          )}
          {outcome.result.errors.slice(0, 3).map((e, i) => (
            <p key={i} className="text-red-500" data-push-failure="">
              {`${e.op} ${e.table}:${e.recordId.slice(0, 8)} - ${e.message}`}
            </p>
          ))}
        </div>
      )}
      {outcome.kind === 'error' && (
        <p className="flex items-center gap-2 text-sm text-red-500">
          <AlertTriangle size={16} aria-hidden="true" />
          {outcome.message}
        </p>
      )}
    </div>
  );
}
