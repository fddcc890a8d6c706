// How long the record forms' submit buttons show a result before their default text.
export const SUCCESS_MS = 1000;
export const ERROR_MS = 2000;
