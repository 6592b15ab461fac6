import { Sparkles } from 'lucide-react';

export function RecommendationBanner({ recommendations }: { recommendations: readonly string[] }) {
  return (
    <div className="flex items-start gap-2 rounded-md border border-blue-200 bg-blue-50 p-3 text-sm text-blue-900">
      <Sparkles aria-hidden className="mt-0.5 h-4 w-4 shrink-0" />
      <p>
        <strong>AI Recommendation:</strong> {recommendations.join(', ')}
      </p>
    </div>
  );
}
