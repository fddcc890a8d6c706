// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppearanceProviders } from './AppearanceProviders';
import { useFont } from './font';
import { FontPicker } from './FontPicker';
import { usePalette } from './palette';
import { PalettePicker } from './PalettePicker';
import { useTheme } from './theme';
import { ThemeSwitcher } from './ThemeSwitcher';

// A system colour scheme the test can switch, as the operating system would.
function fakeSystemScheme(initiallyDark: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    matches: initiallyDark,
    media: '(prefers-color-scheme: dark)',
    addEventListener: (_: string, listener: () => void) => listeners.add(listener),
    removeEventListener: (_: string, listener: () => void) => listeners.delete(listener),
  };
  window.matchMedia = vi.fn(() => query as unknown as MediaQueryList);
  return {
    set(dark: boolean) {
      query.matches = dark;
      act(() => listeners.forEach((listener) => listener()));
    },
  };
}

function Probe() {
  const { theme, isDark, setTheme } = useTheme();
  const { palette, setPalette } = usePalette();
  const { font, setFont } = useFont();
  return (
    <div>
      <output data-testid="state">{JSON.stringify({ theme, isDark, palette, font })}</output>
      <button type="button" onClick={() => setTheme('dark')}>dark</button>
      <button type="button" onClick={() => setTheme('light')}>light</button>
      <button type="button" onClick={() => setTheme('sepia')}>sepia</button>
      <button type="button" onClick={() => setPalette('no-such-palette')}>bad palette</button>
      <button type="button" onClick={() => setFont('Comic')}>bad font</button>
    </div>
  );
}

function renderAppearance() {
  render(
    <AppearanceProviders>
      <Probe />
      <ThemeSwitcher />
      <PalettePicker />
      <FontPicker />
    </AppearanceProviders>,
  );
}

const state = () => JSON.parse(screen.getByTestId('state').textContent ?? '{}') as { theme: string; isDark: boolean; palette: string; font: string };
const rootVar = (name: string) => document.documentElement.style.getPropertyValue(name);
const rootIsDark = () => document.documentElement.classList.contains('dark');

beforeEach(() => {
  localStorage.clear();
  document.documentElement.className = '';
  document.documentElement.removeAttribute('style');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('appearance read from storage', () => {
  it.each([
    { stored: {}, systemDark: false, expect: { theme: 'system', isDark: false, palette: 'default', font: 'Poppins' }, background: '#e6e6e6', fontCss: '"Poppins", sans-serif' },
    { stored: {}, systemDark: true, expect: { theme: 'system', isDark: true, palette: 'default', font: 'Poppins' }, background: '#1a1a1a', fontCss: '"Poppins", sans-serif' },
    {
      stored: { 'vantrel-theme': 'dark', 'vantrel-palette': 'mocha-latte', 'vantrel-font': 'JetBrains Mono' },
      systemDark: false,
      expect: { theme: 'dark', isDark: true, palette: 'mocha-latte', font: 'JetBrains Mono' },
      background: '#1e1e2e',
      fontCss: '"JetBrains Mono Variable", monospace',
    },
    {
      stored: { 'vantrel-theme': 'Dark', 'vantrel-palette': 'Ocean', 'vantrel-font': 'poppins' },
      systemDark: true,
      expect: { theme: 'system', isDark: true, palette: 'default', font: 'Poppins' },
      background: '#1a1a1a',
      fontCss: '"Poppins", sans-serif',
    },
  ])('$stored with the system dark: $systemDark', ({ stored, systemDark, expect: expected, background, fontCss }) => {
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    fakeSystemScheme(systemDark);
    renderAppearance();
    expect(state()).toEqual(expected);
    expect(rootIsDark()).toBe(expected.isDark);
    expect(rootVar('--background')).toBe(background);
    expect(rootVar('--app-font')).toBe(fontCss);
    // Unknown stored texts stay until the user chooses again.
    for (const [key, value] of Object.entries(stored)) expect(localStorage.getItem(key)).toBe(value);
  });

  it('falls back to the defaults when storage throws, and keeps working', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('blocked', 'SecurityError');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('blocked', 'SecurityError');
    });
    fakeSystemScheme(false);
    renderAppearance();
    expect(state()).toEqual({ theme: 'system', isDark: false, palette: 'default', font: 'Poppins' });
    fireEvent.click(screen.getByRole('button', { name: 'dark' }));
    expect(state().isDark).toBe(true);
    expect(rootVar('--background')).toBe('#1a1a1a');
  });
});

