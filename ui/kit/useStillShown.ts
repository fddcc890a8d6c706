// Whether the component that asks is still shown. Work that goes on after an await
// (a save, then its success label and the close) asks it first: a dialog closed
// meanwhile, and perhaps opened anew, is no longer that work's to change or close.
import { useCallback, useEffect, useRef } from 'react';

export function useStillShown(): () => boolean {
  const shown = useRef(false);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);
  return useCallback(() => shown.current, []);
}
