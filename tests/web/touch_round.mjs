// Plays the round the page has started to its end with touch events alone, as a person
// with the item table in their head would: it reads the items and targets from the log,
// drags the picture with a finger until a wanted item is in view, and taps it.
import fs from 'node:fs';
import path from 'node:path';
import { root } from './harness.mjs';

// Kind (the line number of the master table) → its categories (codes from 101).
function categoriesByKind() {
  const text = fs.readFileSync(path.join(root, 'assets', 'zongbiao.txt'), 'utf8');
  return text.split('\n').filter((line, i, all) => i < all.length - 1 || line.length > 0)
    .map((line) => line.split(',').filter((f) => f.trim() !== '').slice(1).map((f) => Number(f) - 101));
}

const VIEW_LEFT = 140; // where a tapped item's centre may be: clear of the HUD's edges
const VIEW_RIGHT = 660;
const VIEW_BOTTOM = 60;
const VIEW_TOP = 415;
const TAP_ANSWER_STEPS = 40;
const TAP_OFFSETS = [[0, 0], [0, -14], [0, 14], [-14, 0], [14, 0]];
const MAX_TRIES = 400;
const PICTURE_WIDTH = 2320; // the picture's four panels

export async function playRoundByTouch(game) {
  const kinds = categoriesByKind();
  const from = game.lines.length;
  await game.waitFor(/^\d+ round /, game.mark);
  await game.runSteps(130); // two of the clock's lines: standing or running
  const touch = game.page.touchscreen;
  const skipped = new Set();
  const misses = new Map();
  let found = 0;

  const state = () => {
    const items = new Map();
    const targets = new Map();
    let scroll = null;
    let end = null;
    for (const line of game.events(/./, game.mark)) {
      const f = line.split(' ');
      if (f[0] === 'item') items.set(Number(f[1]), { kind: Number(f[2]), x: Number(f[3]), y: Number(f[4]) });
      else if (f[0] === 'replace' && items.has(Number(f[1]))) items.get(Number(f[1])).kind = Number(f[2]);
      else if (f[0] === 'found' || f[0] === 'coin') items.delete(Number(f[1]));
      else if (f[0] === 'target') targets.set(Number(f[1]), { category: Number(f[2]), count: Number(f[3]) });
      else if (f[0] === 'scroll') scroll = Number(f[1]);
      else if (f[0] === 'end') end = line;
    }
    return { items, targets, scroll, end };
  };

  // The picture follows the finger point for point, in moves of at most MOVE_PER_STEP a
  // step; the finger rests before it lifts, so the picture does not glide on.
  const MOVE_PER_STEP = 24;
  const LONGEST_DRAG = 600;
  const drag = async (shift) => {
    shift = Math.max(-LONGEST_DRAG, Math.min(LONGEST_DRAG, shift));
    const moves = Math.max(1, Math.ceil(Math.abs(shift) / MOVE_PER_STEP));
    const startX = 400 - shift / 2;
    const mark = game.lines.length;
    const a = await game.pagePoint(startX, 240);
    await touch.touchStart(a.x, a.y);
    await game.runSteps(1);
    for (let i = 1; i <= moves; ++i) {
      const b = await game.pagePoint(startX + (shift * i) / moves, 240);
      await touch.touchMove(b.x, b.y);
      await game.runSteps(1);
    }
    await game.runSteps(8);
    await touch.touchEnd();
    await game.waitFor(/^\d+ (scroll -?\d+|end )/, mark);
    await game.runSteps(5);
  };

  const tap = async (x, y, answers = /^\d+ scroll -?\d+$/) => {
    const point = await game.pagePoint(x, y);
    const mark = game.lines.length;
    await touch.tap(point.x, point.y);
    await game.waitFor(answers, mark);
    await game.runSteps(5);
  };

  // The first round of a new player is the tutorial: a tap anywhere brings an item of the
  // first target to the middle and points at it, a tap on it finds it, and the magnifier
  // button (the one hole left in the dimmed screen) ends it.
  const first = state();
  const slot0 = first.targets.get(0);
  const clock = game.events(/^clock /, game.mark);
  const clockStands = clock.length >= 2 && clock.every((line) => line === clock[0]);
  if (slot0 && clockStands) {
    await tap(400, 240);
    const hinted = [...first.items.values()].find((item) => (kinds[item.kind] || []).includes(slot0.category));
    // The tutorial brings it to the middle of the screen, as far as the picture goes.
    const width = await game.designWidth();
    const scroll = Math.max(Math.min(width / 2 - hinted.x, 0), width - PICTURE_WIDTH);
    await tap(hinted.x + scroll, hinted.y, /^\d+ found \d+$/);
    ++found;
    await tap(242, 25, /^\d+ sound /);
  } else {
    // A short drag: the log then says where the picture is.
    await drag(-MOVE_PER_STEP);
  }
  for (let tries = 0; tries < MAX_TRIES; ++tries) {
    const s = state();
    if (s.end) return { found, end: s.end };
    const wanted = new Set([...s.targets.values()].filter((t) => t.count > 0 && t.category >= 0).map((t) => t.category));
    let best = null;
    for (const [id, item] of s.items) {
      if (skipped.has(id) || item.y < VIEW_BOTTOM || item.y > VIEW_TOP) continue;
      if (!(kinds[item.kind] || []).some((c) => wanted.has(c))) continue;
      const distance = Math.abs(item.x + s.scroll - 400);
      if (!best || distance < best.distance) best = { id, item, distance };
    }
    if (!best) {
      // Nothing wanted is left where a finger can tap it: wait for the round to end.
      await game.waitFor(/^\d+ end (win|lose) \d$/, from);
      continue;
    }
    const onScreen = best.item.x + s.scroll;
    if (onScreen < VIEW_LEFT || onScreen > VIEW_RIGHT) {
      // Bring it to the middle.
      await drag(400 - onScreen);
      const moved = state().scroll;
      if (moved === s.scroll) skipped.add(best.id); // the picture ends before it
      continue;
    }
    // The centre first; where another picture covers it or the picture is see-through
    // there, a little beside it.
    const tried = misses.get(best.id) || 0;
    const [dx, dy] = TAP_OFFSETS[tried];
    const point = await game.pagePoint(onScreen + dx, best.item.y + dy);
    const mark = game.lines.length;
    await touch.tap(point.x, point.y);
    await game.runSteps(TAP_ANSWER_STEPS);
    const answers = game.events(/^(found|wrong|coin) /, mark);
    found += answers.filter((a) => a.startsWith('found ')).length;
    if (!answers.includes(`found ${best.id}`)) {
      misses.set(best.id, tried + 1);
      if (tried + 1 >= TAP_OFFSETS.length) skipped.add(best.id);
    }
  }
  throw new Error(`the round did not end in ${MAX_TRIES} tries by touch`);
}
