// Which system the browser runs on, where the page's advice differs: on
// Windows TI's own driver holds a calculator, and only TI's program reaches it.

/** Whether the browser runs on Windows. */
export function onWindows() {
  return /^Win/.test(navigator.userAgentData?.platform ?? navigator.platform ?? '');
}
