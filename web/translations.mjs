// Makes the page's translation table from the desktop's Qt Linguist files:
//   node web/translations.mjs OUT.mjs translations/palvorn-enemy-creator_fr.ts translations/palvorn-web_fr.ts
// One table for the whole page, English source -> translation, of every
// finished message; the page has no contexts. Where one source has two
// translations, the "core" context's wins: the page passes the core's texts
// through this same table, and a core word must read as the windows show it
// (CoreText.cpp); otherwise the first file's and context's, the windows'
// words before the page's own file. Each such source is named on stderr.

import { readFileSync, writeFileSync } from 'node:fs';

const kEntities = { apos: "'", quot: '"', lt: '<', gt: '>', amp: '&' };

function unescaped(text) {
  return text.replace(/&(#x[0-9a-f]+|#[0-9]+|[a-z]+);/gi, (whole, name) => {
    if (name[0] !== '#')
      return kEntities[name] ?? whole;
    return String.fromCodePoint(name[1] === 'x' || name[1] === 'X' ? parseInt(name.slice(2), 16) : Number(name.slice(1)));
  });
}

// [{context, source, translation, type}] of one .ts file's text.
export function messages(xml) {
  const found = [];
  for (const context of xml.matchAll(/<context>\s*<name>([\s\S]*?)<\/name>([\s\S]*?)<\/context>/g)) {
    for (const message of context[2].matchAll(/<message[^>]*>([\s\S]*?)<\/message>/g)) {
      const source = /<source>([\s\S]*?)<\/source>/.exec(message[1]);
      const translation = /<translation(?:\s+type="([^"]*)")?\s*(?:\/>|>([\s\S]*?)<\/translation>)/.exec(message[1]);
      if (!source || !translation)
        throw new Error(`a message of ${context[1]} has no source or translation`);
      found.push({ context: unescaped(context[1]), source: unescaped(source[1]),
        translation: unescaped(translation[2] ?? ''), type: translation[1] ?? '' });
    }
  }
  return found;
}

// English -> translation of the finished messages of the files' texts, and
// the sources met with two translations: {texts, conflicts}.
export function table(files) {
  const texts = {};
  const fromCore = new Set();
  const conflicts = [];
  for (const xml of files) {
    for (const { context, source, translation, type } of messages(xml)) {
      if (type === 'unfinished' || type === 'vanished' || type === 'obsolete' || !translation)
        continue;
      if (Object.hasOwn(texts, source) && texts[source] !== translation)
        conflicts.push(source);
      if (!Object.hasOwn(texts, source) || (context === 'core' && !fromCore.has(source)))
        texts[source] = translation;
      if (context === 'core')
        fromCore.add(source);
    }
  }
  return { texts, conflicts };
}

if (process.argv[1]?.endsWith('translations.mjs')) {
  const [out, ...inputs] = process.argv.slice(2);
  if (!out || inputs.length === 0) {
    console.error('usage: node web/translations.mjs OUT.mjs FILE.ts...');
    process.exit(2);
  }
  const { texts, conflicts } = table(inputs.map((file) => readFileSync(file, 'utf8')));
  for (const source of conflicts)
    console.error(`two translations of ${JSON.stringify(source)}: the one kept is ${JSON.stringify(texts[source])}`);
  writeFileSync(out, `// Made by web/translations.mjs from ${inputs.map((f) => f.split('/').pop()).join(' and ')}.\n` +
    `export default ${JSON.stringify(texts)};\n`);
  console.log(`${out}: ${Object.keys(texts).length} texts`);
}
