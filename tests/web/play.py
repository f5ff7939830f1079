"""Level 1 of Addition played in a real browser by clicks on the bubbles and answers, to
the win popup; the progress kept in the browser's storage across a reload; a damaged
stored progress file, and a stored record that cannot be read at all, kept aside."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from webpage import PROGRESS, Failure, check, every_engine, obj, run, shown  # noqa: E402


def addition(d):
    return next(c for c in d["gameData"]["categories"] if c["id"] == "add")


def to_level(p, level):
    """From the home screen to the play screen of an Addition level, by clicks."""
    p.click_settled("home", "start")
    p.click_settled("category", "category1")
    p.click_settled("levels", f"level{level}")
    return p.wait_scene("game")


def answer_slot(s, bubble):
    """The slot that answers bubble 1, 2 or 3 of the current wave."""
    item = s["waveItems"][bubble - 1]
    if s["bubblesPerWave"] == 2:
        return next(int(k) for k, v in s["slotItems"].items() if v == item)
    return item


def play_to_the_popup(p):
    """Clicks each bubble once it is well on the screen, then its answer, until the
    level's popup shows; the dump then."""
    def step():
        d = p.dump()
        s = d["screen"]
        if s.get("popup"):
            return d
        for b in range(1, s["bubblesPerWave"] + 1):
            name = f"bubble{b}"
            if s["bubbleDone"][b - 1] or not shown(d, name) or not (60 < obj(d, name)["y"] < 290):
                continue
            p.click_object(d, name)
            # Bubbles may overlap: the one nearest the click is the one it selects. On a
            # loaded machine the bubble may have risen out from under the click between the
            # dump and the click: then nothing is selected, and the next step tries again.
            try:
                chosen = p.wait(lambda: (lambda n: n if n["screen"]["selectedBubble"] else None)(p.dump()),
                                f"a bubble selected by the click on bubble {b}", 2)
            except Failure:
                return None
            picked = chosen["screen"]["selectedBubble"]
            p.click_object(chosen, f"slot{answer_slot(chosen['screen'], picked)}")
            p.wait(lambda: p.dump()["screen"]["bubbleDone"][picked - 1], f"bubble {picked} popped", 5)
            break
        return None
    return p.wait(step, "the level's popup", timeout=150, every=0.1)


