// A proxy for Chromium that sends what the built interface addresses at
// https://127.0.0.1 (port 443) to a cloud on a port of its own, so a journey
// needs no privileged port and can run beside others. CONNECT tunnels carry
// TLS end to end; plain requests (the devhost's pages) are passed on.
import http from 'node:http';
import net from 'node:net';

export async function startLoopbackProxy(portFor) {
  const sockets = new Set();
  const keep = (socket) => {
    sockets.add(socket);
    socket.once('close', () => sockets.delete(socket));
    return socket;
  };
  const server = http.createServer((request, response) => {
    const url = new URL(request.url);
    const upstream = http.request(
      { host: url.hostname, port: url.port || 80, path: `${url.pathname}${url.search}`, method: request.method, headers: request.headers },
      (answer) => {
        response.writeHead(answer.statusCode, answer.headers);
        answer.pipe(response);
      },
    );
    upstream.on('error', () => response.destroy());
    request.pipe(upstream);
  });
  server.on('connection', keep);
  server.on('connect', (request, socket, head) => {
    const [host, port] = request.url.split(':');
    const target = keep(
      net.connect(portFor(Number(port)), host, () => {
        socket.write('HTTP/1.1 200 Connection Established\r\n\r\n');
        target.write(head);
        target.pipe(socket);
        socket.pipe(target);
      }),
    );
    target.on('error', () => socket.destroy());
    socket.on('error', () => target.destroy());
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    port: server.address().port,
    close: () =>
      new Promise((resolve) => {
        for (const socket of sockets) socket.destroy();
        server.close(resolve);
      }),
  };
}
