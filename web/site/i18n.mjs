// Every text the page shows passes through tr(), as the desktop's windows'
// texts do: a translation table for the page's language, when one is added,
// replaces the English text; until then tr() gives the text unchanged.

const kTranslations = {};  // language -> { English text: translated text }

const table = kTranslations[(globalThis.navigator?.language ?? 'en').split('-')[0]] ?? {};

// The text in the page's language; "%1"... stay for the caller to fill.
export function tr(text) {
  return table[text] ?? text;
}

// tr(text) with %1, %2 ... replaced by args in order.
export function trf(text, ...args) {
  return tr(text).replace(/%(\d)/g, (whole, n) => (args[n - 1] === undefined ? whole : String(args[n - 1])));
}
