// What the page says it has done, for its tests and a curious console: a
// count a signal, so that a test reads the count, acts, and waits for the
// next one, never for a time or for a state that was true before it acted.
//   ready    the core answered and the controls are usable
//   shown    a state from the worker is shown
//   drawn    the sprite box, its thumbnails and its note are drawn
//   preview  a live preview is drawn in the sprite box
//   screen   the calculator screen is drawn
//   taken    a picture given (Browse, paste, drop, clipboard) is taken or refused
//   message  a message box or question opened

/** @type {Record<string, number>} */
export const signals = {};

/** Counts signal `name` and tells listeners of the document ('palvorn:NAME'). */
export function signal(name) {
  signals[name] = (signals[name] ?? 0) + 1;
  document.dispatchEvent(new CustomEvent(`palvorn:${name}`));
}
