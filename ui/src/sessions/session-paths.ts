// The session screens' addresses, in one place for everyone who navigates to them.

export const waitingRoomPath = (sessionId: string) => `/session-waiting/${sessionId}`;
export const monitorPath = (sessionId: string) => `/monitor/${sessionId}`;
export const videoMonitorPath = (sessionId: string) => `/video-session-monitor/${sessionId}`;
export const videoWaitingRoomPath = (sessionId: string) => `/video-session-waiting/${sessionId}`;
