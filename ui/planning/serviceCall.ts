// Whether a service call succeeded: it neither threw nor returned a failure value.
// The forms show no failure text, so the failure is only logged.
import type { ServiceResult } from '../data/serviceResult';

export async function succeeded(call: () => Promise<ServiceResult<unknown>>, what: string): Promise<boolean> {
  try {
    const result = await call();
    if (result.error === undefined) return true;
    console.error(what, result.error);
  } catch (failure) {
    console.error(what, failure);
  }
  return false;
}
