import { X } from 'lucide-react';
import { useEffect, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';

export interface ModalProps {
  children?: ReactNode;
  open?: boolean;
  onClose: () => void;
}

export function Modal({ children, open = false, onClose }: ModalProps) {
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;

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
    <div role="dialog" aria-modal="true" className="fixed inset-0 z-50 flex items-center justify-center p-4">
      <div data-backdrop="" className="absolute inset-0 bg-black/40 backdrop-blur-sm" onClick={() => onCloseRef.current()} />
      <div className="relative w-full max-w-lg rounded-lg border border-foreground/10 bg-background shadow-xl" onClick={(event) => event.stopPropagation()}>
        <button
          type="button"
          aria-label="Close"
          onClick={() => onCloseRef.current()}
          className="absolute top-2 right-2 rounded-md p-1 transition-colors hover:bg-accent-foreground hover:text-background"
        >
          <X size={20} aria-hidden="true" />
        </button>
        {children}
      </div>
    </div>,
    document.body,
  );
}
