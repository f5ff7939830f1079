// Full screen, toggled by F11 or the page's corner button.

fw.toggleFullscreen = function () {
  const d = document;
  if (d.fullscreenElement) {
    d.exitFullscreen().catch(function () {});
  } else if (d.documentElement.requestFullscreen) {
    d.documentElement.requestFullscreen().then(lockLandscape, function (e) { console.warn('full screen refused: ' + e); });
  }
};

// Full screen is where a phone's browser (Android's) lets the page hold the screen in
// landscape; elsewhere the lock is refused, and that changes nothing.
function lockLandscape() {
  try {
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
  } catch (e) { /* no lock here */ }
}

// The page's corner button: a click is also the user's gesture that lets the sound out.
function listenFullscreenButton(canvas) {
  const full = document.getElementById('fullscreen');
  if (full) full.addEventListener('click', function () { unlockAudio(); fw.toggleFullscreen(); canvas.focus(); });
}
