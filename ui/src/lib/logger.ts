/** Where screens write their console lines; tests pass a recorder. */
export type Logger = Pick<Console, 'log' | 'error'>;

// Looked up on every call, so a console spied on after start-up still sees the lines.
export const consoleLogger: Logger = {
  log: (...data: unknown[]) => console.log(...data),
  error: (...data: unknown[]) => console.error(...data),
};
