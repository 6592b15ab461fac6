// Where the monitoring and the video waiting rooms differ; everything else
// they share.
import { monitorPath, videoMonitorPath } from '../lib/navigation';

export interface WaitingRoomVariant {
  /** Where a successful start leads. */
  monitorPath(sessionId: string): string;
  /** The line under the title once the candidate is in, before any countdown or start. */
  readyLine: string;
  /** The circle's icon while nobody has joined. */
  waitingIcon: 'clock' | 'video';
  /** Whether the "Share with candidate:" panel is drawn while nobody has joined. */
  sharePanel: boolean;
}

export const MONITORING_WAITING_ROOM: WaitingRoomVariant = {
  monitorPath,
  readyLine: 'Ready to begin monitoring',
  waitingIcon: 'clock',
  sharePanel: true,
};

export const VIDEO_WAITING_ROOM: WaitingRoomVariant = {
  monitorPath: videoMonitorPath,
  readyLine: 'Ready to begin video interview and monitoring',
  waitingIcon: 'video',
  sharePanel: false,
};
