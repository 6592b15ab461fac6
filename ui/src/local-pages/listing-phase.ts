import type { ListingState } from './local-listing-loop';

/**
 * What a local page shows below its header. A failure only takes over the
 * page while there is no list to show; with a list it becomes a warning
 * above the (possibly stale) list.
 */
export type ListingPhase = 'loading' | 'failed' | 'listed';

export function listingPhase({ loading, error, processes }: ListingState): ListingPhase {
  if (loading) return 'loading';
  return error !== '' && processes.length === 0 ? 'failed' : 'listed';
}
