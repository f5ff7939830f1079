"""The guide of a first level (a hand beside the lowest bubble wholly in view, then at
the slot that answers the selection, and a line of help) and what a wrong answer shows
(the tapped slot flashing red, the right slot glowing). Neither changes a life, a score
or a timing."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from live import Live, answer_wrong, correct_slot, obj, screen  # noqa: E402
from scenario import Game, check, main  # noqa: E402

BUBBLE = 35  # half a bubble


def hand_at(d, x, y, within=12):
    h = obj(d, "guide_hand")
    return h["visible"] and h["effectiveAlpha"] > 0.5 and math.hypot(h["x"] - x, h["y"] - y) < within + 24


def saved_guide(game):
    return game.progress().get("guide")


def first_level_guide(exe):
    game = Game(exe)
    live = Live(exe, game.docs)
    live.start_level("add", 1)
    d = live.dump()
    start, start_left = d["time"], next(t for t in d["tweens"] if t["target"] == "bubble1_group")["timeLeft"]
    check(screen(d)["guide"] is None and obj(d, "guide_text")["text"] == "Tap a bubble, then the answer that solves it",
          f"no bubble wholly in view yet: {screen(d)['guide']}")
    live.wait(3100)  # bubble 1 has risen wholly into view
    d = live.dump()
    b1 = obj(d, "bubble1_group")
    check(b1["y"] + BUBBLE <= 320 and screen(d)["guide"] == "bubble", f"the hand points at a bubble: {screen(d)['guide']}")
    check(hand_at(d, b1["x"] + BUBBLE + 20, b1["y"]), f"beside bubble 1: {obj(d, 'guide_hand')} {b1}")
    live.wait(600)
    d = live.dump()
    check(hand_at(d, obj(d, "bubble1_group")["x"] + BUBBLE + 20, obj(d, "bubble1_group")["y"]), "it follows the rise")
    right = correct_slot(d, 1)
    live.tap("bubble1")
    live.wait(400)
    d = live.dump()
    slot = obj(d, f"slot{right}")
    inner = slot["x"] + slot["width"] / 2 if slot["x"] < 240 else slot["x"] - slot["width"] / 2
    check(screen(d)["guide"] == "answer" and hand_at(d, inner + (20 if slot["x"] < 240 else -20), slot["y"]),
          f"at the slot that answers it: {obj(d, 'guide_hand')} {slot}")
    # The guide draws only: the rise left is the plain game's.
    rise = next(t for t in d["tweens"] if t["target"] == "bubble1_group")
    check(rise["timeLeft"] == start_left - (d["time"] - start), f"the rise runs on its own time: {rise}")
    live.tap(f"slot{right}")
    d = live.dump()
    check(screen(d)["guide"] is None and not obj(d, "guide_hand")["visible"] and not obj(d, "guide_text")["visible"],
          "the first right answer ends the guide")
    check(d["gameData"]["guide"] == {"done": True}, f"marked done: {d['gameData'].get('guide')}")
    check(saved_guide(game) is None, "saved only with the level's next save")
    live.tap("pause")
    live.wait(100)
    live.close()
    check(saved_guide(game) == {"done": True}, f"saved with the pause: {saved_guide(game)}")
    # The next level has no guide.
    live = Live(exe, game.docs)
    live.start_level("add", 2)
    d = live.dump()
    live.close()
    check(not [o for o in d["objects"] if o["name"].startswith("guide")], "no guide once it is done")


def keys_and_records(exe):
    # A player who has pressed a key reads how to answer by keys.
    live = Live(exe, Game(exe).docs)
    live.start_level("add", 1)
    live.send("key tab")
    live.wait(100)
    d = live.dump()
    live.close()
    check(obj(d, "guide_text")["text"] == "Tab, then type the answer", f"the keys' line: {obj(d, 'guide_text')['text']}")
    # A record from before the guide, with a best score, never sees it; one without does.
    for best, shown in ((0, True), (120, False)):
        game = Game(exe)
        game.run(["wait 2700", "quit"])
        record = game.progress()
        record.pop("guide", None)
        record["categories"][0]["scores"][4] = best
        game.write_progress(record)
        live = Live(exe, game.docs)
        live.start_level("add", 1)
        d = live.dump()
        live.close()
        check(bool([o for o in d["objects"] if o["name"] == "guide_hand"]) == shown, f"best {best}: guide {shown}")


def a_lost_level_leaves_it(exe):
    """Only a right answer ends the guide: a first level lost without one keeps it for the
    replay and for the next time the level is entered."""
    game = Game(exe)
    live = Live(exe, game.docs)
    live.start_level("add", 1)
    live.wait(2000)
    answer_wrong(live, 1, 5)
    live.wait(1200)
    d = live.dump()
    check(screen(d)["popup"] == "lose" and d["gameData"].get("guide") != {"done": True}, f"lost, not done: {d['gameData'].get('guide')}")
    check(saved_guide(game) != {"done": True}, f"nor saved as done: {saved_guide(game)}")
    live.tap("popup_left")  # Replay
    live.wait(1100 + 3100)  # the first wave, bubble 1 wholly in view
    d = live.dump()
    check(screen(d)["guide"] == "bubble" and obj(d, "guide_hand")["visible"], f"the replay has the guide: {screen(d)['guide']}")
    live.close()
    live = Live(exe, game.docs)
    live.start_level("add", 1)
    live.wait(3100)
    d = live.dump()
    live.close()
    check(screen(d)["guide"] == "bubble", f"and so has the next entry: {screen(d)['guide']}")


def wrong_answer_feedback(exe):
    """The tapped slot flashes for 300 ms, the right one glows for 800 ms, one life goes."""
    for level, slots in ((1, 2), (6, 10)):
        live = Live(exe, Game(exe).docs)
        live.start_level("add", level)
        live.wait(3000)
        d = live.dump()
        right = correct_slot(d, 1)
        wrong = next(k for k in range(1, slots + 1) if k != right)
        live.tap("bubble1")
        live.tap(f"slot{wrong}")
        d0 = live.dump()
        live.wait(250)
        d1 = live.dump()
        live.wait(100)
        d2 = live.dump()
        live.wait(500)
        d3 = live.dump()
        live.close()
        check(screen(d0)["lives"] == 4 and screen(d0)["levelScore"] == 0, f"level {level}: exactly one life: {screen(d0)}")
        for name, seen in ((f"slot{wrong}_wrong", [True, True, False, False]),
                           (f"slot{right}_right", [True, True, True, False])):
            got = [obj(x, name)["visible"] for x in (d0, d1, d2, d3)]
            check(got == seen, f"level {level}: {name} at 0, 250, 350, 850 ms: {got}")
        others = [o["name"] for o in d0["objects"] if o["name"].startswith("slot") and o["visible"]
                  and o["name"].endswith(("_wrong", "_right"))
                  and o["name"] not in (f"slot{wrong}_wrong", f"slot{right}_right")]
        check(not others, f"level {level}: nothing else lights up: {others}")
        check(obj(d3, f"slot{wrong}")["x"] == obj(d, f"slot{wrong}")["x"], "the shaken slot is back in its place")


def feedback_stands_still_while_suspended(exe):
    """Suspended 100 ms after a wrong answer for a second, the flash and the glow go on
    after the resume with the time they had left, as the rise does."""
    live = Live(exe, Game(exe).docs)
    live.start_level("add", 1)
    live.wait(3000)
    d = live.dump()
    right = correct_slot(d, 1)
    wrong = 3 - right
    live.tap("bubble1")
    live.tap(f"slot{wrong}")
    live.send("wait 100", "suspend", "wait 1000", "resume")
    seen = []
    for step in (0, 150, 100, 400, 100):  # 100, 250, 350, 750, 850 ms of the app's own play
        live.wait(step)
        d = live.dump()
        seen.append((obj(d, f"slot{wrong}_wrong")["visible"], obj(d, f"slot{right}_right")["visible"]))
    live.close()
    check(seen == [(True, True), (True, True), (False, True), (False, True), (False, False)],
          f"flash and glow at 100, 250, 350, 750, 850 ms of play: {seen}")


if __name__ == "__main__":
    main([("the first level's guide", first_level_guide),
          ("the keys' line, and records from before the guide", keys_and_records),
          ("a lost level leaves the guide", a_lost_level_leaves_it),
          ("what a wrong answer shows", wrong_answer_feedback),
          ("the feedback stands still while suspended", feedback_stands_still_while_suspended)])
