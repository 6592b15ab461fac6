import { hashSync } from 'bcryptjs';
import { describe, expect, it } from 'vitest';
import { FakeSessionRecords } from '../sessions/fake-session-records';
import { JoinSessionModel, type JoiningUser } from '../sessions/join-session-model';
import { VIDEO_JOIN } from '../sessions/join-variant';
import type { SessionRecord } from '../sessions/session-record';

const PASSWORD_HASH = hashSync('secret1', 4);
const ANN: JoiningUser = { uid: 'ann', email: 'ann@example.test' };
const BOB: JoiningUser = { uid: 'bob', email: 'bob@example.test' };

function videoRecord(fields: Partial<SessionRecord> = {}): SessionRecord {
  return {
    name: 'Pairing',
    userId: 'owner',
    status: 'waiting',
    password: PASSWORD_HASH,
    sessionStarted: false,
    candidateJoined: false,
    candidateUserId: null,
    expectedCandidateEmails: ['ann@example.test', 'bob@example.test'],
    sessionType: 'video',
    videoUrl: 'https://tavrel.daily.co/r1',
    ...fields,
  };
}

function joinAs(user: JoiningUser, records: FakeSessionRecords) {
  const events: string[] = [];
  const model = new JoinSessionModel({
    user,
    records,
    invoke: (async (command: string) => events.push(`invoke ${command}`)) as never,
    navigate: (path) => events.push(`navigate ${path}`),
    console: { error: (text: string) => events.push(`console.error ${text}`), warn: () => undefined },
    clock: { now: () => new Date(2025, 2, 4, 9, 15).getTime() },
    variant: VIDEO_JOIN,
  });
  model.setSessionId('VideoSessn12');
  model.setPassword('secret1');
  return { model, events, join: async () => (await model.join(), model.getState().message) };
}

function storeWith(record: SessionRecord | null): FakeSessionRecords {
  const records = new FakeSessionRecords();
  if (record) records.records.set('VideoSessn12', { ...record });
  return records;
}

describe('the video join', () => {
  it.each([
    ['a missing session', null, 'Video session not found'],
    [
      'an ordinary session',
      videoRecord({ sessionType: undefined, videoUrl: undefined }),
      'This is not a video session. Please use the regular join session page.',
    ],
    ['an ended video session', videoRecord({ status: 'expired' }), 'This video session has ended and is no longer available'],
    ['an address not invited', videoRecord({ expectedCandidateEmails: ['bob@example.test'] }), "You're not authorized to join this session."],
  ])('refuses %s with its own text', async (_, record, message) => {
    const records = storeWith(record);
    expect(await joinAs(ANN, records).join()).toBe(message);
    expect(records.writes).toEqual([]);
  });

  it('takes a second candidate: no lock, no native command, the entry appended and candidateUserId overwritten', async () => {
    const records = storeWith(videoRecord({ name: undefined }));
    const ann = joinAs(ANN, records);
    expect(await ann.join()).toBeNull();
    const bob = joinAs(BOB, records);
    expect(await bob.join()).toBeNull();

    const record = records.records.get('VideoSessn12')!;
    expect(record.candidateUserId).toBe('bob');
    expect(record.name).toBe('Untitled Video Session');
    expect(record.candidates).toEqual([
      { joined: true, email: 'ann@example.test', userId: 'ann', processes: [] },
      { joined: true, email: 'bob@example.test', userId: 'bob', processes: [] },
    ]);
    expect(records.writes.filter((write) => write.kind === 'update').map((write) => Object.keys(write.fields))).toContainEqual(['candidates']);
    expect(ann.events).toEqual(['navigate /video-session-monitor/VideoSessn12']);
    expect(bob.events).toEqual(['navigate /video-session-monitor/VideoSessn12']);
  });

  it("marks a returning candidate's entry joined and keeps its processes", async () => {
    const processes = [{ pid: '1', name: '/sbin/init' }];
    const records = storeWith(videoRecord({ candidates: [{ userId: 'ann', email: 'old@example.test', joined: false, processes }] }));
    await joinAs(ANN, records).join();
    expect(records.records.get('VideoSessn12')!.candidates).toEqual([{ userId: 'ann', email: 'ann@example.test', joined: true, processes }]);
  });

  it('logs a failure with the video text', async () => {
    const records = storeWith(videoRecord());
    records.failures.set('rewrite', new Error('permission-denied'));
    const ann = joinAs(ANN, records);
    expect(await ann.join()).toBe('permission-denied');
    expect(ann.events).toEqual(['console.error Join video session error:']);
  });
});
