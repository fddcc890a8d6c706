// Placement shared by every floating panel of the interface: a preferred side
// with a gap, the opposite or a side across when it does not fit, shifted to
// stay inside the window, and kept in place on scroll and resize.
import { autoUpdate, flip, offset, shift, useFloating, type Placement } from '@floating-ui/react';
import { useEffect, useRef } from 'react';

export interface FloatingPanelOptions {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  placement: Placement;
  /** Distance from the trigger, in px. */
  gap: number;
  /** Least distance from the window's edges, in px. */
  inset: number;
}

export function useFloatingPanel({ open, onOpenChange, placement, gap, inset }: FloatingPanelOptions) {
  return useFloating({
    open,
    onOpenChange,
    placement,
    whileElementsMounted: autoUpdate,
    middleware: [offset(gap), flip({ fallbackAxisSideDirection: 'end', padding: inset }), shift({ padding: inset })],
  });
}

/**
 * Escape closes an open floating panel and goes no further: a dialog around the
 * panel (which listens on the window) stays open until the next press.
 */
export function useEscapeCloses(open: boolean, close: () => void): void {
  const closeRef = useRef(close);
  closeRef.current = close;
  useEffect(() => {
    if (!open) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.stopPropagation();
      closeRef.current();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [open]);
}
