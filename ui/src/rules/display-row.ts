import type { ProcessInfo } from './process';

/**
 * A row carries every field of the first process that fell into it. Built
 * with Object.assign, not a spread followed by more members: V8 takes a
 * slow path for that literal, some microseconds a row, which a list of a
 * few hundred applications feels on every redraw.
 */
export function displayRow<Extra extends object>(process: ProcessInfo, extra: Extra): ProcessInfo & Extra {
  return Object.assign({}, process, extra);
}
