import { useContext } from 'react';
import { ShellContext, type ShellContextValue } from './shell-context';

/** The shell's clients, notify and navigate, for any screen the shell draws. */
export function useShell(): ShellContextValue {
  const shell = useContext(ShellContext);
  if (!shell) throw new Error('useShell is only available inside the shell');
  return shell;
}
