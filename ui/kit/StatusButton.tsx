import type { MouseEventHandler } from 'react';

export const BUTTON_STATE = {
  DEFAULT: 'DEFAULT',
  LOADING: 'LOADING',
  SUCCESS: 'SUCCESS',
  ERROR: 'ERROR',
} as const;
export type ButtonState = (typeof BUTTON_STATE)[keyof typeof BUTTON_STATE];

const LOOK: Record<ButtonState, string> = {
  DEFAULT: 'bg-accent hover:bg-accent-foreground text-background',
  LOADING: 'bg-yellow-500 hover:bg-yellow-600 text-background',
  SUCCESS: 'bg-green-500 hover:bg-green-600 text-white',
  ERROR: 'bg-red-500 hover:bg-red-600 text-white',
};

const LABEL: Record<Exclude<ButtonState, 'DEFAULT'>, string> = {
  LOADING: 'Loading...',
  SUCCESS: 'Success!',
  ERROR: 'Error!',
};

export const BUTTON_BASE = 'rounded-md px-2 py-1 transition-all duration-300 disabled:cursor-not-allowed disabled:opacity-50 enabled:cursor-pointer';

export interface StatusButtonProps {
  onClick?: MouseEventHandler<HTMLButtonElement>;
  buttonState?: ButtonState;
  text: string;
  className?: string;
  type?: 'submit' | 'button' | 'reset';
  disabled?: boolean;
}

export function StatusButton({ onClick, buttonState = BUTTON_STATE.DEFAULT, text, className = '', type = 'submit', disabled = false }: StatusButtonProps) {
  const state: ButtonState = buttonState in LOOK ? buttonState : BUTTON_STATE.DEFAULT;
  return (
    <button type={type} onClick={onClick} disabled={disabled} data-state={state} className={`${BUTTON_BASE} ${LOOK[state]} ${className}`}>
      {state === BUTTON_STATE.DEFAULT ? text : LABEL[state]}
    </button>
  );
}
