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
