// Today's Day key ("YYYY-MM-DD") that follows the wall clock: a page left open over
// midnight turns to the new day at the next local midnight, and the day is read
// anew whenever the window is shown or focused again, and once a minute. Timers count
// only the time the computer is awake: after a sleep the midnight timer fires late by
// the time slept, and a window that kept its focus gets no event, so the minute's
// look is what turns the day then.
import dayjs from 'dayjs';
import { useSyncExternalStore } from 'react';

/** How often the day is read again besides the midnight timer. */
const DAY_RECHECK_MS = 60_000;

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
  // Re-arming the midnight timer each minute also keeps it on time after a sleep
  // that ended before midnight.
  const minutely = setInterval(() => {
    onChange();
    schedule();
  }, DAY_RECHECK_MS);
  document.addEventListener('visibilitychange', recheck);
  window.addEventListener('focus', recheck);
  return () => {
    clearTimeout(timer);
    clearInterval(minutely);
    document.removeEventListener('visibilitychange', recheck);
    window.removeEventListener('focus', recheck);
  };
}

/** Today's Day key; the component renders again when the day changes. */
export function useToday(): string {
  return useSyncExternalStore(subscribe, todayKey);
}
