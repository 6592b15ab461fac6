// Group sizes are "how many processes mention this group's name", taken for
// every group over the whole list. Asking each group in turn costs groups ×
// processes substring searches, which a machine with a few hundred distinct
// applications already feels on every redraw. Instead the needles go into a
// trie and every text is read once, in strides: a walk down the trie starts
// only where the two characters read could lie near the start of some
// needle. Needles sharing a long prefix ("tool1", "tool12", …) are met in
// one walk, not one comparison each.

const ROOT = 0;
const NO_NODE = -1;

// Pairs of UTF-16 units are hashed into this many bits; any two ASCII
// characters get a slot of their own, other characters may share one and
// are told apart by the walk.
const PAIR_BITS = 14;
const PAIR_MASK = (1 << PAIR_BITS) - 1;

// Each position read may start up to `stride` walks, so long strides stop
// paying; short program names ("zoom", "code") hold it at three anyway.
const MAX_STRIDE = 4;

function pairSlot(text: string, position: number): number {
  return ((text.charCodeAt(position) << 7) ^ text.charCodeAt(position + 1)) & PAIR_MASK;
}

function pairCode(text: string, position: number): number {
  return text.charCodeAt(position) * 0x10000 + text.charCodeAt(position + 1);
}

/**
 * The trie's edges in one open-addressing table of typed arrays: a Map per
 * node would cost more to build than a whole scan of the texts.
 */
class EdgeTable {
  private readonly mask: number;
  private readonly parents: Int32Array;
  private readonly codes: Int32Array;
  private readonly children: Int32Array;

  constructor(maxEdges: number) {
    let capacity = 16;
    while (capacity < maxEdges * 2) capacity *= 2;
    this.mask = capacity - 1;
    this.parents = new Int32Array(capacity).fill(NO_NODE);
    this.codes = new Int32Array(capacity);
    this.children = new Int32Array(capacity);
  }

  private slotOf(parent: number, code: number): number {
    let slot = (Math.imul(parent, 0x9e3779b1) ^ Math.imul(code, 0x85ebca6b)) & this.mask;
    while (this.parents[slot] !== NO_NODE && (this.parents[slot] !== parent || this.codes[slot] !== code)) {
      slot = (slot + 1) & this.mask;
    }
    return slot;
  }

  child(parent: number, code: number): number {
    const slot = this.slotOf(parent, code);
    return this.parents[slot] === NO_NODE ? NO_NODE : this.children[slot];
  }

  add(parent: number, code: number, child: number): void {
    const slot = this.slotOf(parent, code);
    this.parents[slot] = parent;
    this.codes[slot] = code;
    this.children[slot] = child;
  }
}

// A pair slot shared by two different first pairs (possible only beyond
// ASCII): walks from such a pair start at the root.
const SHARED_SLOT = -2;

class NeedleTrie {
  private readonly edges: EdgeTable;
  private readonly needleEndingAt: number[] = [NO_NODE];
  // Walks mostly fail on their first two characters, so the nodes two
  // characters deep are found straight from the pair, without the edges.
  private readonly nodeAfterPair = new Int32Array(1 << PAIR_BITS).fill(NO_NODE);
  private readonly pairAt = new Int32Array(1 << PAIR_BITS);

  constructor(totalLength: number) {
    this.edges = new EdgeTable(totalLength);
  }

  private childOrNew(node: number, code: number): number {
    let next = this.edges.child(node, code);
    if (next === NO_NODE) {
      next = this.needleEndingAt.length;
      this.needleEndingAt.push(NO_NODE);
      this.edges.add(node, code, next);
    }
    return next;
  }

  /** Adds a needle of two or more characters. */
  insert(needle: string, id: number): void {
    let node = this.childOrNew(this.childOrNew(ROOT, needle.charCodeAt(0)), needle.charCodeAt(1));
    const slot = pairSlot(needle, 0);
    const pair = pairCode(needle, 0);
    if (this.nodeAfterPair[slot] === NO_NODE) {
      this.nodeAfterPair[slot] = node;
      this.pairAt[slot] = pair;
    } else if (this.pairAt[slot] !== pair) {
      this.nodeAfterPair[slot] = SHARED_SLOT;
    }
    for (let index = 2; index < needle.length; index++) node = this.childOrNew(node, needle.charCodeAt(index));
    this.needleEndingAt[node] = id;
  }

