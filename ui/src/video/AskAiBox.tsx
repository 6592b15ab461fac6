// The Ask-AI box: the session's Q&A log, oldest first, and a question line.
import { Bot } from 'lucide-react';
import { Button, Card, Input } from '../lib/ui';
import type { VideoMonitorModel, VideoMonitorState } from './video-monitor-model';

export function AskAiBox({ screen, model }: { screen: VideoMonitorState; model: VideoMonitorModel }) {
  return (
    <Card className="space-y-3 p-4">
      <h2 className="flex items-center gap-2 font-semibold text-slate-900">
        <Bot aria-hidden className="h-4 w-4" />
        Ask AI
      </h2>
      <ol tabIndex={0} aria-label="Questions and answers" className="max-h-64 space-y-3 overflow-y-auto text-sm">
        {screen.qna.map((entry, index) => (
          <li key={index} className="space-y-1">
            <p>
              Q: <em className="font-medium">{entry.question}</em>
            </p>
            <p className="text-slate-700">A: {entry.answer}</p>
          </li>
        ))}
      </ol>
      <div className="flex gap-2">
        <Input
          type="text"
          placeholder="Ask a question..."
          value={screen.question}
          onChange={(event) => model.setQuestion(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') void model.ask();
          }}
        />
        <Button disabled={!model.canAsk()} onClick={() => void model.ask()}>
          {screen.asking ? 'Asking...' : 'Ask'}
        </Button>
      </div>
    </Card>
  );
}
