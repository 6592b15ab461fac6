// The load driver's HTTP/1.1 over loopback: keep-alive requests with
// Content-Length answers, and event streams. Node's http module allocates a
// Buffer per chunk read and a stream object graph per answer; at hundreds of
// 100 KB answers and events a second that garbage kept three collector
// threads busy beside the driver's own, on the same two cores as the server
// it measures. Here every socket reads into one shared buffer, handled before
// the next read, so steady load allocates next to nothing.
import net from 'node:net';

const READ_BUFFER = Buffer.allocUnsafe(256 * 1024);
const HEAD_END = Buffer.from('\r\n\r\n');
const BLANK_LINE = Buffer.from('\n\n');

function connect(port, onData) {
  return net.connect({
    host: '127.0.0.1',
    port,
    noDelay: true,
    onread: { buffer: READ_BUFFER, callback: (n, buffer) => void onData(buffer.subarray(0, n)) },
  });
}

function send(socket, port, method, path, headers, body) {
  let head = `${method} ${path} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nContent-Type: application/json\r\n`;
  head += `Content-Length: ${Buffer.byteLength(body)}\r\n`;
  for (const [name, value] of Object.entries(headers)) head += `${name}: ${value}\r\n`;
  socket.cork();
  socket.write(`${head}\r\n`);
  socket.write(body);
  socket.uncork();
}

/** An answer's head, read across chunks; feed() returns where the body starts, or -1 while it is incomplete. */
class HeadReader {
  #partial = null;
  status = 0;
  headers = '';

  feed(chunk) {
    let bytes = chunk;
    let offset = 0;
    if (this.#partial) {
      offset = this.#partial.length;
      bytes = Buffer.concat([this.#partial, chunk]);
    }
    const end = bytes.indexOf(HEAD_END);
    if (end < 0) {
      this.#partial = Buffer.from(bytes);
      return -1;
    }
    this.#partial = null;
    this.headers = bytes.toString('latin1', 0, end);
    this.status = Number(this.headers.slice(9, 12));
    return end + HEAD_END.length - offset;
  }

  header(name) {
    return this.headers.match(new RegExp(`^${name}:\\s*(.*)$`, 'im'))?.[1];
  }
}

/**
 * Keep-alive connections, one request at a time each; resolves to { status,
 * text } (text for failures only), and with `keep` a success's body as a
 * Buffer in `body`.
 */
export class ConnectionPool {
  #idle = [];
  #open = new Set();

  constructor(port) {
    this.port = port;
  }

  async request(method, path, headers, body, { keep = false } = {}) {
    const connection = this.#idle.pop() ?? this.#connect();
    const answer = await connection.request(method, path, headers, body, keep);
    if (connection.reusable) this.#idle.push(connection);
    else this.#open.delete(connection);
    return answer;
  }

  destroy() {
    for (const connection of this.#open) connection.socket.destroy();
    this.#open.clear();
    this.#idle = [];
  }

  #connect() {
    const connection = new Connection(this.port);
    this.#open.add(connection);
    connection.socket.on('close', () => {
      this.#open.delete(connection);
      this.#idle = this.#idle.filter((c) => c !== connection);
    });
    return connection;
  }
}

class Connection {
  reusable = true;
  #head = null;
  #remaining = 0;
  #text = null;
  #keep = false;
  #kept = null;
  #resolve = null;

  constructor(port) {
    this.port = port;
    this.socket = connect(port, (chunk) => this.#data(chunk));
    const fail = (why) => {
      this.reusable = false;
      this.#finish({ status: 0, text: why });
    };
    this.socket.on('error', (error) => fail(error.message));
    this.socket.on('close', () => fail('connection closed'));
  }

  request(method, path, headers, body, keep = false) {
    return new Promise((resolve) => {
      this.#resolve = resolve;
      this.#keep = keep;
      this.#kept = null;
      this.#head = new HeadReader();
      send(this.socket, this.port, method, path, headers, body);
    });
  }

  #data(chunk) {
    if (!this.#resolve) return;
    let from = 0;
    if (this.#head.status === 0) {
      from = this.#head.feed(chunk);
      if (from < 0) return;
      this.#remaining = Number(this.#head.header('content-length') ?? 0);
      if (/^connection:\s*close/im.test(this.#head.headers)) this.reusable = false;
      // A success is the whole record again and is thrown away unread.
      this.#text = this.#head.status >= 200 && this.#head.status < 300 ? null : '';
    }
    const take = Math.min(this.#remaining, chunk.length - from);
    if (this.#text !== null) this.#text += chunk.toString('utf8', from, from + take);
    else if (this.#keep && take > 0) (this.#kept ??= []).push(Buffer.from(chunk.subarray(from, from + take)));
    this.#remaining -= take;
    if (this.#remaining === 0)
      this.#finish({ status: this.#head.status, text: this.#text ?? undefined, body: this.#kept && Buffer.concat(this.#kept) });
  }

  #finish(answer) {
    const resolve = this.#resolve;
    this.#resolve = null;
    if (!this.reusable) this.socket.destroy();
    resolve?.(answer);
  }
}

/**
 * A server-sent event stream. Resolves once the answer's head is read and
 * says 200, then hands each event (without its blank line) to onEvent as a
 * view that is valid only during the call; onClose when the stream ends.
 */
export function openEventStream(port, path, headers, body, { onEvent, onClose }) {
  return new Promise((resolve, reject) => {
    const head = new HeadReader();
    let opened = false;
    // An event that straddles reads waits here; grown to the largest event.
    let waiting = Buffer.alloc(0);
    let waitingLength = 0;

    // Hands over the complete events in bytes, whose first blank line is at
    // or after searchFrom; returns where the incomplete rest begins.
    const events = (bytes, searchFrom) => {
      let from = 0;
      for (let end; (end = bytes.indexOf(BLANK_LINE, Math.max(from, searchFrom))) >= 0; from = end + BLANK_LINE.length)
        onEvent(bytes.subarray(from, end));
      return from;
    };
    const wait = (bytes) => {
      if (waitingLength + bytes.length > waiting.length) {
        const grown = Buffer.allocUnsafe(Math.max(2 * waiting.length, waitingLength + bytes.length, 64 * 1024));
        waiting.copy(grown, 0, 0, waitingLength);
        waiting = grown;
      }
      bytes.copy(waiting, waitingLength);
      waitingLength += bytes.length;
    };

    const socket = connect(port, (chunk) => {
      let bytes = chunk;
      if (!opened) {
        const from = head.feed(chunk);
        if (from < 0) return;
        if (head.status !== 200) {
          socket.destroy();
          reject(new Error(`listen answered ${head.status}`));
          return;
        }
        opened = true;
        resolve(stream);
        bytes = chunk.subarray(from);
      }
      if (waitingLength === 0) {
        const used = events(bytes, 0);
        if (used < bytes.length) wait(bytes.subarray(used));
        return;
      }
      const searchFrom = waitingLength - 1;
      wait(bytes);
      const used = events(waiting.subarray(0, waitingLength), searchFrom);
      waiting.copy(waiting, 0, used, waitingLength);
      waitingLength -= used;
    });
    const stream = { close: () => socket.destroy() };
    socket.on('error', (error) => {
      if (!opened) reject(error);
    });
    socket.on('close', () => {
      if (!opened) reject(new Error('listen: connection closed'));
      else onClose();
    });
    send(socket, port, 'POST', path, headers, body);
  });
}