describe('changing the appearance', () => {
  it('recolours with the palette and theme, follows the system live, and remembers the choices', () => {
    const system = fakeSystemScheme(false);
    renderAppearance();

    fireEvent.click(screen.getByRole('button', { name: /Mocha Latte/ }));
    expect(localStorage.getItem('vantrel-palette')).toBe('mocha-latte');
    expect([rootVar('--accent'), rootVar('--accent-foreground')]).toEqual(['#8839ef', '#df8e1d']);

    system.set(true);
    expect(rootIsDark()).toBe(true);
    expect([rootVar('--accent'), rootVar('--accent-foreground')]).toEqual(['#cba6f7', '#f9e2af']);
    // The palette picker shows the dark sets while dark.
    const nordic = screen.getByRole('button', { name: /Nordic Slate/ });
    expect([...nordic.querySelectorAll('[data-swatch]')].map((s) => s.getAttribute('data-swatch'))).toEqual(['#2e3440', '#d8dee9', '#88c0d0', '#8fbcbb']);

    fireEvent.click(screen.getByRole('button', { name: 'Light' }));
    expect(localStorage.getItem('vantrel-theme')).toBe('light');
    expect(rootIsDark()).toBe(false);
    system.set(true);
    expect(rootIsDark()).toBe(false);
    expect(rootVar('--accent')).toBe('#8839ef');

    // A theme value that is none of the three is stored and follows the system.
    fireEvent.click(screen.getByRole('button', { name: 'sepia' }));
    expect(localStorage.getItem('vantrel-theme')).toBe('sepia');
    expect(state()).toMatchObject({ theme: 'sepia', isDark: true });

    fireEvent.click(screen.getByRole('button', { name: /Space Grotesk/ }));
    expect(rootVar('--app-font')).toBe('"Space Grotesk Variable", sans-serif');
    expect(screen.getByRole('button', { name: /Space Grotesk/ }).getAttribute('aria-pressed')).toBe('true');
  });

  it('ignores an unknown palette, and keeps the font for an unknown label while reporting it', () => {
    fakeSystemScheme(false);
    renderAppearance();
    fireEvent.click(screen.getByRole('button', { name: /Forest/ }));
    fireEvent.click(screen.getByRole('button', { name: 'bad palette' }));
    expect(state().palette).toBe('forest');
    expect(localStorage.getItem('vantrel-palette')).toBe('forest');

    fireEvent.click(screen.getByRole('button', { name: /^Inter/ }));
    fireEvent.click(screen.getByRole('button', { name: 'bad font' }));
    expect(state().font).toBe('Comic');
    expect(localStorage.getItem('vantrel-font')).toBe('Comic');
    expect(rootVar('--app-font')).toBe('"Inter Variable", sans-serif');
    expect(screen.queryAllByRole('button', { pressed: true }).map((b) => b.textContent)).not.toContain('InterThe quick brown fox');
  });

  it.each([
    ['useTheme', useTheme, 'useTheme must be used within a ThemeProvider'],
    ['usePalette', usePalette, 'usePalette must be used within a PaletteProvider'],
    ['useFont', useFont, 'useFont must be used within a FontProvider'],
  ])('%s outside its provider fails with its message', (_, hook, message) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    function Outside() {
      hook();
      return null;
    }
    expect(() => render(<Outside />)).toThrow(message);
  });
});
