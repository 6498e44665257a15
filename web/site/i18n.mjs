// Every text the page shows passes through tr(), as the desktop's windows'
// texts do. For a French browser the table is fr.mjs, made when the site is
// built from the desktop's translation (translations/*.ts); any other
// language keeps the English texts and loads nothing more.

const kLanguages = ['fr'];  // the languages a table is built for

async function loadTable() {
  const language = (globalThis.navigator?.language ?? 'en').split('-')[0].toLowerCase();
  if (!kLanguages.includes(language))
    return { language: 'en', texts: {} };
  try {
    return { language, texts: (await import(`./${language}.mjs`)).default };
  } catch {
    return { language: 'en', texts: {} };  // a site built without it stays English
  }
}

// Awaited here, so that every module's texts are made in the page's language.
// Only the page imports this, never the worker: the worker speaks English,
// which the page translates, and a worker waiting here for the table could
// miss the first message sent to it.
const { language, texts } = await loadTable();

// The text in the page's language; "%1"... stay for the caller to fill.
export function tr(text) {
  return texts[text] ?? text;
}

// Puts each argument in place of its %N in one pass, so that an argument
// holding "%2" stays as it is.
function filled(text, args) {
  return text.replace(/%([1-9])/g, (whole, n) => (args[n - 1] === undefined ? whole : String(args[n - 1])));
}

// tr(text) with %1, %2 ... replaced by args in order.
export function trf(text, ...args) {
  return filled(tr(text), args);
}

// The patterns among the table's texts: the English a text with names and
// numbers was made from, as a regular expression whose captures are the
// arguments, and which of them stand in quotes (a name or file, kept as it
// is). The one with more fixed words is tried first, so that a text that
// ends another ("The %1 sprite is missing.") does not take it.
const kListPattern = '%1 and %2';
let madePatterns = null;

function patterns() {
  if (madePatterns)
    return madePatterns;
  madePatterns = [];
  const escape = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  for (const source of Object.keys(texts)) {
    if (!/%[1-9]/.test(source) || source === kListPattern)
      continue;
    const args = [];
    const quoted = [];
    let expression = '^';
    let at = 0;
    for (const m of source.matchAll(/%([1-9])/g)) {
      expression += escape(source.slice(at, m.index));
      const arg = Number(m[1]);
      const seen = args.indexOf(arg);
      // A placeholder met again (%4 x %4) must match the same text.
      if (seen < 0) {
        expression += '(.*?)';
        args.push(arg);
        quoted.push(source[m.index - 1] === '"' && source[m.index + 2] === '"');
      } else {
        expression += `\\${seen + 1}`;
      }
      at = m.index + 2;
    }
    expression += escape(source.slice(at)) + '$';
    madePatterns.push({ source, english: new RegExp(expression, 's'), args, quoted,
      fixed: source.replace(/%[1-9]/g, '').length });
  }
  madePatterns.sort((a, b) => b.fixed - a.fixed);
  return madePatterns;
}

// A text in a list ("normal, high attack and hurt"), item by item, when the
// table knows an item; otherwise as it is.
function translateList(english) {
  const items = english.split(', ');
  const lastAnd = items[items.length - 1].lastIndexOf(' and ');
  let last = '';
  if (lastAnd >= 0) {
    last = items[items.length - 1].slice(lastAnd + 5);
    items[items.length - 1] = items[items.length - 1].slice(0, lastAnd);
  }
  if (items.length < 2 && !last)
    return english;
  let known = false;
  const done = items.map((item) => {
    const translated = translate(item, true);
    known ||= translated !== item || item in texts;
    return translated;
  });
  let result = done.join(', ');
  if (last)
    result = filled(tr(kListPattern), [result, translate(last, true)]);
  return known ? result : english;
}

function translate(english, asItem) {
  if (english in texts && !/%[1-9]/.test(english))
    return texts[english];
  for (const pattern of patterns()) {
    const match = pattern.english.exec(english);
    if (!match)
      continue;
    const args = [];
    pattern.args.forEach((arg, i) => {
      args[arg - 1] = pattern.quoted[i] ? match[i + 1] : translate(match[i + 1], true);
    });
    return filled(texts[pattern.source], args);
  }
  return asItem ? translateList(english) : english;
}

// A text the core module wrote in English (a refusal, a note, a step's
// name), in the page's language as the desktop's windows show it: a fixed
// text by itself, a text with names and numbers by the English pattern it
// was made from, its names translated in turn.
export function coreText(english) {
  if (language === 'en' || typeof english !== 'string')
    return english;
  return translate(english, false);
}

// The page's own captions (its HTML) through tr(): every text and every
// title, aria-label and placeholder under root.
export function translateDocument(root = document.body) {
  if (language === 'en')
    return;
  document.documentElement.lang = language;
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    // A caption beside a field keeps its space ("Scale: "), as the
    // windows' do; the others are trimmed. An example value the script
    // replaces ("Step 1 of 5: normal") goes by its pattern.
    if (Object.hasOwn(texts, node.nodeValue)) {
      node.nodeValue = texts[node.nodeValue];
      continue;
    }
    const text = node.nodeValue.trim();
    const done = text && translate(text, false);
    if (done && done !== text)
      node.nodeValue = node.nodeValue.replace(text, done);
  }
  for (const element of root.querySelectorAll('[title], [aria-label], [placeholder]')) {
    for (const name of ['title', 'aria-label', 'placeholder']) {
      const value = element.getAttribute(name);
      const done = value && translate(value, false);
      if (done && done !== value)
        element.setAttribute(name, done);
    }
  }
  document.title = tr(document.title);
}
