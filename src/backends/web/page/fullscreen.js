// Full screen, toggled by F11 or the page's corner button.

fw.toggleFullscreen = function () {
  const d = document;
  if (d.fullscreenElement) {
    d.exitFullscreen().catch(function () {});
  } else if (d.documentElement.requestFullscreen) {
    d.documentElement.requestFullscreen().catch(function (e) { console.warn('full screen refused: ' + e); });
  }
};

// The page's corner button: a click is also the user's gesture that lets the sound out.
function listenFullscreenButton(canvas) {
  const full = document.getElementById('fullscreen');
  if (full) full.addEventListener('click', function () { unlockAudio(); fw.toggleFullscreen(); canvas.focus(); });
}
