import { FloatingPortal, type Placement } from '@floating-ui/react';
import type { ReactNode } from 'react';
import { useHoverPanel } from './useHoverPanel';

export interface HoverCardProps {
  children: ReactNode;
  content: ReactNode;
  placement?: Placement;
  openDelay?: number;
  closeDelay?: number;
}

export function HoverCard({ children, content, placement = 'right-start', openDelay = 300, closeDelay = 100 }: HoverCardProps) {
  const panel = useHoverPanel({ placement, gap: 8, inset: 8, openDelay, closeDelay });
  return (
    <>
      <span ref={panel.refs.setReference} className="inline-block" {...panel.getReferenceProps()}>
        {children}
      </span>
      {panel.open && (
        <FloatingPortal>
          <div
            ref={panel.refs.setFloating}
            style={panel.floatingStyles}
            className="z-[60] min-w-[200px] rounded-xl border-2 border-foreground/10 bg-background p-5 shadow-xl"
            {...panel.getFloatingProps()}
          >
            {content}
          </div>
        </FloatingPortal>
      )}
    </>
  );
}
