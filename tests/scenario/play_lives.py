"""Lives on the play screen: escapes, wrong answers, the escaped selection, losing,
replay, pause and resume, a category without a generator, and a right answer that
belongs to another item."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from live import Live, answer_wrong, correct_slot, obj, screen, wait_in_view, wrong_slot  # noqa: E402
from scenario import Game, check, main  # noqa: E402

RISE = 13000  # easy, levels 1 to 6


def main_tweens(d):
    return [t for t in d["tweens"] if t["group"] == "main"]


def wrong_answers_and_escaped_selection(exe):
    live = Live(exe, Game(exe).docs)
    live.start_level("add", 1)
    live.wait(2000)
    live.tap("slot1")  # nothing selected: nothing happens
    d = live.dump()
    check(screen(d)["lives"] == 5, "a tap without a selection costs nothing")
    wrong = 3 - correct_slot(d, 1)
    live.tap("bubble1")
    for _ in range(3):
        live.tap(f"slot{wrong}")
    d = live.dump()
    s = screen(d)
    check(s["lives"] == 2 and s["selectionActive"] and s["selectedBubble"] == 1, f"three lives gone, still selected: {s}")
    check([obj(d, f"heart{i}")["alpha"] for i in range(1, 6)] == [1, 1, 0, 0, 0], "hearts 5 to 3 hidden")
    live.wait(RISE - 2000 + 100)  # bubble 1 has left the top, bubble 2 still rises
    d = live.dump()
    s = screen(d)
    check(s["lives"] == 1 and s["bubbleDone"][0] and s["selectedBubble"] == 1, f"escaped and still selected: {s}")
    live.tap(f"slot{correct_slot(d, 1)}")
    d = live.dump()
    live.close()
    check(screen(d)["levelScore"] == 5 and screen(d)["lives"] == 1, "popped above the top for 5")


def lose_by_escapes_and_replay(exe):
    game = Game(exe)
    live = Live(exe, game.docs)
    live.start_level("add", 1)
    live.wait(1000)
    d = live.dump()
    live.tap("bubble1")
    live.tap(f"slot{correct_slot(d, 1)}")  # 20 points, then let everything else escape
    # Five escapes end the level: the wave's bubble 2, then two waves of two.
    d = live.dump()
    while screen(d)["lives"] > 1 or not main_tweens(d) or min(t["timeLeft"] for t in main_tweens(d)) > 200:
        live.wait(100)
        d = live.dump()
    frames = []
    while screen(d)["popup"] is None:
        live.wait(1)
        d = live.dump()
        frames.append((d["time"], screen(d)["lives"], screen(d)["popup"]))
    last_life = next(t for t, lives, _ in frames if lives == -1)
    check(0 < d["time"] - last_life <= 40 + 17, f"lose 1 to 40 ms after the last life: {frames[-5:]}")
    s = screen(d)
    check(s["popup"] == "lose" and s["levelScore"] == 20 and not s["levelActive"], f"lost with 20: {s}")
    live.wait(1200)
    d = live.dump()
    check(obj(d, "popup_title")["text"] == "Score : 20", "the points unmultiplied")
    check(obj(d, "popup_left_label")["text"] == "Replay" and obj(d, "popup_right_label")["text"] == "Home", "buttons")
    check(all(c["scores"][0] == 0 for c in game.progress()["categories"]), "no score stored")
    check(not main_tweens(d), "nothing in flight after the loss")

    live.tap("popup_left")  # Replay
    live.wait(50)
    d = live.dump()
    check(screen(d)["lives"] == 5 and screen(d)["levelScore"] == 0, "five lives, no points")
    check(not main_tweens(d), "no bubble of the lost attempt in flight")
    live.wait(1100)
    d = live.dump()
    live.close()
    s = screen(d)
    check(s["waveNo"] == 2 and s["passNo"] == 1 and len(main_tweens(d)) == 2, f"a fresh first wave: {s}")
    check(all(t["timeLeft"] > RISE - 300 for t in main_tweens(d)), "only the new wave's bubbles")


def pause_and_resume(exe):
    live = Live(exe, Game(exe).docs)
    live.start_level("add", 1)
    live.wait(RISE // 2)
    d = live.dump()
    left = next(t for t in main_tweens(d) if t["target"] == "bubble1_group")["timeLeft"]
    check(abs(left - RISE / 2) < 200, f"halfway up: {left}")
    live.tap("pause")
    live.wait(1200)
    d = live.dump()
    check(screen(d)["popup"] == "pause", "the pause popup")
    check(obj(d, "popup_message")["text"] == "Game Paused", "its message")
    live.wait(30000)
    d = live.dump()
    rise = next(t for t in main_tweens(d) if t["target"] == "bubble1_group")
    check(rise["paused"] and rise["timeLeft"] == left, f"the other half of the rise left, paused: {rise}")
    live.tap("popup_left")  # Resume
    live.wait(int(left) - 100)
    d = live.dump()
    check(screen(d)["lives"] == 5 and not screen(d)["bubbleDone"][0], "still rising")
    live.wait(200)
    d = live.dump()
    live.close()
    check(screen(d)["bubbleDone"][0] and screen(d)["lives"] == 4, "escaped after the other half")


def pause_takes_no_answers(exe):
    """From the tap on pause on, while the panels still slide out, a slot, a typed answer or
    a bubble does nothing: one life left and a wrong answer there used to put the "lose"
    popup over the pause and leave the screen paused for good."""
    live = Live(exe, Game(exe).docs)
    live.start_level("add", 1)
    live.wait(2000)
    d = answer_wrong(live, 1, 4)
    right, wrong = correct_slot(d, 1), wrong_slot(d, 1)
    live.tap("pause")
    live.wait(100)  # the panels are still on their way out
    live.tap(f"slot{wrong}")
    live.tap(f"slot{right}")
    live.send("key 2", "key return")
    live.wait(1200)
    d = live.dump()
    s = screen(d)
    check(s["popup"] == "pause" and s["paused"] and s["lives"] == 1 and s["levelScore"] == 0,
          f"nothing answered under the pause: {s}")
    check(s["selectedBubble"] == 1 and not s["bubbleDone"][0], f"the selection holds: {s}")
    check(not obj(d, "panel_left")["visible"] and not obj(d, "panel_right")["visible"], "the panels are away")
    live.tap("popup_left")  # Resume
    live.wait(600)
    d = live.dump()
    check(not screen(d)["paused"] and screen(d)["popup"] is None, "playing again")
    live.tap(f"slot{right}")
    d = live.dump()
    live.close()
    check(screen(d)["bubbleDone"][0] and screen(d)["levelScore"] > 0, f"the held selection pops: {screen(d)}")


def a_lost_attempts_pop_starts_nothing(exe):
    """The last life goes while another bubble's pop animation still runs; after Replay the
    end of that pop must not start a wave of the new attempt: only the level start does,
    1000 ms after the replay."""
    live = Live(exe, Game(exe).docs)
    live.start_level("add", 1)
    wait_in_view(live, ["bubble2"])
    d = answer_wrong(live, 2, 4)
    left = next(t for t in main_tweens(live.dump()) if t["target"] == "bubble1_group")["timeLeft"]
    live.wait(int(left) - 150)
    live.tap(f"slot{correct_slot(d, 2)}")  # bubble 2 pops; bubble 1 escapes with the last life
    live.wait(200)
    check(screen(live.dump())["popup"] == "lose", "lost while the pop plays")
    live.tap("popup_left")  # Replay
    live.wait(950)
    d = live.dump()
    check(screen(d)["waveNo"] == 1 and not main_tweens(d), f"no wave before the level start: {screen(d)}")
    live.wait(150)
    d = live.dump()
    live.close()
    check(screen(d)["waveNo"] == 2 and len(main_tweens(d)) == 2, f"one fresh first wave: {screen(d)}")


def panels_leave_a_wide_screen(exe):
    """On a screen wider than the content area the popup's panels go beyond its edges."""
    for size in ("960x640", "1136x640", "1920x1080"):
        live = Live(exe, Game(exe).docs, "--screen", size)
        live.start_level("add", 3)
        d = live.dump()
        g = d["globals"]
        left, right = obj(d, "panel_left"), obj(d, "panel_right")
        check(left["x"] - left["width"] / 2 == 0 and right["x"] + right["width"] / 2 == g["_W"],
              f"{size}: the panels stand at the content's edges: {left['x']}, {right['x']}")
        live.tap("pause")
        live.wait(1200)
        d = live.dump()
        live.close()
        left, right = obj(d, "panel_left"), obj(d, "panel_right")
        check(left["x"] + left["width"] / 2 <= min(0, g["_X"]) + 0.01, f"{size}: the left panel out of sight: {left}")
        check(right["x"] - right["width"] / 2 >= g["_W"] - min(0, g["_X"]) - 0.01,
              f"{size}: the right panel out of sight: {right}")


