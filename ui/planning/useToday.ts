// Today's Day key ("YYYY-MM-DD") that follows the clock: a page left open over
// midnight turns to the new day at the next local midnight, and the day is read
// anew whenever the window is shown or focused again (timers may not run while the
// computer sleeps).
import dayjs from 'dayjs';
import { useSyncExternalStore } from 'react';

const todayKey = () => dayjs().format('YYYY-MM-DD');

function subscribe(onChange: () => void): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const untilMidnight = () => {
    const now = new Date();
    // Local midnight of the next day (its first instant where a clock change skips it).
    const next = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1);
    return Math.max(next.getTime() - now.getTime(), 0);
  };
  const schedule = () => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      onChange();
      schedule();
    }, untilMidnight());
  };
  const recheck = () => {
    if (document.visibilityState === 'hidden') return;
    onChange();
    schedule();
  };
  schedule();
  document.addEventListener('visibilitychange', recheck);
  window.addEventListener('focus', recheck);
  return () => {
    clearTimeout(timer);
    document.removeEventListener('visibilitychange', recheck);
    window.removeEventListener('focus', recheck);
  };
}

/** Today's Day key; the component renders again when the day changes. */
export function useToday(): string {
  return useSyncExternalStore(subscribe, todayKey);
}
