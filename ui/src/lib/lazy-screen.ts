import { lazy, type ComponentType, type LazyExoticComponent } from 'react';

/**
 * A screen whose code is fetched and parsed the first time it is drawn, so
 * the landing screen never waits for the screens behind it. Drawn inside a
 * Suspense boundary, which shows the loading state meanwhile.
 */
export function lazyScreen<Props extends object>(load: () => Promise<ComponentType<Props>>): LazyExoticComponent<ComponentType<Props>> {
  return lazy(async () => ({ default: await load() }));
}
