// Offline play: the service worker (sw.js beside the page) keeps the build's files
// after the first visit. It is registered only where browsers allow one, over HTTPS or
// on this machine (localhost, 127.0.0.1); on a plain-HTTP host the page plays as it
// always has, from the network. A new build the worker has found waits for the page's
// next start, and takes over then, before the game begins.
fw.offlineReady = false;  // the service worker has kept this build's files

function offlineSupported() {
  return window.isSecureContext && 'serviceWorker' in navigator && location.protocol !== 'file:';
}

// Calls `then` when the game may start, or loads the page again once a waiting new
// build has taken over. The registration itself does not hold the start up: the
// browser may keep it waiting behind an update it is still looking for.
function startOffline(then) {
  if (!offlineSupported()) {
    if (location.protocol === 'http:') console.log('served over plain HTTP: the game is not kept for offline play (that needs HTTPS)');
    then();
    return;
  }
  const sw = navigator.serviceWorker;
  const go = function () {
    then();
    sw.register('sw.js', { updateViaCache: 'none' }).then(function (reg) {
      watchOffline(reg);
      // A build already kept is not looked for again by register(): each start asks the
      // server whether there is a newer one (offline, the answer is simply none).
      if (reg.active) reg.update().catch(function () {});
    }).catch(function (e) {
      console.warn('the game cannot be kept for offline play: ' + (e && e.message ? e.message : e));
    });
  };
  sw.getRegistration().then(function (reg) {
    if (!(reg && reg.waiting && sw.controller)) { go(); return; }
    // The page now running is the old build's: the new one takes over, and the page
    // starts again on it.
    console.log('a new build of the game takes over');
    let started = false;
    sw.addEventListener('controllerchange', function () { if (!started) location.reload(); });
    reg.waiting.postMessage('take over');
    // Should it not take over, the game starts on the build it has, and stays on it.
    setTimeout(function () { started = true; go(); }, 5000);
  }, go);
}

// offlineReady once a worker is active: it had kept every file of its build first.
function watchOffline(reg) {
  navigator.serviceWorker.ready.then(function (ready) {
    const w = ready.active;
    const mark = function () {
      if (fw.offlineReady || w.state !== 'activated') return;
      fw.offlineReady = true;
      console.log('the game is kept in the browser: it plays offline from now on');
    };
    mark();
    w.addEventListener('statechange', mark);
  });
  // A new build found while a game goes on waits for the next start.
  reg.addEventListener('updatefound', function () {
    const next = reg.installing;
    if (!next || !navigator.serviceWorker.controller) return;
    next.addEventListener('statechange', function () {
      if (next.state === 'installed') console.log('a new build of the game is ready: it takes over at the next start');
    });
  });
}
