// A status button's state with timed returns (an error label for two seconds,
// then the default text), whose timers end with the component.
import { useCallback, useEffect, useRef, useState } from 'react';
import { BUTTON_STATE, type ButtonState } from '../kit';

export function useButtonState() {
  const [state, setState] = useState<ButtonState>(BUTTON_STATE.DEFAULT);
  const timers = useRef<number[]>([]);
  useEffect(
    () => () => {
      for (const id of timers.current) window.clearTimeout(id);
    },
    [],
  );
  /** Runs `then` after `ms` unless the component has gone. */
  const later = useCallback((ms: number, then: () => void) => {
    timers.current.push(window.setTimeout(then, ms));
  }, []);
  /** Shows `shown` for `ms`, then the default state (and `then`, when given). */
  const flash = useCallback(
    (shown: ButtonState, ms: number, then?: () => void) => {
      setState(shown);
      later(ms, () => {
        setState(BUTTON_STATE.DEFAULT);
        then?.();
      });
    },
    [later],
  );
  return { state, setState, flash, later };
}
