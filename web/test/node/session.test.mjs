// The session's operations as the wizard does them: each one undo step
// named as the desktop names it, and the notes the picture box shows.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { makeSlime } from './slime.mjs';
import { loadCore } from './support.mjs';

const core = await loadCore();

test('the pen: a stroke is one undo step with the desktop\'s name, and undo brings the sprite back', () => {
  const s = makeSlime(core);
  const before = s.pose(1);
  assert.equal(s.penBegin(1, 0, 1, true), '');
  s.penLine(3, 1);
  s.penEnd();
  assert.equal(s.state().undoName, 'Draw on high attack');
  assert.deepEqual(Array.from(s.pose(1).packed), [0xf0, 0xff]);
  assert.equal(s.undo(), true);
  assert.deepEqual(s.pose(1), before);
  assert.equal(s.state().redoName, 'Draw on high attack');
  s.delete();
});

test('each pose operation is one step named as the wizard names it, and undo takes it back', () => {
  const cases = [
    ['invert', (s) => s.invert(4), 'Invert hurt'],
    ['flip left to right', (s) => s.flipLeftRight(1), 'Flip high attack left to right'],
    ['flip top to bottom', (s) => s.flipTopBottom(2), 'Flip low attack top to bottom'],
    ['shift', (s) => s.shift(0, -1, 0), 'Shift normal left'],
    ['size', (s) => s.resize(3, 12, 2), 'Size 12 x 2 for special attack'],
    ['copy', (s) => s.copyPose(0, 4), 'Copy normal into hurt'],
    ['conversion', (s) => s.setMode(0, 1), 'Threshold for normal'],
    ['threshold', (s) => s.setThreshold(0, 70), 'Threshold 70% for normal'],
    ['scale', (s) => s.setScale(0, 50), 'Scale 50 % for normal'],
    ['use for all poses', (s) => s.setMode(0, 4) || s.useForAllPoses(0), 'Ordered dither for all poses'],
  ];
  for (const [what, change, name] of cases) {
    const s = makeSlime(core);
    const before = s.state().poses;
    assert.equal(change(s), '', what);
    assert.equal(s.state().undoName, name, what);
    while (s.state().canUndo && s.state().undoName !== 'slime4.png into hurt') s.undo();
    assert.deepEqual(s.state().poses, before, `${what}: undone`);
    s.delete();
  }
});

test('nothing to do is no step: trimming a trimmed sprite, flipping an empty one', () => {
  const s = makeSlime(core);
  const steps = s.state().undoName;
  assert.equal(s.trim(0), '');
  assert.equal(s.state().undoName, steps);
  s.startNew();
  assert.equal(s.flipLeftRight(0), '');
  assert.equal(s.state().undoName, 'New');
  s.delete();
});

test('the notes: why a picture is at Threshold while it stays there, and dark pixels left clear', () => {
  const s = new core.Session();
  const rgba = new Uint8Array(4 * 4 * 4).fill(255);
  rgba.set([40, 40, 40, 255], 0);   // dark, not pure black
  rgba.set([0, 0, 0, 100], 4);      // black, not opaque: dark but clear
  assert.equal(s.takePicture(0, 4, 4, rgba, 'grey.png', 'png'), '');
  assert.equal(s.pose(0).modeName, 'Auto', 'more than two-tone art');
  assert.equal(s.pose(0).startNote, '');
  assert.equal(s.setMode(0, 1), '');
  let pose = s.pose(0);
  assert.equal(pose.modeName, 'Threshold');
  assert.equal(pose.startNote, 'No pure black: Threshold 50 %');
  assert.equal(pose.note, '1 dark pixel will be clear.');
  assert.equal(s.setThreshold(0, 10), '');
  pose = s.pose(0);
  assert.equal(pose.startNote, 'No pure black: Threshold 10 %');
  assert.equal(pose.note, '2 dark pixels will be clear. No pixel is pure black: this sprite will be blank.');
  assert.equal(s.setMode(0, 0), '');
  assert.equal(s.pose(0).startNote, '');
  s.delete();
});

