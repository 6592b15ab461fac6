// Server-sent events as the HTML standard defines them, for streams read
// through fetch (EventSource can neither POST nor send an Authorization
// header). Text is fed in whatever pieces the network delivers.

export interface SseEvent {
  /** The `event:` field, "message" when the event had none. */
  type: string;
  /** The `data:` lines joined by "\n". */
  data: string;
}

export class SseParser {
  private pending = '';
  // How far `pending` is known to hold no line end, so a long line arriving
  // in many pieces is scanned once rather than once per piece.
  private scanned = 0;
  // A CR ended the last piece: a LF opening the next one belongs to it.
  private swallowLineFeed = false;
  private eventType = '';
  private dataLines: string[] = [];

  /** Takes the next piece of decoded text and gives the events it completes. */
  push(text: string): SseEvent[] {
    if (text === '') return [];
    if (this.swallowLineFeed && text.startsWith('\n')) text = text.slice(1);
    this.swallowLineFeed = false;
    this.pending += text;
    const events: SseEvent[] = [];
    let start = 0;
    for (let i = this.scanned; i < this.pending.length; i++) {
      const c = this.pending[i];
      if (c !== '\n' && c !== '\r') continue;
      this.line(this.pending.slice(start, i), events);
      if (c === '\r') {
        if (i + 1 === this.pending.length) this.swallowLineFeed = true;
        else if (this.pending[i + 1] === '\n') i++;
      }
      start = i + 1;
    }
    this.pending = this.pending.slice(start);
    this.scanned = this.pending.length;
    return events;
  }

  private line(line: string, events: SseEvent[]): void {
    if (line === '') {
      // An event with no data lines is dropped, as the standard says.
      if (this.dataLines.length > 0) events.push({ type: this.eventType || 'message', data: this.dataLines.join('\n') });
      this.eventType = '';
      this.dataLines = [];
      return;
    }
    if (line.startsWith(':')) return; // a comment: the server's keep-alive
    const colon = line.indexOf(':');
    const field = colon < 0 ? line : line.slice(0, colon);
    let value = colon < 0 ? '' : line.slice(colon + 1);
    if (value.startsWith(' ')) value = value.slice(1);
    if (field === 'event') this.eventType = value;
    else if (field === 'data') this.dataLines.push(value);
    // "id" and "retry" serve resumption, which this protocol does without:
    // every new stream starts with the full state.
  }
}
