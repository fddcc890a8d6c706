import { createContext, useCallback, useContext, useLayoutEffect, useMemo, useState, type ReactNode } from 'react';
import { DEFAULT_PALETTE_ID, findPalette } from './palettes';
import { readStored, writeStored } from './storage';
import { useTheme } from './theme';

export const PALETTE_STORAGE_KEY = 'vantrel-palette';

export interface PaletteContextValue {
  palette: string;
  setPalette: (id: string) => void;
}

const PaletteContext = createContext<PaletteContextValue | null>(null);

function readStoredPalette(): string {
  const stored = readStored(PALETTE_STORAGE_KEY);
  return findPalette(stored) ? (stored as string) : DEFAULT_PALETTE_ID;
}

export function PaletteProvider({ children }: { children: ReactNode }) {
  const { isDark } = useTheme();
  const [palette, setPaletteState] = useState(readStoredPalette);

  useLayoutEffect(() => {
    const chosen = findPalette(palette);
    if (!chosen) return;
    const set = isDark ? chosen.dark : chosen.light;
    const style = document.documentElement.style;
    style.setProperty('--background', set.background);
    style.setProperty('--foreground', set.foreground);
    style.setProperty('--accent', set.accent);
    style.setProperty('--accent-foreground', set.accentForeground);
  }, [palette, isDark]);

  const setPalette = useCallback((id: string) => {
    if (!findPalette(id)) return;
    setPaletteState(id);
    writeStored(PALETTE_STORAGE_KEY, id);
  }, []);

  const value = useMemo(() => ({ palette, setPalette }), [palette, setPalette]);
  return <PaletteContext.Provider value={value}>{children}</PaletteContext.Provider>;
}

export function usePalette(): PaletteContextValue {
  const value = useContext(PaletteContext);
  if (!value) throw new Error('usePalette must be used within a PaletteProvider');
  return value;
}
