// The Slime enemy (tests/core/data/Slime.asm) made in a session, as the
// desktop's tests make it.

import assert from 'node:assert/strict';

import { rgbaFromRows } from './support.mjs';

// tests/common/SlimePictures.h and the command line tests' values.
export const slimePictures = [
  ['..XXXX..', 'XXXXXXXX', 'X......X'],
  ['XXXX....', '....XXXX'],
  ['......XX', 'XX......'],
  ['XXXXXXXX', '........'],
  ['.X.X.X.X', 'X.X.X.X.'],
];
export const slimeSettings = {
  name: 'Slime', minHP: '20', maxHP: '65', money: '15', itemText: 'heal LEAF',
  'high-defense': 5, 'low-defense': 4, 'high-attack': 6, 'low-attack': 3,
  'special-attack': 7, 'block-chance': 3, attacks: 5,
};

export function makeSlime(core) {
  const s = new core.Session();
  slimePictures.forEach((rows, pose) => {
    const { width, height, rgba } = rgbaFromRows(rows);
    assert.equal(s.takePicture(pose, width, height, rgba, `slime${pose}.png`, 'png'), '');
  });
  assert.equal(s.setSettings(slimeSettings), '');
  return s;
}