def category_without_generator(exe):
    game = Game(exe)
    game.run(["wait 2700", "quit"])
    record = game.progress()
    poly = dict(record["categories"][0], id="poly", name="poly", words=[])
    record["categories"].append(poly)
    game.write_progress(record)
    live = Live(exe, game.docs)
    live.start_level("poly", 3)
    d = live.dump()
    s = screen(d)
    check(len(s["items"]) == 1 and s["items"][0]["mainText"] == 0, f"one item only: {s['items']}")
    item = s["waveItems"][0]
    live.wait(3200)
    live.tap("bubble1")
    live.tap(f"slot{item}")
    live.wait(50)
    d = live.dump()
    live.close()
    check(screen(d)["bubbleDone"][0] and screen(d)["levelScore"] > 0, "its slot still pops it")


def another_item_that_solves(exe):
    # With this seed the first wave of "mul" level 5 carries 0 * x = 0, which every
    # number on the slots solves.
    live = Live(exe, Game(exe).docs, seed=SEED_ZERO)
    live.start_level("mul", 5)
    d = live.dump()
    texts = [obj(d, f"bubble{i}_text")["text"] for i in (1, 2, 3)]
    check("0 * x = 0" in texts, f"the wave carries 0 * x = 0: {texts}")
    b = texts.index("0 * x = 0") + 1
    other = next(k for k in range(1, 11) if k != screen(d)["waveItems"][b - 1])
    wait_in_view(live, [f"bubble{b}"])
    live.tap(f"bubble{b}")
    live.tap(f"slot{other}")
    d = live.dump()
    live.close()
    s = screen(d)
    check(s["lives"] == 5 and s["bubbleDone"][b - 1] and s["levelScore"] == 20, f"counted as right: {s}")


