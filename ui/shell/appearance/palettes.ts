export interface PaletteColors {
  background: string;
  foreground: string;
  accent: string;
  accentForeground: string;
}

export interface ThemePalette {
  id: string;
  label: string;
  light: PaletteColors;
  dark: PaletteColors;
}

function colors(background: string, foreground: string, accent: string, accentForeground: string): PaletteColors {
  return { background, foreground, accent, accentForeground };
}

export const THEME_PALETTES: readonly ThemePalette[] = [
  { id: 'default', label: 'Default', light: colors('#e6e6e6', '#2c2c2c', '#525252', '#737373'), dark: colors('#1a1a1a', '#c4c4c4', '#a3a3a3', '#d4d4d4') },
  { id: 'ocean', label: 'Ocean', light: colors('#f0f4f8', '#1a2332', '#0070f3', '#0055b8'), dark: colors('#0b1221', '#e2e8f0', '#38bdf8', '#0ea5e9') },
  { id: 'sunset', label: 'Sunset', light: colors('#fdf6f0', '#2d1f14', '#e8590c', '#c2410c'), dark: colors('#18120d', '#f5e6d8', '#fb923c', '#f97316') },
  { id: 'rose', label: 'Rose', light: colors('#fdf2f4', '#2d1219', '#e11d48', '#be123c'), dark: colors('#160b10', '#f5e1e7', '#fb7185', '#f43f5e') },
  { id: 'forest', label: 'Forest', light: colors('#f0f5f0', '#1a2e1a', '#16a34a', '#15803d'), dark: colors('#0c130e', '#dceadf', '#4ade80', '#22c55e') },
  { id: 'lavender', label: 'Lavender', light: colors('#f5f0fa', '#1f1529', '#7c3aed', '#6d28d9'), dark: colors('#110d18', '#e8e0f0', '#a78bfa', '#8b5cf6') },
  { id: 'warm-paper', label: 'Warm Paper', light: colors('#f1ede4', '#3a3530', '#c2410c', '#b45309'), dark: colors('#1f1c18', '#d6cfc2', '#f59e0b', '#d97706') },
  { id: 'nordic-slate', label: 'Nordic Slate', light: colors('#e6e9ee', '#2e3440', '#5e81ac', '#81a1c1'), dark: colors('#2e3440', '#d8dee9', '#88c0d0', '#8fbcbb') },
  { id: 'mocha-latte', label: 'Mocha Latte', light: colors('#eff1f5', '#4c4f69', '#8839ef', '#df8e1d'), dark: colors('#1e1e2e', '#cdd6f4', '#cba6f7', '#f9e2af') },
  { id: 'sage-studio', label: 'Sage Studio', light: colors('#ebede5', '#2f3a32', '#4d7c5c', '#6b8e75'), dark: colors('#1e2421', '#c5cdc1', '#86b094', '#6b9a7a') },
  { id: 'steel-blue', label: 'Steel Blue', light: colors('#e2e6ea', '#1f2933', '#3d5a80', '#4a6584'), dark: colors('#1f242b', '#c1c8d0', '#98c1d9', '#6f8caf') },
  { id: 'warm-charcoal', label: 'Warm Charcoal', light: colors('#ebe8e4', '#2b2926', '#6b5d54', '#877a70'), dark: colors('#232120', '#c9c5bf', '#a8988a', '#877a70') },
  { id: 'onyx', label: 'Onyx', light: colors('#e8eaec', '#25292e', '#0891b2', '#0e7490'), dark: colors('#181b1f', '#b8bdc4', '#22d3ee', '#06b6d4') },
  { id: 'carbon', label: 'Carbon', light: colors('#dde1e6', '#21272a', '#0f62fe', '#0043ce'), dark: colors('#161a1d', '#c1c7cd', '#4589ff', '#78a9ff') },
];

export const DEFAULT_PALETTE_ID = 'default';

export function findPalette(id: string | null | undefined): ThemePalette | undefined {
  return THEME_PALETTES.find((palette) => palette.id === id);
}
