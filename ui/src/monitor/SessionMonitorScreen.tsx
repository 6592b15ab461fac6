// The live session monitor at "/monitor/:sessionId", for the interviewer
// and the candidate alike, wired to the shell's store client and the
// native bridge.
import { invoke } from '../bridge/invoke';
import { cloudSessionRecords } from '../sessions/session-record-store';
import type { GuardedScreenProps } from '../app/screen-props';
import { useShell } from '../app/shell-services';
import { SessionMonitorScreenModel } from './session-monitor-screen-model';
import { SessionMonitorPage } from './SessionMonitorPage';
import { useScreenModel } from '../lib/use-screen-model';

export function SessionMonitorScreen({ user, params, navigate }: GuardedScreenProps) {
  const { db, notify } = useShell();
  const model = useScreenModel(
    () =>
      new SessionMonitorScreenModel({
        sessionId: params.sessionId ?? '',
        viewer: { uid: user.uid, email: user.email },
        records: cloudSessionRecords(db),
        invoke,
        notify,
        navigate,
      }),
  );
  return <SessionMonitorPage model={model} />;
}
