// The page's side of the worker that hosts the core: each request is a
// promise of the worker's answer; the page never blocks on it.

export class CoreClient {
  // Talks to `worker`, or to a new one.
  constructor(worker = new Worker(new URL('./worker.mjs', import.meta.url), { type: 'module' })) {
    this.worker = worker;
    this.next = 1;
    this.waiting = new Map();
    this.worker.onmessage = ({ data }) => {
      const pending = this.waiting.get(data.id);
      if (!pending)
        return;
      this.waiting.delete(data.id);
      if (data.ok)
        pending.done(data);
      else
        pending.fail(new Error(data.error));
    };
    this.worker.onerror = (event) => {
      // A worker that failed to load answers nothing: every request fails.
      const error = new Error(event.message || 'the core could not be loaded');
      for (const pending of this.waiting.values())
        pending.fail(error);
      this.waiting.clear();
      this.broken = error;
    };
  }

  // Sends {op, ...fields}; resolves with the worker's answer. transfer lists
  // buffers handed over rather than copied.
  request(op, fields = {}, transfer = []) {
    if (this.broken)
      return Promise.reject(this.broken);
    const id = this.next++;
    return new Promise((done, fail) => {
      this.waiting.set(id, { done, fail });
      this.worker.postMessage({ id, op, ...fields }, transfer);
    });
  }

  // A change of the enemy by the session's method name.
  change(method, ...args) {
    return this.request('do', { method, args });
  }
}
