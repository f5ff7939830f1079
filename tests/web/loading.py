"""The page before the game: while the code and the resources download (on a slow line)
it shows the game's colours with a bar and the share loaded, from the download's own
progress, until the splash's first frame takes its place; opened from a file, it says in
one line how to play it."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from webpage import check, run, site_folder  # noqa: E402

# Installed before the page's own scripts: every text the loading bar shows, in order,
# and whether the bar still showed at the first picture.
RECORD = """
window.loadingShown = [];
document.addEventListener('DOMContentLoaded', function () {
  const text = document.getElementById('loading-text');
  if (!text) return;
  loadingShown.push(text.textContent);
  new MutationObserver(function () { loadingShown.push(text.textContent); })
    .observe(text, {childList: true, characterData: true, subtree: true});
});
new PerformanceObserver(function (list) {
  if (list.getEntriesByName('frothwell-first-picture').length) {
    const l = document.getElementById('loading');
    window.loadingAtFirstPicture = !!l && !l.hidden;
  }
}).observe({entryTypes: ['mark']});
"""


def a_slow_download_shows_its_progress_in_the_games_colours(page):
    p = page(960, 640)
    p.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": RECORD})
    p.driver.execute_cdp_cmd("Network.enable", {})
    # 16 Mbit/s: the 9 MB take about four and a half seconds.
    p.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": False, "latency": 20, "downloadThroughput": 2e6, "uploadThroughput": 2e6})
    p.open("?seed=3")
    share = lambda: int((p.js("return window.loadingShown.slice(-1)[0] || '0 %'")).split()[0])  # noqa: E731
    p.wait(lambda: 20 <= share() <= 70, "the bar at a fifth to two thirds", 20, every=0.02)
    w, h, shot = p.screenshot()
    corner, middle = shot[10, 10], shot[w // 2, h // 4]
    check(all(c >= 200 for c in corner[:3]) and all(c >= 200 for c in middle[:3]),
          f"the splash's sky while loading, not black: {corner} {middle}")
    check(shot[w // 2, h // 2][:3] != middle[:3], "the bar drawn in the middle")
    p.wait(lambda: p.js("return performance.getEntriesByName('frothwell-first-picture').length"),
           "the splash's first frame", 30)
    shown = p.js("return window.loadingShown")
    shares = [int(t.split()[0]) for t in shown]
    check(shares == sorted(shares) and shares[0] == 0 and shares[-1] == 100,
          f"the share goes from 0 to 100 and never back: {shown}")
    check(len([s for s in shares if 0 < s < 100]) >= 10, f"many steps between: {shown}")
    check(p.js("return window.loadingAtFirstPicture") is False and p.js(
        "return document.getElementById('loading').hidden"), "the splash's first frame in the bar's place")
    check(p.errors() == [], f"no console errors: {p.errors()}")


def opened_from_a_file_it_says_how_to_play_it(page):
    p = page(390, 844)
    p.driver.get("file://" + os.path.join(site_folder(), "index.html"))
    said = p.wait(p.message, "the page's message", 10)
    check("web server" in said and "./play.sh --web" in said and "\n" not in said and len(said) <= 80,
          f"one short line on how to play it: {said!r}")
    check(p.js("return document.getElementById('loading').hidden"), "no loading bar")
    check(p.errors() == [], f"no console errors: {p.errors()}")


if __name__ == "__main__":
    run([a_slow_download_shows_its_progress_in_the_games_colours, opened_from_a_file_it_says_how_to_play_it])
