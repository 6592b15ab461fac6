// The room page's start: the credential comes from a join link in the
// address, or from the Tavrel page that frames this one.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../index.css';
import { connectJanus } from './janus-connection';
import { parentOriginsOf, takeJoinToken, tokenFromParent, type Credential } from './room-entry';
import { RoomModel } from './room-model';
import { RoomPage } from './RoomPage';

const framed = window.parent !== window;
const joinToken = takeJoinToken(window.location, window.history);
let credential: Promise<Credential> | null = null;
if (joinToken !== null) credential = Promise.resolve({ joinToken });
else if (framed) credential = tokenFromParent(window, parentOriginsOf(document)).then((idToken) => ({ idToken }));

const model = new RoomModel({
  fetch: window.fetch.bind(window),
  connect: connectJanus,
  roomPath: window.location.pathname,
  console: window.console,
  // Nothing secret: whether the call's media finds a path, for the monitor's "Live".
  onMediaPath: framed ? (connected) => window.parent.postMessage({ type: 'tavrel-room-media', connected }, '*') : undefined,
});
void model.enter(credential);

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <RoomPage model={model} framed={framed} />
  </StrictMode>,
);
