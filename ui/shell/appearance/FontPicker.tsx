import { useFont } from './font';
import { FONT_OPTIONS } from './fonts';
import { PickerButton } from './PickerButton';

export function FontPicker({ className = '' }: { className?: string }) {
  const { font, setFont } = useFont();
  return (
    <div className={`grid grid-cols-2 gap-2 ${className}`}>
      {FONT_OPTIONS.map((option) => (
        <PickerButton key={option.label} chosen={font === option.label} onClick={() => setFont(option.label)} style={{ fontFamily: option.css }}>
          <span className="text-sm font-semibold">{option.label}</span>
          <span className="text-xs opacity-60">The quick brown fox</span>
        </PickerButton>
      ))}
    </div>
  );
}