def popup_labels_fit_their_buttons(exe):
    """A long translation ("Continuar") is drawn smaller rather than over the button's rim."""
    for lang in ("es", "ru", "en-US"):
        live = Live(exe, Game(exe).docs, "--lang", lang)
        live.start_level("add", 1)
        live.tap("pause")
        live.wait(1200)
        d = live.dump()
        live.close()
        for side in ("left", "right"):
            label, button = obj(d, f"popup_{side}_label"), obj(d, f"popup_{side}")
            check(0 < label["width"] <= button["width"] - 24 + 0.01, f"{lang}: {label['text']} fits: {label['width']}")


def overlapping_bubbles_take_the_nearest(exe):
    """Bubbles of one wave often overlap; a tap that lands on two of them selects the one
    whose centre is nearest the touch, whichever is drawn in front."""
    for seed in range(1, 30):  # the first seed whose first wave overlaps
        live = Live(exe, Game(exe).docs, seed=seed)
        live.start_level("add", 1)
        d = live.dump()
        while obj(d, "bubble2")["y"] + 35 > 320:  # until bubble 2 is wholly in view
            live.wait(100)
            d = live.dump()
        a, b = obj(d, "bubble1"), obj(d, "bubble2")
        dx, dy = b["x"] - a["x"], b["y"] - a["y"]
        if abs(dx) <= 55 and abs(dy) <= 55:  # a tap 0.4 of the way from one to the other is on both
            break
        live.close()
    else:
        check(False, "no first wave with overlapping bubbles")
    for toward, picked in ((0.4, 1), (0.6, 2), (0.4, 1)):
        live.send(f"tap {a['x'] + toward * dx} {a['y'] + toward * dy}")
        s = screen(live.dump())
        check(s["selectedBubble"] == picked and s["lives"] == 5,
              f"seed {seed}: a tap {toward:.2f} of the way from bubble 1 to bubble 2 selects bubble {picked}: {s}")
    live.close()


