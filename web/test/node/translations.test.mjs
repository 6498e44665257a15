// The page's French table as web/translations.mjs makes it from Qt Linguist
// files: finished messages only, XML's escapes undone, the core's word kept
// where two contexts differ; and the real files give every source once.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { messages, table } from '../../translations.mjs';
import { root } from './support.mjs';

const kWindows = `<?xml version="1.0" encoding="utf-8"?>
<TS version="2.1" language="fr_FR">
<context>
    <name>SpritesWindow</name>
    <message>
        <source>Sprites &amp; &quot;%1&quot;</source>
        <translation>Sprites &amp; « %1 » l&apos;été</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>ordinaire</translation>
    </message>
    <message>
        <source>Gone</source>
        <translation type="vanished">Parti</translation>
    </message>
    <message>
        <source>Later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty</source>
        <translation></translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>normal</source>
        <translation>normal</translation>
    </message>
</context>
</TS>
`;
const kPage = kWindows.replace('SpritesWindow', 'WebPage').replace(/<context>\s*<name>core[\s\S]*?<\/context>/, '')
  .replace('<source>Later</source>\n        <translation type="unfinished"></translation>',
    '<source>Later</source>\n        <translation>Plus tard</translation>');

test('finished messages only, unescaped, the core\'s word where contexts differ', () => {
  const { texts, conflicts } = table([kWindows, kPage]);
  assert.deepEqual(texts, { 'Sprites & "%1"': 'Sprites & « %1 » l\'été', normal: 'normal', Later: 'Plus tard' });
  assert.deepEqual(conflicts, ['normal', 'normal']);
});

test('a message without its translation element is a damaged file', () => {
  assert.throws(() => messages('<context><name>X</name><message><source>a</source></message></context>'), /X/);
});

test('the project\'s files: the windows\' and the page\'s translations agree on every source', () => {
  const files = ['palvorn-enemy-creator_fr.ts', 'palvorn-web_fr.ts']
    .map((name) => readFileSync(path.join(root, 'translations', name), 'utf8'));
  const { texts, conflicts } = table(files);
  assert.deepEqual(conflicts, []);
  for (const [source, text] of Object.entries(texts))
    assert.deepEqual(text.match(/%[1-9]/g)?.sort(), source.match(/%[1-9]/g)?.sort(), `${source} keeps its %N`);
});
