// A pose sheet as the desktop's command line gives it out of an enemy, for
// the tests that take one in.

import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { kSlimeRows, pngOfRows } from './fixtures.mjs';
import { nativeCli } from './harness.mjs';

// Slime with poses a sheet gives back whole: Slime's own low attack has
// clear columns inside, where a sheet splits it, and its special attack a
// clear row, which a part loses.
export const kPoses = [kSlimeRows[0], kSlimeRows[1], ['....XXXX', 'XXXX....'], ['XXXXXXXX', 'X......X'], kSlimeRows[4]];
const kSlimeArgs = ['--name', 'Slime', '--item', 'Heal Leaf', '--min-hp', '20', '--max-hp', '65', '--money', '15',
  '--high-defense', '5', '--low-defense', '4', '--high-attack', '6', '--low-attack', '3', '--special-attack', '7',
  '--block-chance', '3', '--attacks', '5'];

// The desktop's Slime.asm of these poses, each from a picture of its own,
// and the sheet it gives out: {asm, sheet}.
export function desktopSlime() {
  const folder = mkdtempSync(join(tmpdir(), 'palvorn-sheet-'));
  try {
    const pictures = kPoses.map((rows, i) => {
      const file = join(folder, `pose-${i}.png`);
      writeFileSync(file, pngOfRows(rows));
      return file;
    });
    nativeCli(['create', ...kSlimeArgs, '--folder', folder, ...pictures]);
    nativeCli(['export', 'sheet', join(folder, 'Slime.asm'), join(folder, 'sheet.png')]);
    return { asm: readFileSync(join(folder, 'Slime.asm')), sheet: readFileSync(join(folder, 'sheet.png')) };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