def exit_alert_stands_the_level_still(exe):
    """The back key's alert over a wave freezes the level as the pause does: no bubble
    rises, no life goes, no wave starts; No goes on exactly where it stood."""
    live = Live(exe, Game(exe).docs)
    live.start_level("add", 1)
    live.wait(2000)  # bubble 1 rising, bubble 2 still in its start delay
    live.tap("bubble1")
    d0 = live.dump()
    live.send("key back")
    live.wait(12000)
    d1 = live.dump()
    check(d1["alert"] is not None and d1["alert"]["message"] == "\nDo you want to exit?\n", f"the alert: {d1['alert']}")
    left = [(t["target"], t["timeLeft"]) for t in main_tweens(d0)]
    check([(t["target"], t["timeLeft"]) for t in main_tweens(d1)] == left and all(t["paused"] for t in main_tweens(d1)),
          f"the rises stand still: {main_tweens(d0)} {main_tweens(d1)}")
    check([obj(d1, f"bubble{i}_group")["y"] for i in (1, 2)] == [obj(d0, f"bubble{i}_group")["y"] for i in (1, 2)],
          "the bubbles stand where they were")
    s = screen(d1)
    check(s["lives"] == 5 and s["waveNo"] == 2 and s["selectedBubble"] == 1 and s["popup"] is None,
          f"nothing lost, no popup, the selection holds: {s}")
    live.send("alert 2")  # No
    live.wait(1000)
    d2 = live.dump()
    check(d2["alert"] is None and not screen(d2)["paused"], "playing again")
    rises = {t["target"]: t for t in main_tweens(d2)}
    for t in main_tweens(d0):
        check(not rises[t["target"]]["paused"] and abs(rises[t["target"]]["timeLeft"] - (t["timeLeft"] - 1000)) <= 17,
              f"{t['target']} goes on with its time: {t} then {rises[t['target']]}")
    live.tap(f"slot{correct_slot(d0, 1)}")
    check(screen(live.dump())["levelScore"] == 20, "the held selection pops")
    # During the level-start wait: no wave under the alert.
    live.close()
    live = Live(exe, Game(exe).docs)
    live.send("wait 2700", "level add 1", "wait 300", "key back")
    live.wait(5000)
    d = live.dump()
    check(screen(d)["waveNo"] == 1 and not main_tweens(d), f"no wave under the alert: {screen(d)}")
    live.send("alert 2")
    live.wait(50)
    d = live.dump()
    check(screen(d)["waveNo"] == 2 and len(main_tweens(d)) == 2, f"the first wave after No: {screen(d)}")
    # Over the pause popup, No leaves the level paused.
    live.tap("pause")
    live.wait(1200)
    live.send("key back", "wait 500", "alert 2", "wait 500")
    d = live.dump()
    live.close()
    check(screen(d)["popup"] == "pause" and screen(d)["paused"] and all(t["paused"] for t in main_tweens(d)),
          f"still paused: {screen(d)} {main_tweens(d)}")


SEED_ZERO = 2

if __name__ == "__main__":
    main([("wrong answers and the escaped selection", wrong_answers_and_escaped_selection),
          ("lose by escapes and replay", lose_by_escapes_and_replay),
          ("pause and resume 30 s later", pause_and_resume),
          ("no answer is taken under the pause", pause_takes_no_answers),
          ("a lost attempt's pop starts no wave of the replay", a_lost_attempts_pop_starts_nothing),
          ("the panels leave a wide screen", panels_leave_a_wide_screen),
          ("the popup's labels fit their buttons", popup_labels_fit_their_buttons),
          ("a category without a generator", category_without_generator),
          ("another item's number that solves the equation", another_item_that_solves),
          ("a tap on overlapping bubbles selects the nearest", overlapping_bubbles_take_the_nearest),
          ("the exit alert stands the level still", exit_alert_stands_the_level_still)])
