/**
 * Where models write their console lines; tests pass a recorder. A model
 * takes the part it writes to, as Pick<Logger, ...>, so a recorder need not
 * stand in for the rest.
 */
export type Logger = Pick<Console, 'log' | 'warn' | 'error'>;

// Looked up on every call, so a console spied on after start-up still sees the lines.
export const consoleLogger: Logger = {
  log: (...data: unknown[]) => console.log(...data),
  warn: (...data: unknown[]) => console.warn(...data),
  error: (...data: unknown[]) => console.error(...data),
};
