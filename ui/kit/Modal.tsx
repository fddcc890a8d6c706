// The modal dialog every form of the interface opens. While open it holds the
// keyboard focus: it takes the focus when it opens (its first control: a form's
// first field, or the close mark when it has no other), keeps Tab and Shift+Tab
// among its own controls, and gives the focus back to the control that had it
// (the one that opened the dialog) when it closes.
import { FloatingFocusManager, useFloating } from '@floating-ui/react';
import { X } from 'lucide-react';
import { useEffect, useRef, type KeyboardEvent as ReactKeyboardEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { tabbable } from 'tabbable';

export interface ModalProps {
  children?: ReactNode;
  open?: boolean;
  onClose: () => void;
}

/**
 * Tab on the dialog's last control goes to its first, Shift+Tab on its first to its
 * last, at once. (The focus manager's own guards do this a frame later, which lets
 * a second Tab pressed within that frame leave the dialog.)
 */
function wrapTab(event: ReactKeyboardEvent<HTMLElement>) {
  if (event.key !== 'Tab' || event.defaultPrevented) return;
  const controls = tabbable(event.currentTarget);
  const first = controls[0];
  const last = controls[controls.length - 1];
  if (!first || !last) return;
  const to = event.shiftKey ? (event.target === first ? last : null) : event.target === last ? first : null;
  if (!to) return;
  event.preventDefault();
  to.focus();
}

export function Modal({ children, open = false, onClose }: ModalProps) {
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;
  const { refs, context } = useFloating({
    open,
    onOpenChange: (next) => {
      if (!next) onCloseRef.current();
    },
  });

  useEffect(() => {
    if (!open) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onCloseRef.current();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [open]);

  if (!open) return null;
  return createPortal(
    // The covering element scrolls: a panel taller than the window starts at its top
    // and scrolls inside the dialog, its title, close mark and buttons all in reach.
    // The layer within grows with the panel, so the backdrop lies under all of it.
    <div role="dialog" aria-modal="true" className="fixed inset-0 z-50 overflow-y-auto">
      <div className="relative flex min-h-full p-4">
        <div data-backdrop="" className="absolute inset-0 bg-black/40 backdrop-blur-sm" onClick={() => onCloseRef.current()} />
        <FloatingFocusManager context={context} modal initialFocus={0} returnFocus>
          <div
            ref={refs.setFloating}
            // Auto margins centre the panel while it fits and let it start at the top when it does not.
            className="relative m-auto w-full max-w-lg rounded-lg border border-foreground/10 bg-background shadow-xl"
            onClick={(event) => event.stopPropagation()}
            onKeyDown={wrapTab}
          >
            {children}
            {/* Drawn at the top right corner, but last in the Tab order, so that the
                dialog's own content takes the focus first. */}
            <button
              type="button"
              aria-label="Close"
              onClick={() => onCloseRef.current()}
              className="absolute top-2 right-2 rounded-md p-1 transition-colors hover:bg-accent-foreground hover:text-background"
            >
              <X size={20} aria-hidden="true" />
            </button>
          </div>
        </FloatingFocusManager>
      </div>
    </div>,
    document.body,
  );
}
