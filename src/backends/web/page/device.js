// The device's services: the display kept awake, addresses opened in a new tab, the
// browser's language.

// The display kept awake (enabled false) through the screen wake lock where the
// browser has one; the browser lets go of it by itself while the page is hidden.
const wake = { wanted: false, lock: null };
function holdWakeLock() {
  if (!wake.wanted || wake.lock || !navigator.wakeLock || document.hidden) return;
  navigator.wakeLock.request('screen').then(function (lock) {
    wake.lock = lock;
    lock.addEventListener('release', function () { wake.lock = null; });
    if (!wake.wanted) lock.release();
  }).catch(function () { /* refused: the display may sleep */ });
}
fw.setIdleTimer = function (enabled) {
  wake.wanted = !enabled;
  if (enabled && wake.lock) wake.lock.release();
  holdWakeLock();
};
document.addEventListener('visibilitychange', holdWakeLock);

fw.openUrl = function (url) { window.open(url, '_blank', 'noopener'); };

fw.language = function () { return navigator.language || 'en-US'; };
