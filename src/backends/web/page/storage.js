// Storage: the documents folder lives in IndexedDB. Every write, rename or removal under it is
// flushed there as soon as the call that made it returns to the page.
const store = { mounted: false, syncing: false, again: false, queued: false };
let DOCUMENTS = '/documents';  // the folder kept in the browser's storage (mountStorage)

function flushStorage() {
  if (!store.mounted) return;
  if (store.syncing) { store.again = true; return; }
  store.syncing = true;
  FS.syncfs(false, function (err) {
    store.syncing = false;
    if (err) console.warn('saving to the browser storage failed: ' + err);
    if (store.again) { store.again = false; flushStorage(); }
  });
}

function touched(path) {
  if (!path || (path !== DOCUMENTS && path.indexOf(DOCUMENTS + '/') !== 0)) return;
  if (store.queued) return;
  store.queued = true;
  Promise.resolve().then(function () { store.queued = false; flushStorage(); });
}

// Every call that changes the folder goes through these FS functions: a closed file
// that was open for writing, a rename, a removal, a new folder.
function watchStorage() {
  const wrap = function (name, paths) {
    const original = FS[name];
    FS[name] = function () {
      const before = paths(arguments);
      const result = original.apply(FS, arguments);
      before.forEach(touched);
      return result;
    };
  };
  wrap('close', function (a) { return a[0] && a[0].path && (a[0].flags & 3) ? [a[0].path] : []; });
  wrap('rename', function (a) { return [a[0], a[1]]; });
  wrap('unlink', function (a) { return [a[0]]; });
  wrap('rmdir', function (a) { return [a[0]]; });
  wrap('mkdir', function (a) { return [a[0]]; });
}

// A stored record that cannot be read back as a file (no contents, a kind of entry the
// file system does not know) comes in as an empty file: the game takes that for a
// damaged file, keeps it aside and starts a fresh one, and saving goes on. Without
// this, one such record would fail the whole read, and nothing would be stored again.
function readDamagedRecordsAsFiles() {
  const store = IDBFS.storeLocalEntry;
  IDBFS.storeLocalEntry = function (path, entry, callback) {
    store(path, entry, function (err) {
      if (!err || path.indexOf(DOCUMENTS + '/') !== 0) { callback(err); return; }
      console.warn('the browser storage could not read ' + path + ' (' + (err.message || err) +
                   '): it is taken as a damaged file');
      try {
        FS.writeFile(path, new Uint8Array(0));
      } catch (e) {
        callback(e);
        return;
      }
      callback(null);
    });
  };
}

// Mounts the folder `documents` on IndexedDB and reads what it holds, then calls `then`.
function mountStorage(documents, then) {
  DOCUMENTS = documents;
  readDamagedRecordsAsFiles();
  try { FS.mkdir(DOCUMENTS); } catch (e) { /* already there */ }
  try {
    FS.mount(IDBFS, {}, DOCUMENTS);
  } catch (e) {
    console.warn('no browser storage: progress is kept until the page closes (' + e + ')');
    then();
    return;
  }
  FS.syncfs(true, function (err) {
    if (err) console.warn('the browser storage could not be read: ' + err);
    store.mounted = !err;
    watchStorage();
    then();
  });
}
