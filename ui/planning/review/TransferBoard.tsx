// The review's today / tomorrow board: cards change columns and places while a
// drag goes on (by the shared `move` rule); a canceled drag puts back the columns
// of its start.
import { DragDropProvider, KeyboardSensor } from '@dnd-kit/react';
import { useRef } from 'react';
import type { TaskOfDay } from '../../data/records';
import { guardDropSettle } from '../dropSettle';
import { move } from '../move';
import { SettlingKeyboardSensor } from '../settlingKeyboard';
import type { TransferColumns } from './reviewColumns';
import { TransferColumn } from './TransferColumn';

export interface TransferBoardProps {
  tasksById: Readonly<Record<string, TaskOfDay>>;
  columns: TransferColumns;
  onColumnsChange: (columns: TransferColumns) => void;
  onToggle: (id: string, completed: boolean) => void;
  /** Disables every completion box, and dragging too. */
  disabled: boolean;
  /** Told when a drag begins (true) and when it has ended (false). */
  onDragging?: (dragging: boolean) => void;
}

// The drag library's sensors, except that a keyboard drag begun while the last
// drop settles starts once it has.
type Sensors = NonNullable<Parameters<typeof DragDropProvider>[0]['sensors']>;
const cardSensors: Sensors = (defaults) => defaults.map((sensor) => (sensor === KeyboardSensor ? SettlingKeyboardSensor : sensor));

export function TransferBoard({ tasksById, columns, onColumnsChange, onToggle, disabled, onDragging }: TransferBoardProps) {
  const snapshot = useRef(columns);
  // Several positions may arrive before the next render; each builds on the last.
  const latest = useRef(columns);
  latest.current = columns;
  const change = (next: TransferColumns) => {
    latest.current = next;
    onColumnsChange(next);
  };

  return (
    <DragDropProvider
      sensors={cardSensors}
      onDragStart={() => {
        snapshot.current = latest.current;
        onDragging?.(true);
      }}
      onDragOver={(event) => {
        const { source } = event.operation;
        if (!source || source.type === 'column') return;
        const moved = move(latest.current, event);
        if (moved !== latest.current) change({ today: moved.today ?? [], tomorrow: moved.tomorrow ?? [] });
      }}
      onDragEnd={(event, manager) => {
        guardDropSettle(event, manager);
        if (event.canceled) change(snapshot.current);
        onDragging?.(false);
      }}
    >
      <div data-transfer-board="" className="grid grid-cols-1 gap-4 md:grid-cols-2">
        <TransferColumn
          group="today"
          title="Today"
          emptyMessage="All tasks transferred to tomorrow."
          taskIds={columns.today}
          tasksById={tasksById}
          onToggle={onToggle}
          disabled={disabled}
        />
        <TransferColumn
          group="tomorrow"
          title="Transfer to Tomorrow"
          emptyMessage="Drag tasks here to carry them over."
          taskIds={columns.tomorrow}
          tasksById={tasksById}
          onToggle={onToggle}
          disabled={disabled}
        />
      </div>
    </DragDropProvider>
  );
}
