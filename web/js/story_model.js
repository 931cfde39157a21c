// The page's copy of the story pane, kept up to date from the batches the
// module's host sends: the text (one character per Windows-1251 byte, so
// offsets are the core's, a line break counting two), the bold ranges and
// the link list. It also works out what the view has to draw again.

// Merges overlapping and adjacent ranges, as the headless model reports them.
export function mergeRanges(ranges) {
  const sorted = ranges.map(([s, l]) => [s, l]).sort((a, b) => a[0] - b[0]);
  const merged = [];
  for (const [start, length] of sorted) {
    const last = merged[merged.length - 1];
    if (last && start <= last[0] + last[1]) {
      last[1] = Math.max(last[0] + last[1], start + length) - last[0];
    } else {
      merged.push([start, length]);
    }
  }
  return merged;
}

// A link can be followed only when some character makes it hot: its range
// holds a position behind its start.
export function isFollowable(link, textLength) {
  return link.length >= 2 && link.start + 1 <= textLength;
}

export class StoryModel {
  constructor() {
    this.reset();
  }

  reset() {
    // Counts the resets, so that a view can tell a new game from an update.
    this.generation = (this.generation || 0) + 1;
    this.text = '';
    this.boldAdded = [];
    this.links = [];
    this.epoch = 0;
    this.selection = [0, 0];
    this.merged = null;
    this.pendingLinks = null;
    // The first offset whose drawing may have changed since the view last
    // drew; Infinity when nothing changed.
    this.dirtyFrom = 0;
  }

  markDirty(offset) {
    this.dirtyFrom = Math.min(this.dirtyFrom, Math.max(0, offset));
  }

  story(from, tail) {
    this.text = this.text.slice(0, from) + tail;
    this.markDirty(from);
  }

  bold(reset, pairs) {
    if (reset) {
      for (const [start] of this.boldAdded) this.markDirty(start);
      this.boldAdded = [];
    }
    for (let i = 0; i + 1 < pairs.length; i += 2) {
      this.boldAdded.push([pairs[i], pairs[i + 1]]);
      this.markDirty(pairs[i]);
    }
    this.merged = null;
  }

  linksBegin(epoch) {
    this.pendingLinks = [];
    this.pendingEpoch = epoch;
  }

  link(start, length, target) {
    this.pendingLinks.push({ start, length, target });
  }

  flushed(selectionStart, selectionLength) {
    this.selection = [selectionStart, selectionLength];
    if (!this.pendingLinks) return;
    const old = this.links;
    const next = this.pendingLinks;
    let i = 0;
    while (i < old.length && i < next.length && old[i].start === next[i].start &&
           old[i].length === next[i].length && old[i].target === next[i].target) ++i;
    for (const link of [...old.slice(i), ...next.slice(i)]) this.markDirty(link.start);
    // The numbers shown for digits 1-9 belong to the whole list.
    if (this.pendingEpoch !== this.epoch && next.length) this.markDirty(next[0].start);
    this.links = next;
    this.epoch = this.pendingEpoch;
    this.pendingLinks = null;
  }

  boldRanges() {
    if (!this.merged) this.merged = mergeRanges(this.boldAdded);
    return this.merged;
  }

  // The index of the link that the N-th digit key (1-based) follows, or -1.
  choiceIndex(number) {
    const index = number - 1;
    const link = this.links[index];
    return link && isFollowable(link, this.text.length) ? index : -1;
  }

  // The pieces of text[from, to) as the view draws them: runs that share their
  // bold state and the link a click on them follows (the first link in the
  // list whose range holds them), or -1 outside links.
  pieces(from, to) {
    const cuts = new Set([from, to]);
    const bold = this.boldRanges();
    let b = lowerBound(bold, from);
    const boldHere = [];
    for (; b < bold.length && bold[b][0] < to; ++b) {
      boldHere.push(bold[b]);
      cuts.add(Math.max(from, bold[b][0]));
      cuts.add(Math.min(to, bold[b][0] + bold[b][1]));
    }
    const linksHere = [];
    this.links.forEach((link, index) => {
      if (!isFollowable(link, this.text.length)) return;
      const end = link.start + link.length;
      if (link.start >= to || end <= from) return;
      linksHere.push({ index, start: link.start, end });
      cuts.add(Math.max(from, link.start));
      cuts.add(Math.min(to, end));
    });
    const points = [...cuts].sort((x, y) => x - y);
    const pieces = [];
    for (let k = 0; k + 1 < points.length; ++k) {
      const start = points[k];
      const end = points[k + 1];
      if (start >= end) continue;
      const isBold = boldHere.some(([s, l]) => s <= start && start < s + l);
      const owner = linksHere.find((l) => l.start <= start && start < l.end);
      const link = owner ? owner.index : -1;
      const last = pieces[pieces.length - 1];
      if (last && last.bold === isBold && last.link === link) {
        last.end = end;
      } else {
        pieces.push({ start, end, bold: isBold, link });
      }
    }
    return pieces;
  }
}

// The first merged range that ends after the offset.
function lowerBound(ranges, offset) {
  let lo = 0;
  let hi = ranges.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (ranges[mid][0] + ranges[mid][1] <= offset) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}
