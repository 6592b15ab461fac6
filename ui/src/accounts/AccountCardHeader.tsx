import { ArrowLeft } from 'lucide-react';
import { Button, CardHeader, CardTitle } from '../lib/ui';

export interface AccountCardHeaderProps {
  title: string;
  onBack: () => void;
  backDisabled?: boolean;
}

/** A back arrow to the landing screen beside the screen's title. */
export function AccountCardHeader({ title, onBack, backDisabled = false }: AccountCardHeaderProps) {
  return (
    <CardHeader className="flex-row items-center gap-3">
      <Button variant="ghost" size="icon" aria-label="Back" onClick={onBack} disabled={backDisabled}>
        <ArrowLeft aria-hidden className="h-5 w-5" />
      </Button>
      <CardTitle level={1}>{title}</CardTitle>
    </CardHeader>
  );
}
