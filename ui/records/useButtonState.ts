// The submit button's state of a record form: LOADING while the write runs, then
// SUCCESS or ERROR for a fixed time before DEFAULT again.
import { useCallback, useEffect, useRef, useState } from 'react';
import { BUTTON_STATE, type ButtonState } from '../kit';

export function useButtonState() {
  const [state, setState] = useState<ButtonState>(BUTTON_STATE.DEFAULT);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  const loading = useCallback(() => {
    clearTimeout(timer.current);
    setState(BUTTON_STATE.LOADING);
  }, []);

  /** Shows `shown` for `ms`, then DEFAULT, then runs `after`. */
  const hold = useCallback((shown: ButtonState, ms: number, after?: () => void) => {
    clearTimeout(timer.current);
    setState(shown);
    timer.current = setTimeout(() => {
      setState(BUTTON_STATE.DEFAULT);
      after?.();
    }, ms);
  }, []);

  return { state, loading, hold };
}

export const SUCCESS_MS = 1000;
export const ERROR_MS = 2000;
