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

// The page's own captions (its HTML) through tr(): every text and every
// title, aria-label and placeholder under root.
export function translateDocument(root = document.body) {
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.nodeValue.trim();
    if (text && tr(text) !== text)
      node.nodeValue = node.nodeValue.replace(text, tr(text));
  }
  for (const element of root.querySelectorAll('[title], [aria-label], [placeholder]')) {
    for (const name of ['title', 'aria-label', 'placeholder']) {
      const value = element.getAttribute(name);
      if (value && tr(value) !== value)
        element.setAttribute(name, tr(value));
    }
  }
  document.title = tr(document.title);
}
