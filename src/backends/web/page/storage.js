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
    else progressStored();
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

// Persistent storage: a browser may clear a site's storage when space runs short (and
// Safari after seven days without a visit, unless the page is installed); one that keeps
// it persistently clears it only at the user's word. The page asks once, at the first
// save that changes the player's progress (not the fresh record saved at a first start:
// Firefox asks the user then, and should not at the first load), and says in one line
// what the browser answered. Chromium and Safari answer without asking.
const keep = { path: null, first: undefined, asked: false };
fw.storagePersisted = null;  // the browser's answer; null before it was asked

function storedProgress() {
  try { return FS.readFile(keep.path, { encoding: 'utf8' }); } catch (e) { return undefined; }
}

// Watches `path`, the progress file, from what it holds now.
fw.keepProgress = function (path) {
  keep.path = path;
  keep.first = storedProgress();
};

function progressStored() {
  if (!keep.path || keep.asked) return;
  const now = storedProgress();
  if (now === undefined || now === keep.first) return;
  if (keep.first === undefined) {  // the fresh record of a first start
    keep.first = now;
    return;
  }
  keep.asked = true;
  const answer = function (granted, why) {
    fw.storagePersisted = granted;
    console.log(granted ? 'the browser keeps the progress persistently: it is cleared only when the user clears it'
      : 'the browser may clear the progress when storage runs short (' + why + ')');
  };
  const s = navigator.storage;
  if (!s || !s.persist) { answer(false, 'this browser cannot keep it persistently'); return; }
  (s.persisted ? s.persisted() : Promise.resolve(false)).then(function (already) { return already || s.persist(); })
    .then(function (granted) { answer(!!granted, 'persistent storage was not granted'); },
          function (e) { answer(false, 'persistent storage could not be asked for: ' + e); });
}
