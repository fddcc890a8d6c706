import type { ReactNode } from 'react';
import { Button, StatusButton, type ButtonState } from '../kit';

/** The body of a settings dialog: title, content, and Cancel beside the status button. */
export function DialogFrame(props: {
  title: string;
  children: ReactNode;
  onCancel: () => void;
  buttonState: ButtonState;
  submitText: string;
  submitDisabled: boolean;
}) {
  return (
    <div className="flex flex-col gap-4 p-6">
      <h2 className="text-xl font-bold">{props.title}</h2>
      {props.children}
      <div className="flex justify-end gap-2">
        <Button variant="outline" onClick={props.onCancel} disabled={props.buttonState !== 'DEFAULT'}>
          Cancel
        </Button>
        <StatusButton text={props.submitText} buttonState={props.buttonState} disabled={props.submitDisabled} />
      </div>
    </div>
  );
}
