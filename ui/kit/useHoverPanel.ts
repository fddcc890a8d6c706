// A floating card that opens while the pointer rests on its trigger: open after
// a delay, close after a shorter one unless the pointer moves onto the card,
// close at once on Escape or a press outside both.
import { useDismiss, useHover, useInteractions, useRole, type Placement } from '@floating-ui/react';
import { useState } from 'react';
import { useEscapeCloses, useFloatingPanel } from './floating';

export interface HoverPanelOptions {
  placement: Placement;
  gap: number;
  inset: number;
  openDelay: number;
  closeDelay: number;
}

export function useHoverPanel({ placement, gap, inset, openDelay, closeDelay }: HoverPanelOptions) {
  const [open, setOpen] = useState(false);
  const floating = useFloatingPanel({ open, onOpenChange: setOpen, placement, gap, inset });
  const hover = useHover(floating.context, { move: false, delay: { open: openDelay, close: closeDelay } });
  const dismiss = useDismiss(floating.context, { escapeKey: false });
  const role = useRole(floating.context, { role: 'tooltip' });
  const interactions = useInteractions([hover, dismiss, role]);
  useEscapeCloses(open, () => setOpen(false));
  return { open, setOpen, ...floating, ...interactions };
}
