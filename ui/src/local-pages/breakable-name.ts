// Where a long process name may wrap: after a path separator or a space,
// so "/Applications/Some Tool.app/Contents/MacOS/Some Tool" wraps between
// its folders rather than in the middle of one.

/** The name cut after every "/", "\\" and space; joined again they give the name back. */
export function breakablePieces(name: string): string[] {
  return name.match(/[^/\\ ]*(?:[/\\ ]+|$)/g)?.filter((piece) => piece !== '') ?? [];
}
