import type { ReactNode } from 'react';
import { FontProvider } from './font';
import { PaletteProvider } from './palette';
import { ThemeProvider } from './theme';

/** Theme outermost (the palette reads its dark flag), then palette, then font. */
export function AppearanceProviders({ children }: { children: ReactNode }) {
  return (
    <ThemeProvider>
      <PaletteProvider>
        <FontProvider>{children}</FontProvider>
      </PaletteProvider>
    </ThemeProvider>
  );
}
