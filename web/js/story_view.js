// Draws the story model into the story element: one block per line of the
// text, bold runs as <b>, each followable link as a focusable <a> (Tab
// reaches it, Enter or a click follows it). Only the lines from the first
// change on are drawn again, so a long story costs little per update.

import { isFollowable } from './story_model.js';

const BREAK = '\r\n';

// Control characters other than tab show as their pictures, so that every
// character of the text stays one character on the page.
function visible(text) {
  return text.replace(/[\x00-\x08\x0a-\x1f\x7f]/g, (c) =>
    String.fromCharCode(c === '\x7f' ? 0x2421 : 0x2400 + c.charCodeAt(0)));
}

export class StoryView {
  constructor(element, onChoose) {
    this.element = element;
    this.onChoose = onChoose;
    this.lines = []; // { start, end, el }: text[start, end) is the line
    const follow = (event) => {
      const link = event.target.closest('a.choice');
      if (!link || !element.contains(link)) return;
      event.preventDefault();
      this.onChoose(Number(link.dataset.index));
    };
    element.addEventListener('click', follow);
    // The middle button follows a link too, as any button does in the
    // window, instead of opening the page again in a new tab; the right one
    // keeps the browser's menu for copying.
    element.addEventListener('auxclick', (event) => {
      if (event.button === 1) follow(event);
    });
  }

  // Brings the drawing up to date; returns the first line element drawn anew
  // (or null).
  update(model) {
    if (model.dirtyFrom === Infinity) return null;
    const from = model.dirtyFrom;
    model.dirtyFrom = Infinity;
    // The first line that the change may touch: the one holding the offset,
    // or the one ending just at it.
    let k = this.lines.length;
    while (k > 0 && this.lines[k - 1].start > from) --k;
    if (k > 0) --k;
    const refocus = this.element.contains(document.activeElement) &&
      this.lines.slice(k).some((line) => line.el.contains(document.activeElement));
    for (const line of this.lines.splice(k)) line.el.remove();
    let start = k > 0 ? this.lines[k - 1].end + BREAK.length : 0;
    const text = model.text;
    let first = null;
    const keys = this.keyNumbers(model);
    for (;;) {
      const found = text.indexOf(BREAK, start);
      const end = found < 0 ? text.length : found;
      const el = this.drawLine(model, start, end, found < 0, keys);
      this.element.append(el);
      this.lines.push({ start, end, el });
      if (!first) first = el;
      if (found < 0) break;
      start = end + BREAK.length;
    }
    // The focus stays in the story; the page moves it on to the new choices
    // once the run has ended.
    if (refocus) this.element.focus({ preventScroll: true });
    return first;
  }

  // The digit that chooses each link (1-9), on the first piece of it only.
  keyNumbers(model) {
    const keys = new Map();
    model.links.forEach((link, index) => {
      if (index < 9 && isFollowable(link, model.text.length)) keys.set(index, String(index + 1));
    });
    return keys;
  }

  drawLine(model, start, end, last, keys) {
    const el = document.createElement('div');
    el.className = 'line';
    if (start === end) {
      // An empty line keeps its height; the empty end after a final break
      // takes none.
      if (!last) el.append(document.createElement('br'));
      return el;
    }
    let anchor = null;
    let anchorIndex = -1;
    for (const piece of model.pieces(start, end)) {
      const text = visible(model.text.slice(piece.start, piece.end));
      const node = piece.bold ? Object.assign(document.createElement('b'), { textContent: text })
        : document.createTextNode(text);
      if (piece.link < 0) {
        el.append(node);
        anchor = null;
        anchorIndex = -1;
        continue;
      }
      if (!anchor || anchorIndex !== piece.link) {
        anchor = document.createElement('a');
        anchor.className = 'choice';
        anchor.href = '#';
        anchor.dataset.index = String(piece.link);
        if (keys.has(piece.link)) {
          anchor.dataset.key = keys.get(piece.link);
          keys.delete(piece.link);
        }
        anchorIndex = piece.link;
        el.append(anchor);
      }
      anchor.append(node);
    }
    return el;
  }

  // The element of the line that holds the offset, or the last one.
  lineAt(offset) {
    let k = this.lines.length - 1;
    while (k > 0 && this.lines[k].start > offset) --k;
    return k >= 0 ? this.lines[k].el : null;
  }

  focusFirstChoice() {
    const choice = this.element.querySelector('a.choice');
    (choice || this.element).focus({ preventScroll: true });
  }

  clear() {
    this.element.replaceChildren();
    this.lines = [];
  }
}
