// Adds a project (no project given) or edits one. A project's client is chosen
// when it is added; the edit form shows it read-only, since an update keeps it.
import { zodResolver } from '@hookform/resolvers/zod';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useMemo } from 'react';
import { FormProvider, useForm, useWatch, type FieldErrors } from 'react-hook-form';
import { allClientsQuery, createProject, projectByIdQuery, projectKeys, updateProject, type Project } from '../../data';
import {
  BUTTON_STATE,
  DatePickerField,
  editedRecord,
  RemovedNotice,
  SelectField,
  StatusButton,
  TextAreaField,
  TextField,
  useButtonState,
  useStoredValues,
} from '../../kit';
import { INPUT_CLASS } from '../../kit/TextField';
import { ColorSwatchField } from '../ColorSwatchField';
import { ERROR_MS, SUCCESS_MS } from '../buttonTimes';
import { useFieldIds } from '../useFieldIds';
import { INTERNAL_CLIENT, PROJECT_TYPES, projectFormData, projectFormDefaults, projectFormSchema, type ProjectFormValues } from './projectForm';
import { PROJECT_STATUS_TABS } from './projectStatus';

export interface ProjectFormProps {
  project?: Project;
  onSuccess?: () => void;
  /** Editing: the project was deleted elsewhere; the form keeps what was typed and saves nothing. */
  removed?: boolean;
  /** Editing: reads the project again after a save, false when it is gone. */
  stillStored?: () => Promise<boolean>;
}

const STATUS_OPTIONS = PROJECT_STATUS_TABS.filter((tab) => tab.value !== '');

export function ProjectForm({ project, onSuccess, removed = false, stillStored }: ProjectFormProps) {
  const editing = project !== undefined;
  const queryClient = useQueryClient();
  const clients = useQuery(allClientsQuery()).data ?? [];
  const form = useForm<ProjectFormValues>({
    resolver: zodResolver(projectFormSchema),
    defaultValues: projectFormDefaults(project),
    shouldFocusError: false,
  });
  // Editing: the fields follow the project as the list is read again, so a change made
  // elsewhere shows and a save does not write the old value back; a field the user
  // has changed keeps what was typed.
  const stored = useMemo(
    () => (project ? projectFormDefaults(project) : undefined),
    [project?.name, project?.client_id, project?.type, project?.status, project?.due_date, project?.description, project?.tag, project?.tagColor],
  );
  const storedValues = useStoredValues(form, stored);
  const button = useButtonState();
  const fid = useFieldIds();
  const name = useWatch({ control: form.control, name: 'name' });
  const unchanged = editing && !form.formState.isDirty;

  // The first failing text input takes the focus; the selects and swatches never do.
  const focusFirstError = (errors: FieldErrors<ProjectFormValues>) => {
    if (errors.name) form.setFocus('name');
    else if (errors.tag) form.setFocus('tag');
  };

  const submit = form.handleSubmit(async (values) => {
    if (removed) return;
    button.setState(BUTTON_STATE.LOADING);
    const data = projectFormData(values);
    let result;
    try {
      result = project ? await updateProject(project.id, data) : await createProject(data);
    } catch (failure) {
      result = { error: failure instanceof Error ? failure.message : String(failure) };
    }
    if (result.error !== undefined) {
      console.error('Saving the project failed', result.error);
      button.flash(BUTTON_STATE.ERROR, ERROR_MS);
      return;
    }
    void queryClient.invalidateQueries({ queryKey: projectKeys.all });
    // Gone before the save reached it: nothing was stored, and the form says why.
    if (stillStored && !(await stillStored())) {
      button.setState(BUTTON_STATE.DEFAULT);
      return;
    }
    if (editing) storedValues.saved(values);
    else form.reset(projectFormDefaults());
    button.flash(BUTTON_STATE.SUCCESS, SUCCESS_MS, onSuccess);
  }, focusFirstError);

  const clientOptions = [{ label: 'Internal', value: INTERNAL_CLIENT }, ...clients.map((client) => ({ label: client.name, value: client.id }))];
  const clientName = project?.client_id ? (clients.find((client) => client.id === project.client_id)?.name ?? '') : 'Internal';

  return (
    <FormProvider {...form}>
      <form
        aria-label={editing ? 'Edit Project' : 'Add Project'}
        onSubmit={submit}
        className={`flex flex-col gap-4 rounded-lg p-4 ${editing ? '' : 'border border-foreground/15'}`}
      >
        <h2 className="text-xl font-bold">{editing ? 'Edit Project' : 'Add Project'}</h2>
        <TextField label="Name" name="name" id={fid('name')} placeholder="Enter project name" required />
        <div className="grid grid-cols-2 gap-4">
          {editing ? (
            <div className="flex flex-col gap-2">
              <label htmlFor={fid('clientName')}>Client</label>
              <input id={fid('clientName')} readOnly value={clientName} className={`${INPUT_CLASS} cursor-default opacity-70`} />
            </div>
          ) : (
            <SelectField label="Client" name="clientId" id={fid('clientId')} options={clientOptions} />
          )}
          <SelectField label="Type" name="type" id={fid('type')} options={PROJECT_TYPES} />
        </div>
        <div className="grid grid-cols-2 gap-4">
          <SelectField label="Status" name="status" id={fid('status')} options={STATUS_OPTIONS} />
          <DatePickerField label="Due Date" name="dueDate" id={fid('dueDate')} placeholder="Select due date" />
        </div>
        <TextAreaField label="Description" name="description" id={fid('description')} placeholder="Enter project description" rows={4} />
        <TextField label="Tag" name="tag" id={fid('tag')} placeholder="e.g. Design, Development, Content" />
        <ColorSwatchField name="tagColor" />
        {removed && <RemovedNotice />}
        <div className="flex justify-end">
          <StatusButton
            text={editing ? 'Update' : 'Add Project'}
            buttonState={button.state}
            disabled={button.state !== BUTTON_STATE.DEFAULT || name.trim() === '' || unchanged || removed}
          />
        </div>
      </form>
    </FormProvider>
  );
}

export interface ProjectEditFormProps {
  /** The project as its card lists it. */
  listed: Project;
  /** The card is still on the page (see HeldDialogs). */
  cardShown: boolean;
  onSuccess: () => void;
}

/**
 * The edit dialog's form: follows the listed project while its card is shown, and the
 * project's own read once a re-read took the card away; says so when it was deleted.
 */
export function ProjectEditForm({ listed, cardShown, onSuccess }: ProjectEditFormProps) {
  const edited = editedRecord(useQuery(projectByIdQuery(listed.id)), listed, cardShown);
  return <ProjectForm project={edited.record} removed={edited.removed} stillStored={edited.stillStored} onSuccess={onSuccess} />;
}