def bubbles_answered_by_keys(page):
    p = page(960, 640)
    # Level 3 (open in the simulator) has three bubbles a wave: Shift+Tab and Tab part ways.
    p.open("?seed=7&simulator")
    to_level(p, 3)
    p.wait(lambda: (lambda d: d if sum(shown(d, f"bubble{b}") and obj(d, f"bubble{b}")["y"] < 290
                                       for b in (1, 2, 3)) == 3 else None)(p.dump()), "three bubbles in view", 20)
    p.key(Keys.TAB)
    first = p.wait(lambda: p.dump()["screen"]["selectedBubble"], "Tab to select a bubble", 5)
    p.key(Keys.TAB)
    p.wait(lambda: p.dump()["screen"]["selectedBubble"] not in (0, first), "Tab to select the other", 5)
    ActionChains(p.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
    p.wait(lambda: p.dump()["screen"]["selectedBubble"] == first, "Shift+Tab to go back", 5)
    s = p.dump()["screen"]
    answer = s["items"][s["waveItems"][first - 1] - 1]["mainText"]
    p.key(str(answer))
    p.wait(lambda: obj(p.dump(), "answer_entry_text")["text"] == str(answer), "the answer typed", 5)
    p.key(Keys.ENTER)
    p.wait(lambda: p.dump()["screen"]["bubbleDone"][first - 1], f"bubble {first} popped by its typed answer", 5)
    check(p.dump()["screen"]["lives"] == 5, "no life lost")


@every_engine
def level_1_won_by_clicks_and_kept_across_a_reload(page):
    p = page(960, 640)
    p.open("?seed=5")
    to_level(p, 1)
    end = play_to_the_popup(p)
    s = end["screen"]
    check(s["popup"] == "win", f"the level won: {s}")
    score = s["levelScore"]
    check(score >= 20 * 5 * 5 and score % 5 == 0, f"twenty pops of at least 5 points, times five lives: {score}")
    check(addition(end)["levels"][1] is True and addition(end)["scores"][0] == score, "level 2 unlocked, best kept")
    # Flushed to the browser's storage as the save happened: a reload reads it back.
    p.wait(lambda: p.js("return !document.hidden"), "the page")
    p.reload()
    d = p.wait_scene("home")
    check(addition(d)["levels"][1] is True, "level 2 still unlocked after the reload")
    check(addition(d)["scores"][0] == score, f"the best score kept: {addition(d)['scores'][0]} != {score}")
    check(p.errors() == [], f"no console errors: {p.errors()}")


def a_damaged_stored_file_is_kept_aside(page):
    p = page(960, 640)
    p.open()
    p.wait_scene("home")
    damaged = '{"categories": [ this is not JSON'
    # The stored copy damaged behind the game's back, as a crash of the browser might
    # leave it; then flushed to the storage and the page loaded again.
    p.driver.execute_async_script(
        "const done = arguments[2];"
        "FS.writeFile(arguments[0], arguments[1]);"
        "FS.syncfs(false, function (e) { done(e ? String(e) : null); });", PROGRESS, damaged)
    p.driver.refresh()
    d = p.wait_scene("home")
    names = p.js("return FS.readdir('/documents')")
    aside = [n for n in names if ".corrupt-" in n]
    check(len(aside) == 1, f"the damaged file kept aside once: {names}")
    check(p.stored("/documents/" + aside[0]) == damaged, "kept as it was")
    check(addition(d)["levels"][0] is True and addition(d)["levels"][1] is False, "a fresh record in its place")
    fresh = json.loads(p.stored(PROGRESS))
    check("categories" in fresh, "the fresh record is saved in its place")
    # The move aside was flushed too: after another reload it is still there, once.
    p.driver.refresh()
    p.wait_scene("home")
    again = p.js("return FS.readdir('/documents')")
    check([n for n in again if ".corrupt-" in n] == aside, f"still one file aside after a reload: {again}")


def a_stored_record_that_cannot_be_read_is_kept_aside_and_saving_goes_on(page):
    p = page(960, 640)
    p.open()
    p.wait_scene("home")
    # The progress file's record in the browser's storage left with no contents, as
    # another version of the page or a browser fault might leave it; then a reload.
    failed = p.driver.execute_async_script("""
        const path = arguments[0], done = arguments[1];
        const open = indexedDB.open('/documents');
        open.onerror = function () { done(String(open.error)); };
        open.onsuccess = function () {
          const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
          tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33206}, path);
          tx.oncomplete = function () { open.result.close(); done(null); };
          tx.onerror = function () { done(String(tx.error)); };
        };""", PROGRESS)
    check(failed is None, f"the record replaced: {failed}")
    p.driver.refresh()
    d = p.settled("home", "sound")
    warned = [m for lvl, m in p.console() if "browser storage" in m]
    check(len(warned) == 1 and "could not read " + PROGRESS in warned[0] and "Unsupported data type" in warned[0],
          f"one warning names the record and why: {warned}")
    check(any("is damaged" in line for line in d["console"]), "the game takes it for a damaged file")
    aside = [n for n in p.js("return FS.readdir('/documents')") if ".corrupt-" in n]
    check(len(aside) == 1, f"kept aside once: {aside}")
    check(addition(d)["levels"][1] is False and "categories" in json.loads(p.stored(PROGRESS)), "a fresh record")
    # Saving goes on: a change made now is there after another reload.
    p.click_object(d, "sound")
    p.wait(lambda: p.dump()["gameData"]["isMute"] is True, "the sound turned off", 5)
    p.wait(lambda: '"isMute":true' in (p.driver.execute_async_script("""
        const path = arguments[0], done = arguments[1];
        const open = indexedDB.open('/documents');
        open.onsuccess = function () {
          const get = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').get(path);
          get.onsuccess = function () {
            const c = get.result && get.result.contents;
            done(c ? new TextDecoder().decode(c) : null);
          };
        };""", PROGRESS) or "").replace(" ", ""), "the change to reach the browser's storage", 10)
    p.driver.refresh()
    d = p.wait_scene("home")
    check(d["gameData"]["isMute"] is True, "the sound still off after the reload")
    check([n for n in p.js("return FS.readdir('/documents')") if ".corrupt-" in n] == aside, "still one aside")


if __name__ == "__main__":
    run([level_1_won_by_clicks_and_kept_across_a_reload, bubbles_answered_by_keys, a_damaged_stored_file_is_kept_aside,
         a_stored_record_that_cannot_be_read_is_kept_aside_and_saving_goes_on])
