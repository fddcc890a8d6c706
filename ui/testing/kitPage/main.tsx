// A test page for the browser tests of the kit: the real components in the
// situations the pages put them in (a dialog holding floating panels, a date
// field at the bottom of the window). Built only by the browser tests.
import { StrictMode, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { FormProvider, useForm } from 'react-hook-form';
import '../../main.css';
import { Button, DatePickerField, FilterDropdown, HoverCard, Modal } from '../../kit';

const goals = [
  { id: 'g1', title: 'Ship the beta', color: '#22c55e' },
  { id: 'g2', title: 'Write the book', color: '#3b82f6' },
];

function KitPage() {
  const form = useForm({ defaultValues: { date: '', bottomDate: '' } });
  const [open, setOpen] = useState(false);
  const [selected, setSelected] = useState<string[]>([]);
  return (
    <FormProvider {...form}>
      <form className="flex h-screen flex-col justify-between p-4">
        <div>
          <Button onClick={() => setOpen(true)}>Open dialog</Button>
          <output data-testid="values">{JSON.stringify(form.watch())}</output>
        </div>
        <Modal open={open} onClose={() => setOpen(false)}>
          <div className="flex flex-col gap-3 p-4">
            <h2 className="text-xl font-bold">Edit task</h2>
            <DatePickerField label="Due Date" name="date" disablePast />
            <FilterDropdown
              label="Goals"
              items={goals}
              selectedIds={selected}
              getId={(g) => g.id}
              getName={(g) => g.title}
              getColor={(g) => g.color}
              onToggle={(id) => setSelected((s) => (s.includes(id) ? s.filter((x) => x !== id) : [...s, id]))}
              onClear={() => setSelected([])}
            />
            <HoverCard content={<p>Tags group tasks.</p>} placement="top">
              <span>Help</span>
            </HoverCard>
          </div>
        </Modal>
        <div className="w-64">
          <DatePickerField label="Bottom Date" name="bottomDate" />
        </div>
      </form>
    </FormProvider>
  );
}

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>
      <KitPage />
    </StrictMode>,
  );
}
