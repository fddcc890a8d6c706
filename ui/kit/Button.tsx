import type { MouseEventHandler, ReactNode } from 'react';
import { BUTTON_BASE } from './StatusButton';

export type ButtonVariant = 'default' | 'outline' | 'ghost' | 'danger';

const VARIANTS: Record<ButtonVariant, string> = {
  default: 'bg-accent hover:bg-accent-foreground text-background',
  outline: 'border border-accent text-accent hover:bg-accent/40',
  ghost: 'hover:bg-accent-foreground/30',
  danger: 'bg-red-500 hover:bg-red-600 text-white',
};

export interface ButtonProps {
  onClick?: MouseEventHandler<HTMLButtonElement>;
  className?: string;
  children?: ReactNode;
  variant?: ButtonVariant;
  disabled?: boolean;
}

export function Button({ onClick, className = '', children, variant = 'default', disabled = false }: ButtonProps) {
  return (
    <button type="button" onClick={onClick} disabled={disabled} className={`${BUTTON_BASE} ${VARIANTS[variant] ?? VARIANTS.default} ${className}`}>
      {children}
    </button>
  );
}