test('a JPEG starts as any picture does: two-tone art at Exact black, the rest at Auto, with no note', () => {
  const s = new core.Session();
  const rgba = new Uint8Array(2 * 2 * 4).fill(255);
  rgba.set([0, 0, 0, 255], 0);
  assert.equal(s.takePicture(1, 2, 2, rgba, 'photo.jpg', 'jpeg'), '');
  assert.equal(s.pose(1).modeName, 'Exact black');
  assert.equal(s.state().undoName, 'photo.jpg into high attack');
  rgba.set([90, 90, 90, 255], 4);
  assert.equal(s.takePicture(2, 2, 2, rgba, 'photo.jpg', 'jpeg'), '');
  assert.equal(s.pose(2).modeName, 'Auto');
  assert.equal(s.pose(2).startNote, '');
  s.delete();
});

test('the settings window\'s notes follow the settings', () => {
  const cases = [
    // [settings, instruction, program, programWarning, maxHP, item]
    [{}, 'This program willl create the files Robot.8XP.', 'Calculator program: ROBOT', false, '', ''],
    [{ name: 'Big Rat' }, 'This program will create the files Big Rat.8XP.', 'Calculator program: BIGRAT', false, '', ''],
    [{ name: '9Lives' }, 'This program will create the files 9Lives.8XP.', 'No calculator program name: start with a letter', true, '', ''],
    [{ name: 'Slime ' }, 'This program will create the files Slime .8XP.', 'A name cannot start or end with a space', true, '', ''],
    [{ minHP: '20', maxHP: '66' }, null, null, false, 'Kept as 65 (Min HP + 9 \u00d7 5)', ''],
    [{ itemText: ' (none) ' }, null, null, false, '', 'The enemy leaves no item.'],
    [{ itemText: 'Sword' }, null, null, false, '', 'The enemy leaves no item: "Sword" is not in the list.'],
    [{ itemText: ' full heal ' }, null, null, false, '', ''],
  ];
  for (const [settings, instruction, program, warning, maxHP, item] of cases) {
    const s = new core.Session();
    assert.equal(s.setSettings(settings), '', JSON.stringify(settings));
    const notes = s.state().settingsNotes;
    if (instruction) assert.equal(notes.instruction, instruction);
    if (program) assert.equal(notes.program, program);
    assert.equal(notes.programWarning, warning, JSON.stringify(settings));
    assert.equal(notes.maxHP, maxHP, JSON.stringify(settings));
    assert.equal(notes.item, item, JSON.stringify(settings));
    s.delete();
  }
});

test('a call outside the interface throws an Error with the core\'s words, and the session goes on', () => {
  const s = makeSlime(core);
  assert.throws(() => s.pose(5), { name: 'Error', message: 'pose 5 is not one of 0 to 4' });
  assert.throws(() => s.setThreshold(0, 100), Error);
  assert.throws(() => s.setMode(0, 9), Error);
  assert.throws(() => s.invert(-1), Error);
  assert.equal(s.create().refusal, null, 'still whole');
  s.delete();
});

test('the calculator screen: where each pose stands and what the screen cuts off of it', () => {
  const s = makeSlime(core);
  let normal = s.pose(0);
  assert.deepEqual([normal.robotX, normal.robotY, normal.screenNote], [88, 61, '']);
  assert.equal(s.resize(1, 100, 2), '');
  assert.equal(s.pose(1).screenNote, 'Cut off: wider than the 96-pixel screen.');
  assert.equal(s.resize(1, 8, 5), '');
  assert.equal(s.pose(1).screenNote, 'Cut off: 2 pixels past the bottom edge.');
  assert.equal(s.resize(0, 8, 4), '');
  assert.equal(s.pose(1).screenNote, 'Cut off: 1 pixel past the bottom edge.');
  s.delete();
});