  /** Calls `found` with every needle that occurs in `text` at `start`. */
  walk(text: string, start: number, found: (id: number) => void): void {
    const slot = pairSlot(text, start);
    let node = this.nodeAfterPair[slot];
    let index = start + 2;
    if (node === SHARED_SLOT) {
      node = ROOT;
      index = start;
    } else if (node === NO_NODE || this.pairAt[slot] !== pairCode(text, start)) {
      return;
    }
    for (;;) {
      const id = this.needleEndingAt[node];
      if (id !== NO_NODE) found(id);
      if (index >= text.length) return;
      node = this.edges.child(node, text.charCodeAt(index++));
      if (node === NO_NODE) return;
    }
  }
}

/**
 * For each set of needles, the number of texts that contain at least one of
 * them (a text counts once per set however many of its needles it holds).
 * Matching is exact and case-sensitive; callers lower-case both sides.
 * Cost: every stride-th position of every text, plus a trie walk, as long as
 * the text follows some needle, from each start a position read points to.
 */
export function countTextsContainingAny(texts: readonly string[], needleSets: readonly (readonly string[])[]): number[] {
  const counts = new Array<number>(needleSets.length).fill(0);
  const needles: string[] = [];
  const setsOfNeedle: number[][] = [];
  const idOfNeedle = new Map<string, number>();
  const matchedByEveryText = new Set<number>();

  needleSets.forEach((needleSet, setIndex) => {
    for (const needle of needleSet) {
      if (needle === '') {
        matchedByEveryText.add(setIndex);
        continue;
      }
      let id = idOfNeedle.get(needle);
      if (id === undefined) {
        id = needles.length;
        idOfNeedle.set(needle, id);
        needles.push(needle);
        setsOfNeedle.push([]);
      }
      if (!setsOfNeedle[id].includes(setIndex)) setsOfNeedle[id].push(setIndex);
    }
  });

  // One-character needles (a one-letter file name) are rare and have no
  // pair to be found by, so they are simply searched for.
  const shortNeedles = needles.flatMap((needle, id) => (needle.length === 1 ? [id] : []));
  const longNeedles = needles.flatMap((needle, id) => (needle.length > 1 ? [id] : []));

  // A needle of length L covers L - 1 consecutive pair positions, so reading
  // every stride-th position meets each occurrence once stride ≤ L - 1: the
  // first position read inside the occurrence lies fewer than `stride`
  // characters after its start. For each pair, a bit per offset below the
  // stride at which some needle holds that pair says which starts to try.
  const stride = Math.min(MAX_STRIDE, ...longNeedles.map((id) => needles[id].length - 1));
  const trie = new NeedleTrie(needles.reduce((total, needle) => total + needle.length, 0));
  const startOffsets = new Uint8Array(1 << PAIR_BITS);
  for (const id of longNeedles) {
    const needle = needles[id];
    trie.insert(needle, id);
    for (let offset = 0; offset < stride; offset++) startOffsets[pairSlot(needle, offset)] |= 1 << offset;
  }

  // Stamps (text index + 1) say whether a needle or a set was already met in
  // the current text, without clearing arrays between texts.
  const needleSeenIn = new Int32Array(needles.length);
  const setCountedIn = new Int32Array(needleSets.length);
  let stamp = 0;
  const countMatch = (id: number) => {
    if (needleSeenIn[id] === stamp) return;
    needleSeenIn[id] = stamp;
    for (const setIndex of setsOfNeedle[id]) {
      if (setCountedIn[setIndex] === stamp) continue;
      setCountedIn[setIndex] = stamp;
      counts[setIndex]++;
    }
  };

  for (const text of texts) {
    stamp++;
    for (const id of shortNeedles) {
      if (text.includes(needles[id])) countMatch(id);
    }
    if (longNeedles.length === 0) continue;
    for (let position = 0; position + 1 < text.length; position += stride) {
      const offsets = startOffsets[pairSlot(text, position)];
      if (offsets === 0) continue;
      for (let offset = 0; offset < stride && offset <= position; offset++) {
        if ((offsets >> offset) & 1) trie.walk(text, position - offset, countMatch);
      }
    }
  }

  for (const setIndex of matchedByEveryText) counts[setIndex] = texts.length;
  return counts;
}
