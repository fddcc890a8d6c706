/** A failure answered to the caller with this status and JSON body. */
export class HttpError extends Error {
  constructor(status, body) {
    super(typeof body?.message === 'string' ? body.message : String(body?.msg ?? status));
    this.status = status;
    this.body = body;
  }
}
