// The dialog of one client: change its name and e-mail address, remove it, and see
// the projects linked to it. Its form belongs to the card, so typed values outlive
// one opening of the dialog, until a save stores them.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { FolderOpen } from 'lucide-react';
import { useState } from 'react';
import { FormProvider, type UseFormReturn } from 'react-hook-form';
import { clientDetailQuery, clientKeys, deleteClient, updateClient, type ClientWithProjects } from '../../data';
import { Button, BUTTON_STATE, ConfirmDeleteButton, Modal, ReadFailure, RemovedNotice, StatusButton, TextField, useButtonState } from '../../kit';
import { EmptyBox } from '../EmptyBox';
import { SkeletonList } from '../SkeletonList';
import { ERROR_MS } from '../buttonTimes';
import { useFieldIds } from '../useFieldIds';
import { clientFormData, type ClientFormValues } from './clientForm';
import { ClientProjectRow } from './ClientProjectRow';

export const SAVED_MS = 2000;

export interface ClientDetailsModalProps {
  client: ClientWithProjects;
  isOpen: boolean;
  onClose: () => void;
  form: UseFormReturn<ClientFormValues>;
  /** The client was deleted elsewhere: the typed values stay, and nothing is saved or removed. */
  removed?: boolean;
  /** Reads the client again after a save, false when it is gone. */
  stillStored?: () => Promise<boolean>;
  /** The save of these values succeeded: the form takes them as stored. */
  saved?: (values: ClientFormValues) => void;
}

const failureText = (failure: unknown) => (failure instanceof Error ? failure.message : String(failure));

export function ClientDetailsModal({ client, isOpen, onClose, form, removed = false, stillStored, saved }: ClientDetailsModalProps) {
  const queryClient = useQueryClient();
  const button = useButtonState();
  const fid = useFieldIds();
  const [removeFailure, setRemoveFailure] = useState<string | null>(null);
  const details = useQuery({ ...clientDetailQuery(client.id), enabled: isOpen });
  const projects = details.data?.projects ?? [];

  const save = form.handleSubmit(async (values) => {
    if (removed) return;
    button.setState(BUTTON_STATE.LOADING);
    const result = await updateClient(client.id, clientFormData(values)).catch((failure: unknown) => ({ error: failureText(failure) }));
    if (result.error !== undefined) {
      console.error(result.error);
      button.flash(BUTTON_STATE.ERROR, ERROR_MS);
      return;
    }
    void queryClient.invalidateQueries({ queryKey: clientKeys.all });
    // Gone before the save reached it: nothing was stored, and the dialog says why.
    if (stillStored && !(await stillStored())) {
      button.setState(BUTTON_STATE.DEFAULT);
      return;
    }
    // Stored: the dialog opened again shows the client as read from then on.
    saved?.(values);
    button.flash(BUTTON_STATE.SUCCESS, SAVED_MS, onClose);
  });

  // A removal the database refuses (projects still name the client) leaves the
  // client in place and says why.
  const remove = async () => {
    setRemoveFailure(null);
    const result = await deleteClient(client.id).catch((failure: unknown) => ({ error: failureText(failure) }));
    if (result.error !== undefined) {
      console.error(result.error);
      setRemoveFailure(result.error);
      return;
    }
    void queryClient.invalidateQueries({ queryKey: clientKeys.all });
    onClose();
  };

  const close = () => {
    setRemoveFailure(null);
    onClose();
  };

  return (
    <Modal open={isOpen} onClose={close}>
      <div className="flex flex-col gap-4 p-5">
        <h2 className="text-xl font-bold">Edit Client</h2>
        <FormProvider {...form}>
          <form aria-label="Edit Client" onSubmit={save} className="flex flex-col gap-4">
            <TextField label="Name" name="name" id={fid('name')} placeholder="Client or company name" />
            <TextField label="Email" name="email" id={fid('email')} type="email" placeholder="Email" />
            {removed && <RemovedNotice />}
            {removeFailure !== null && (
              <p role="alert" className="text-sm text-red-500">
                {removeFailure}
              </p>
            )}
            <div className="flex items-center justify-between gap-2">
              <ConfirmDeleteButton onDelete={remove} label="Remove Client" disabled={button.state !== BUTTON_STATE.DEFAULT || removed} />
              <div className="flex gap-2">
                <Button variant="outline" onClick={close} disabled={button.state !== BUTTON_STATE.DEFAULT}>
                  Cancel
                </Button>
                <StatusButton
                  text="Save Changes"
                  buttonState={button.state}
                  disabled={button.state !== BUTTON_STATE.DEFAULT || !form.formState.isDirty || removed}
                />
              </div>
            </div>
          </form>
        </FormProvider>
        <hr className="border-foreground/10" />
        <section aria-label="Linked projects" className="flex flex-col gap-3">
          <h3 className="font-semibold">{details.isError ? 'Projects' : `Projects (${projects.length})`}</h3>
          {details.isError ? (
            <ReadFailure what="Projects" error={details.error} />
          ) : details.isPending ? (
            <SkeletonList count={2} className="h-10" />
          ) : projects.length === 0 ? (
            <EmptyBox icon={<FolderOpen size={24} />} title="No projects linked to this client." />
          ) : (
            <ul className="flex max-h-48 flex-col gap-2 overflow-y-auto">
              {projects.map((project) => (
                <ClientProjectRow key={project.id} project={project} />
              ))}
            </ul>
          )}
        </section>
      </div>
    </Modal>
  );
}
