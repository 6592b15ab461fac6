// Records the monitoring views share with the document store: a process
// entry is stored exactly as the process listing returns it, so the same
// type serves both.

/** One running process. `name` is the whole command line, path and arguments. */
export interface ProcessInfo {
  pid: string;
  name: string;
}

/** A process entry as read back from a session record, where a field may be missing. */
export type StoredProcessEntry = { [Field in keyof ProcessInfo]?: ProcessInfo[Field] | null };

/**
 * One row of a grouped list: the first process that fell into the group,
 * the label shown and how many processes were counted into it.
 */
export interface DisplayGroup extends ProcessInfo {
  cleanName: string;
  processCount: number;
}

/** An application row also keeps the bundle or executable file it came from. */
export interface ApplicationGroup extends DisplayGroup {
  fullAppName: string;
}

/** The session monitors keep a friendlier name with each application row. */
export interface SessionApplicationGroup extends ApplicationGroup {
  displayName: string;
}

/**
 * A row carries every field of the first process that fell into it. Built
 * with Object.assign, not a spread followed by more members: V8 takes a
 * slow path for that literal, some microseconds a row, which a list of a
 * few hundred applications feels on every redraw.
 */
export function displayRow<Extra extends object>(process: ProcessInfo, extra: Extra): ProcessInfo & Extra {
  return Object.assign({}, process, extra);
}

/** Labels built from typed entries or file names start with a capital; the rest is kept as it is. */
export function upperCaseFirst(text: string): string {
  return text.charAt(0).toUpperCase() + text.slice(1);
}
