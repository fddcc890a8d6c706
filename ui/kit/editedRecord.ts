// The record an edit dialog edits, when a read of that one record runs beside the
// list the dialog was opened from. While the card is shown, the listed record is the
// one the page shows; once a re-read took the card away (the record now belongs to
// another section, day or tab) the dialog follows the record's own read. A read that
// succeeded and found no record says it was deleted elsewhere.

/** What the dialog needs of the read of its one record (a query's result). */
export interface OneRecordRead<T> {
  data: T | null | undefined;
  refetch: () => Promise<{ status: string; data: T | null | undefined }>;
}

export interface EditedRecord<T> {
  /** The record the form follows. */
  record: T;
  /** The record's read found it no longer stored. */
  removed: boolean;
  /**
   * Reads the record again after a save: false when it is gone (an update of a record
   * that is no longer there changes nothing), so the dialog says so instead of showing
   * a success. A read that fails cannot tell, and counts as stored.
   */
  stillStored: () => Promise<boolean>;
}

export function editedRecord<T>(read: OneRecordRead<T>, listed: T, cardShown: boolean): EditedRecord<T> {
  return {
    record: cardShown ? listed : (read.data ?? listed),
    removed: read.data === null,
    stillStored: async () => {
      const again = await read.refetch();
      return !(again.status === 'success' && again.data === null);
    },
  };
}
