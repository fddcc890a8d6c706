// A status button's state that falls back to DEFAULT a fixed time after a result.
import { useEffect, useRef, useState } from 'react';
import { BUTTON_STATE, type ButtonState } from '../kit/StatusButton';

export function useButtonState() {
  const [state, setState] = useState<ButtonState>(BUTTON_STATE.DEFAULT);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  /** Shows `shown`, then DEFAULT after `ms`, then runs `after`. */
  const showFor = (shown: ButtonState, ms: number, after?: () => void) => {
    clearTimeout(timer.current);
    setState(shown);
    timer.current = setTimeout(() => {
      setState(BUTTON_STATE.DEFAULT);
      after?.();
    }, ms);
  };
  return { state, setState, showFor };
}
