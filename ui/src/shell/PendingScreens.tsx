// The working screens other parts of the interface are still building.
// Each route already has its place in the table and the sign-in gate in
// front of it; until its screen lands, the route draws nothing.

export function VideoSessionMonitorPending() {
  return null;
}
