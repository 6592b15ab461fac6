import { RefreshCw } from 'lucide-react';
import { PageButton } from './PageButton';

interface RefreshButtonProps {
  refreshing: boolean;
  onRefresh(): void;
}

export function RefreshButton({ refreshing, onRefresh }: RefreshButtonProps) {
  return (
    <PageButton onClick={onRefresh} disabled={refreshing}>
      <RefreshCw aria-hidden className={`h-4 w-4 ${refreshing ? 'animate-spin' : ''}`} />
      {refreshing ? 'Refreshing...' : 'Refresh'}
    </PageButton>
  );
}
