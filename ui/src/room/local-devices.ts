// The camera and microphone a participant sends: both when they open, else
// whichever one does, else none. A participant without a camera (or who
// refused it) is still heard, and one without either still takes part.
// Retrying each device alone costs a second prompt in browsers that do not
// remember a refusal, but lets in whoever blocked only one of them.
export interface OpenedDevices {
  stream: MediaStream | null;
  /** Why not both opened; null when they did. */
  error: unknown;
}

type GetUserMedia = (constraints: MediaStreamConstraints) => Promise<MediaStream>;

export async function openDevices(getUserMedia: GetUserMedia): Promise<OpenedDevices> {
  try {
    return { stream: await getUserMedia({ audio: true, video: true }), error: null };
  } catch (error) {
    for (const constraints of [{ audio: true }, { video: true }]) {
      try {
        return { stream: await getUserMedia(constraints), error };
      } catch {
        // the next device alone, or none
      }
    }
    return { stream: null, error };
  }
}
