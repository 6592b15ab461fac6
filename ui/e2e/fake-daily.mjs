// A stand-in for the video provider's REST API: it answers POST /rooms
// with a room under the deployment's room prefix, as the provider would,
// and keeps the names it was asked for.
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';

const deployment = JSON.parse(readFileSync(new URL('../../config/local.json', import.meta.url), 'utf8'));
export const ROOM_PREFIX = deployment.dailyRoomPrefix;

export async function startFakeDaily() {
  const rooms = [];
  const server = createServer((request, response) => {
    let body = '';
    request.on('data', (chunk) => (body += chunk));
    request.on('end', () => {
      if (request.method !== 'POST' || request.url !== '/rooms' || request.headers.authorization !== 'Bearer x') {
        response.writeHead(404, { 'Content-Type': 'application/json' }).end('{"error":"not-found"}');
        return;
      }
      const { name } = JSON.parse(body);
      rooms.push(name);
      response.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify({ name, url: `${ROOM_PREFIX}${name}`, privacy: 'public' }));
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${server.address().port}`, rooms, stop: () => new Promise((resolve) => server.close(resolve)) };
}
