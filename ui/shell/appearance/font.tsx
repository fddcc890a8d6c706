import { createContext, useCallback, useContext, useLayoutEffect, useMemo, useState, type ReactNode } from 'react';
import { DEFAULT_FONT_LABEL, findFont } from './fonts';
import { readStored, writeStored } from './storage';

export const FONT_STORAGE_KEY = 'vantrel-font';

export interface FontContextValue {
  font: string;
  setFont: (label: string) => void;
}

const FontContext = createContext<FontContextValue | null>(null);

function readStoredFont(): string {
  const stored = readStored(FONT_STORAGE_KEY);
  return findFont(stored) ? (stored as string) : DEFAULT_FONT_LABEL;
}

export function FontProvider({ children }: { children: ReactNode }) {
  const [font, setFontState] = useState(readStoredFont);

  useLayoutEffect(() => {
    const chosen = findFont(font);
    if (chosen) document.documentElement.style.setProperty('--app-font', chosen.css);
  }, [font]);

  const setFont = useCallback((label: string) => {
    setFontState(label);
    writeStored(FONT_STORAGE_KEY, label);
  }, []);

  const value = useMemo(() => ({ font, setFont }), [font, setFont]);
  return <FontContext.Provider value={value}>{children}</FontContext.Provider>;
}

export function useFont(): FontContextValue {
  const value = useContext(FontContext);
  if (!value) throw new Error('useFont must be used within a FontProvider');
  return value;
}
