// The result every record and account service returns.

export type ServiceResult<T = unknown> =
  | { data: T; error?: undefined; success?: undefined; id?: undefined }
  | { error: string; data?: undefined; success?: undefined; id?: undefined }
  | { success: string | true; id?: string; data?: undefined; error?: undefined };

/**
 * A failure's message for the caller: an error raised inside the interface
 * keeps its own message; anything else (a host command's failure text arrives
 * as plain data) becomes the operation's fixed fallback.
 */
export function failureMessage(failure: unknown, fallback: string): string {
  return failure instanceof Error ? failure.message : fallback;
}

export function failed(failure: unknown, fallback: string): { error: string } {
  return { error: failureMessage(failure, fallback) };
}
