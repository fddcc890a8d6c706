// Record colours come from any writer (the tool server stores whatever text it
// is given), so they reach CSS only as colours.
import { DEFAULT_TASK_COLOR } from './constants';

const HEX6 = /^#[0-9a-fA-F]{6}$/;

function browserAcceptsColor(value: string): boolean {
  if (typeof CSS !== 'undefined' && typeof CSS.supports === 'function') return CSS.supports('color', value);
  const probe = document.createElement('span').style;
  probe.color = value;
  return probe.color !== '';
}

/** The colour when the browser reads it as one and it loads nothing; else `fallback`. */
export function safeColor(value: string | null | undefined, fallback: string = DEFAULT_TASK_COLOR): string {
  if (typeof value !== 'string' || value.trim() === '') return fallback;
  if (HEX6.test(value)) return value;
  if (/url\(/i.test(value) || !browserAcceptsColor(value)) return fallback;
  return value;
}

/**
 * The colour at 0x40 (or `alpha`) opacity by a two-digit suffix, which only a
 * "#rrggbb" colour takes; any other colour gives no fill.
 */
export function translucentFill(value: string | null | undefined, alpha = '40'): string | undefined {
  return typeof value === 'string' && HEX6.test(value) ? `${value}${alpha}` : undefined;
}
