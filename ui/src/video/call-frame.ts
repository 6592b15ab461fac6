// The one hosted call of a video call frame: created on the next animation
// frame after the frame is shown, left and destroyed when it is taken down.
// The provider's library is loaded only then, so screens without a call
// never parse it.
import type { Logger } from '../lib/logger';

export const CALL_FRAME_PROPERTIES = {
  showLeaveButton: true,
  iframeStyle: { width: '100%', height: '100%', border: '0', borderRadius: '12px' },
  activeSpeakerMode: false,
  layoutConfig: { grid: { minTilesPerPage: 4, maxTilesPerPage: 16 } },
} as const;

/** The part of the provider's call object used here. */
export interface CallObject {
  on(event: 'error', handler: (event: unknown) => void): unknown;
  join(options: { url: string }): Promise<unknown>;
  leave(): Promise<unknown>;
  destroy(): Promise<unknown>;
}

export interface CallFrameLibrary {
  createFrame(parent: HTMLElement, properties: typeof CALL_FRAME_PROPERTIES): CallObject;
}

export type LoadCallFrameLibrary = () => Promise<CallFrameLibrary>;

export const loadDailyLibrary: LoadCallFrameLibrary = async () => (await import('@daily-co/daily-js')).default as unknown as CallFrameLibrary;

export interface CallFrameDependencies {
  load: LoadCallFrameLibrary;
  requestAnimationFrame(callback: () => void): number;
  cancelAnimationFrame(handle: number): void;
  console: Logger;
  /** The library refused to make a call here (an unsupported web view, say). */
  onUnavailable?(): void;
}

export class CallFrame {
  private readonly deps: CallFrameDependencies;
  private call: CallObject | null = null;
  private scheduled: number | null = null;
  /** Raised by every take-down, so a creation still on its way sees that it was abandoned. */
  private generation = 0;
  /** The last call's leave and destroy; the provider allows one call at a time, so a new one waits for it. */
  private teardown: Promise<void> = Promise.resolve();

  constructor(deps: CallFrameDependencies) {
    this.deps = deps;
  }

  show(container: HTMLElement | null, roomUrl: string): void {
    const { console } = this.deps;
    if (!container || !roomUrl) {
      console.warn('VideoCall: Ref not ready or missing roomUrl');
      return;
    }
    if (this.call || this.scheduled !== null) {
      console.warn('VideoCall: Daily call already initialized');
      return;
    }
    console.log('VideoCall: Joining Daily room:', roomUrl);
    const generation = this.generation;
    this.scheduled = this.deps.requestAnimationFrame(() => void this.create(container, roomUrl, generation));
  }

  takeDown(): void {
    this.generation += 1;
    if (this.scheduled !== null) this.deps.cancelAnimationFrame(this.scheduled);
    this.scheduled = null;
    const call = this.call;
    if (!call) return;
    this.call = null;
    this.deps.console.log('VideoCall: Leaving and destroying Daily call');
    this.teardown = this.leaveAndDestroy(call);
  }

  private async create(container: HTMLElement, roomUrl: string, generation: number): Promise<void> {
    let library: CallFrameLibrary | null = null;
    let failure: unknown;
    try {
      [library] = await Promise.all([this.deps.load(), this.teardown]);
    } catch (error) {
      failure = error;
    }
    if (generation !== this.generation) return;
    this.scheduled = null;
    const { console } = this.deps;
    if (!library) {
      console.error('VideoCall: the call library did not load:', failure);
      return;
    }
    let call: CallObject;
    try {
      call = library.createFrame(container, CALL_FRAME_PROPERTIES);
    } catch (error) {
      console.error('Daily iframe error:', error);
      this.deps.onUnavailable?.();
      return;
    }
    call.on('error', (event) => console.error('Daily iframe error:', event));
    this.call = call;
    // The provider's own frame shows how the join went.
    call.join({ url: roomUrl }).catch(() => undefined);
  }

  private async leaveAndDestroy(call: CallObject): Promise<void> {
    try {
      await call.leave();
    } catch {
      // Leaving a call that never got in fails; destroying it is what matters.
    }
    try {
      await call.destroy();
    } catch (error) {
      this.deps.console.error('VideoCall: destroying the call failed:', error);
    }
  }
}
