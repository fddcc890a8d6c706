export interface FontOption {
  label: string;
  /** The font stack written into --app-font. */
  css: string;
}

export const FONT_OPTIONS: readonly FontOption[] = [
  { label: 'Inter', css: '"Inter Variable", sans-serif' },
  { label: 'Poppins', css: '"Poppins", sans-serif' },
  { label: 'DM Sans', css: '"DM Sans Variable", sans-serif' },
  { label: 'Space Grotesk', css: '"Space Grotesk Variable", sans-serif' },
  { label: 'JetBrains Mono', css: '"JetBrains Mono Variable", monospace' },
];

export const DEFAULT_FONT_LABEL = 'Poppins';

export function findFont(label: string | null | undefined): FontOption | undefined {
  return FONT_OPTIONS.find((font) => font.label === label);
}
