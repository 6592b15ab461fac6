// The video session monitor at "/video-session-monitor/:sessionId", for the
// owner and the candidates alike, wired to the shell's store client, the
// hosted functions (as the signed-in user) and the native bridge.
import { useState } from 'react';
import { invoke } from '../bridge/invoke';
import { functionsClient } from './video-room';
import { useScreenModel } from '../lib/use-screen-model';
import { cloudSessionRecords } from '../sessions/session-record-store';
import type { GuardedScreenProps } from '../app/screen-props';
import { useShell } from '../app/shell-services';
import { cloudQnaLog } from './qna-log';
import { VideoMonitorModel } from './video-monitor-model';
import { VideoSessionMonitorPage } from './VideoSessionMonitorPage';

export function VideoSessionMonitorScreen({ user, params, navigate }: GuardedScreenProps) {
  const { db, notify, showMessageBox } = useShell();
  const [access] = useState(() => ({ idToken: () => user.getIdToken(), callFunction: functionsClient({ idToken: () => user.getIdToken() }) }));
  const model = useScreenModel(
    () =>
      new VideoMonitorModel({
        sessionId: params.sessionId ?? '',
        viewer: { uid: user.uid, email: user.email },
        records: cloudSessionRecords(db),
        qna: cloudQnaLog(db),
        callFunction: access.callFunction,
        invoke,
        notify,
        navigate,
        showMessageBox,
      }),
  );
  return <VideoSessionMonitorPage model={model} access={access} />;
}
