// Server-sent events as the HTML standard defines them, for streams read
// through fetch (EventSource can neither POST nor send an Authorization
// header). Text is fed in whatever pieces the network delivers.

export interface SseEvent {
  /** The `event:` field, "message" when the event had none. */
  type: string;
  /** The `data:` lines joined by "\n". */
  data: string;
}

const LINE_END = /[\r\n]/g;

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
    // The engine's search, not a loop over characters: a snapshot is one
    // data line of some hundred kilobytes, and a loop in script took
    // milliseconds of the listener's page per record.
    LINE_END.lastIndex = this.scanned;
    for (let found = LINE_END.exec(this.pending); found !== null; found = LINE_END.exec(this.pending)) {
      const end = found.index;
      this.line(this.pending.slice(start, end), events);
      start = end + 1;
      if (this.pending[end] === '\r') {
        if (start === this.pending.length) this.swallowLineFeed = true;
        else if (this.pending[start] === '\n') start++;
      }
      LINE_END.lastIndex = start;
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
