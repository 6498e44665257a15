// The work in progress kept in the browser (IndexedDB), so that a reload or
// a closed tab loses nothing: one record, the session's own serialised bytes.
// Works in the page and in a worker.

const kDatabase = 'palvorn-enemy-creator';
const kTable = 'work';
const kKey = 'current';

let opened = null;

function database() {
  opened ??= new Promise((done, fail) => {
    const request = indexedDB.open(kDatabase, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(kTable);
    request.onsuccess = () => done(request.result);
    request.onerror = () => fail(request.error);
  });
  return opened;
}

function run(mode, work) {
  return database().then((db) => new Promise((done, fail) => {
    const transaction = db.transaction(kTable, mode);
    const request = work(transaction.objectStore(kTable));
    transaction.oncomplete = () => done(request.result);
    transaction.onerror = () => fail(transaction.error);
    transaction.onabort = () => fail(transaction.error);
  }));
}

// The kept bytes (a Uint8Array), or undefined when none are kept.
export function loadWork() {
  return run('readonly', (table) => table.get(kKey)).then((value) => value && new Uint8Array(value));
}

// Keeps bytes, replacing what was kept; resolves once written.
export function saveWork(bytes) {
  return run('readwrite', (table) => table.put(bytes, kKey));
}
