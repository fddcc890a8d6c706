import { FloatingPortal } from '@floating-ui/react';
import { Volume2 } from 'lucide-react';
import { useHoverPanel } from '../kit/useHoverPanel';
import { speakWord } from './speakWord';

export function BrandWord() {
  const card = useHoverPanel({ placement: 'right-start', gap: 12, inset: 12, openDelay: 600, closeDelay: 200 });
  return (
    <>
      <span ref={card.refs.setReference} className="vantrel-easter-glow cursor-default text-xl font-bold text-accent-foreground" {...card.getReferenceProps()}>
        Vantrel
      </span>
      {card.open && (
        <FloatingPortal>
          <div
            ref={card.refs.setFloating}
            style={card.floatingStyles}
            className="z-[70] w-[340px] rounded-2xl border border-white/10 bg-[#1e1e1e] p-5 text-white shadow-2xl select-none"
            {...card.getFloatingProps()}
          >
            <p className="text-xs font-semibold tracking-wider text-white/50 uppercase">Dictionary</p>
            <p className="mt-0.5 text-[11px] text-white/40">From the Vantrel house dictionary</p>
            <div className="mt-4 flex items-center gap-3">
              <button
                type="button"
                aria-label="Pronounce vantrel"
                onClick={() => speakWord('vantrel')}
                className="flex h-9 w-9 items-center justify-center rounded-full bg-blue-500/20 text-blue-400 hover:bg-blue-500/30"
              >
                <Volume2 size={16} aria-hidden="true" />
              </button>
              <div>
                <p className="text-[22px] leading-tight font-semibold">vantrel</p>
                <p className="text-sm text-white/60">/ˈvan·trəl/</p>
              </div>
            </div>
            <div className="mt-3 flex items-center gap-2 text-sm text-white/70">
              <span className="italic">adjective</span>
              <span className="rounded bg-white/10 px-1.5 py-0.5 text-[10px] tracking-wide uppercase">Dated</span>
              <span aria-hidden="true">•</span>
              <span className="rounded bg-white/10 px-1.5 py-0.5 text-[10px] tracking-wide uppercase">Medicine</span>
            </div>
            <p className="mt-3 text-sm leading-relaxed text-white/80">
              Of a day: set in order before it begins, each task given its hour, so that the work ahead is seen whole and nothing is forgotten.
            </p>
          </div>
        </FloatingPortal>
      )}
    </>
  );
}
