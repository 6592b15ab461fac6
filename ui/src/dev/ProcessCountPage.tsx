// A development page until the interface shell lands: it shows that the
// page reaches the native host by listing this machine's processes.
import { useEffect, useState } from 'react';
import { Activity } from 'lucide-react';
import { invoke } from '../bridge/invoke';

interface ProcessInfo {
  pid: string;
  name: string;
}

type State = { kind: 'loading' } | { kind: 'listed'; processes: ProcessInfo[] } | { kind: 'failed'; error: string };

export function ProcessCountPage() {
  const [state, setState] = useState<State>({ kind: 'loading' });

  useEffect(() => {
    invoke<ProcessInfo[]>('list_processes')
      .then((processes) => setState({ kind: 'listed', processes }))
      .catch((error: unknown) => setState({ kind: 'failed', error: String(error) }));
  }, []);

  return (
    <main className="min-h-screen bg-slate-50 p-8 text-slate-800">
      <header className="mb-6 flex items-center gap-3">
        <img src="/logo.png" alt="" className="h-10 w-10" />
        <h1 className="text-2xl font-semibold">Tavrel</h1>
      </header>
      {state.kind === 'loading' && <p>Listing processes…</p>}
      {state.kind === 'failed' && (
        <p role="alert" className="rounded border border-red-300 bg-red-50 p-3 text-red-700">
          {state.error}
        </p>
      )}
      {state.kind === 'listed' && (
        <section>
          <p className="mb-4 flex items-center gap-2 text-lg" data-testid="process-count">
            <Activity className="h-5 w-5 text-indigo-600" />
            {state.processes.length} running processes
          </p>
          <ul className="space-y-1 font-mono text-sm">
            {state.processes.slice(0, 10).map((p) => (
              <li key={p.pid} className="truncate">
                <span className="inline-block w-16 text-slate-500">{p.pid}</span>
                {p.name}
              </li>
            ))}
          </ul>
        </section>
      )}
    </main>
  );
}
