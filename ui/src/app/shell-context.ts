import { createContext } from 'react';
import type { Navigate } from './screen-props';
import type { ShellServices } from './shell-services';

export interface ShellContextValue extends ShellServices {
  navigate: Navigate;
}

export const ShellContext = createContext<ShellContextValue | null>(null);
