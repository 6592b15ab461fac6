// A join link to an own room, kept ready while the open-in-browser card
// shows: the desktop's web view lets a page open a window only within the
// click itself, so the link cannot be asked for after the click. Links are
// single use and live two minutes; one is renewed well before it lapses,
// and after every use.
import { useEffect, useState } from 'react';
import { mintRoomJoinLink, type RoomAccess } from './own-room';

export const JOIN_LINK_RENEWAL_MS = 90_000;

export interface JoinLink {
  link: string | null;
  failed: boolean;
  /** The link was used (or could not be had): get another. */
  renew(): void;
}

export function useJoinLink(access: RoomAccess, roomUrl: string): JoinLink {
  const [state, setState] = useState<{ link: string | null; failed: boolean }>({ link: null, failed: false });
  const [round, setRound] = useState(0);
  useEffect(() => {
    let current = true;
    mintRoomJoinLink(access.callFunction, roomUrl).then(
      (link) => current && setState({ link, failed: false }),
      (error: unknown) => {
        console.error('VideoCall: no join link for the browser:', error);
        if (current) setState({ link: null, failed: true });
      },
    );
    const renewal = window.setTimeout(() => setRound((value) => value + 1), JOIN_LINK_RENEWAL_MS);
    return () => {
      current = false;
      window.clearTimeout(renewal);
    };
  }, [access, roomUrl, round]);
  return {
    ...state,
    renew: () => {
      setState({ link: null, failed: false });
      setRound((value) => value + 1);
    },
  };
}
