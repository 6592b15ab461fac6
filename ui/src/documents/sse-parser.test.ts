import { describe, expect, it } from 'vitest';
import { SseParser, type SseEvent } from './sse-parser';

// What the server writes: a keep-alive, a snapshot over CRLF lines, one with
// its data on two lines (bare CR line ends), an event without data, and an
// error event whose field has no space after the colon.
const STREAM =
  ': keep-alive\n\n' +
  'event: snapshot\r\ndata: {"documents":[],"readTime":"2025-03-04T10:00:00Z"}\r\n\r\n' +
  ': keep-alive\r\n' +
  'event: snapshot\rdata: {"documents":\rdata: [{"name":"é"}]}\r\r' +
  'event: ignored\n\n' +
  'data\n\n' +
  'event:error\ndata:{"error":{"code":403}}\n\n' +
  'event: snapshot\ndata: {"unfinished":';

const EVENTS: SseEvent[] = [
  { type: 'snapshot', data: '{"documents":[],"readTime":"2025-03-04T10:00:00Z"}' },
  { type: 'snapshot', data: '{"documents":\n[{"name":"é"}]}' },
  { type: 'message', data: '' },
  { type: 'error', data: '{"error":{"code":403}}' },
];

function parseInPieces(pieces: string[]): SseEvent[] {
  const parser = new SseParser();
  return pieces.flatMap((piece) => parser.push(piece));
}

describe('SseParser', () => {
  it('reads the stream in one piece, leaving an unfinished event pending', () => {
    expect(parseInPieces([STREAM])).toEqual(EVENTS);
  });

  it('gives the same events wherever the network splits the text, CR LF included', () => {
    for (let i = 0; i <= STREAM.length; i++) {
      expect(parseInPieces([STREAM.slice(0, i), STREAM.slice(i)]), `split at ${i}`).toEqual(EVENTS);
    }
    expect(parseInPieces([...STREAM])).toEqual(EVENTS);
  });
});
