"""Keyboard play, run headless: a level played by Tab and typed answers, a level played
with the arrow keys and the focus ring, P pausing and resuming, the popup and both
choosers driven by keys, and the simulator's digit keys beside the play screen's."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from comfort import DEFAULTS, luminance, pixels, record  # noqa: E402
from live import Live, screen  # noqa: E402
from scenario import Game, check, main, obj  # noqa: E402

ALL_RISEN = 4600  # from a wave's start until its third bubble has risen into view


def number_text(v):
    """A number as the game writes it: no decimal point for a whole one."""
    return str(int(v)) if float(v).is_integer() else repr(float(v))


def type_keys(live, text):
    live.send(*[f"key {c}" for c in text])


def selected_answer(d):
    s = screen(d)
    item = s["waveItems"][s["selectedBubble"] - 1]
    return number_text(s["items"][item - 1]["mainText"])


def bubble_y(d, b):
    return obj(d, f"bubble{b}_group")["y"]


def level3_by_keys(exe):
    live = Live(exe, Game(exe).docs)
    live.start_level("add", 3)
    live.wait(ALL_RISEN)
    d = live.dump()
    s = screen(d)
    check(s["entry"] == "" and not obj(d, "focus_ring")["visible"], "nothing of the keyboard before a key")
    # Tab goes lowest first, round the three; Shift+Tab goes back.
    lowest = sorted((1, 2, 3), key=lambda b: -bubble_y(d, b))
    seen = []
    for _ in range(4):
        live.send("key tab")
        seen.append(screen(live.dump())["selectedBubble"])
    check(seen == lowest + lowest[:1], f"Tab selects {lowest} in turn, saw {seen}")
    live.send("key shift down", "key tab", "key shift up")
    check(screen(live.dump())["selectedBubble"] == lowest[2], "Shift+Tab goes back")
    live.send("key left shift down", "key tab", "key left shift up")
    check(screen(live.dump())["selectedBubble"] == lowest[1], "so does the left shift key by its own name")

    # Typing (the keypad too), Backspace, and an answer that no slot shows: it costs
    # nothing and clears.
    live.send("key 1", "key keypad 2")
    live.send("key backspace", "key 9", "key 9", "key 9")
    check(screen(live.dump())["entry"] == "1999", "Backspace takes the last character back")
    live.send("key return")
    live.wait(100)
    d = live.dump()
    check(screen(d)["entry"] == "1999" and obj(d, "answer_entry")["visible"], "a number no slot shows shakes")
    live.wait(400)
    d = live.dump()
    check(screen(d)["entry"] == "" and screen(d)["lives"] == 5 and screen(d)["selectionActive"],
          f"it clears and costs nothing: {screen(d)}")

    # A wrong number that a slot shows is a wrong tap on that slot: one life.
    s = screen(d)
    right = selected_answer(d)
    wrong = next(number_text(i["mainText"]) for i in s["items"] if number_text(i["mainText"]) != right)
    type_keys(live, wrong)
    live.send("key return")
    check(screen(live.dump())["lives"] == 4, "a wrong typed answer costs a life")

    # The rest of the level by Tab, typed answers and Enter alone.
    waves = 0
    while True:
        d = live.dump()
        s = screen(d)
        if s["popup"]:
            break
        for _ in range(s["bubblesPerWave"]):
            d = live.dump()
            if not screen(d)["selectionActive"]:
                live.send("key tab")
                d = live.dump()
            type_keys(live, selected_answer(d))
            live.send("key return")
        waves += 1
        check(waves <= 6, "six waves at most")
        live.wait(400)  # the last pop, and the next wave
        live.wait(ALL_RISEN)
    check(s["popup"] == "win" and waves == 6, f"the level is won by keys: {s['popup']} after {waves} waves")
    check(s["levelScore"] > 0 and d["gameData"]["categories"][0]["levels"][3], "scored, and level 4 is open")
    live.close()


def path_to(focus, target):
    """Arrow keys from slot `focus` to slot `target` (1-5 on the left, 6-10 on the right)."""
    keys = []
    col, row = (focus - 1) // 5, (focus - 1) % 5
    tcol, trow = (target - 1) // 5, (target - 1) % 5
    keys += ["right"] * (tcol - col) + ["left"] * (col - tcol)
    keys += ["down"] * (trow - row) + ["up"] * (row - trow)
    return [f"key {k}" for k in keys]


def level6_by_arrows(exe):
    live = Live(exe, Game(exe).docs)
    live.start_level("add", 6)
    live.wait(ALL_RISEN)
    live.send("key down")  # the first arrow shows the ring where the focus is
    d = live.dump()
    check(screen(d)["focus"] == "slot1" and obj(d, "focus_ring")["visible"], "the ring appears on slot 1")
    ring, slot = obj(d, "focus_ring"), obj(d, "slot1")
    check(ring["width"] > slot["width"] and abs(ring["y"] - slot["y"]) < 1, "the ring stands round the slot")
    live.send("key up")
    check(screen(live.dump())["focus"] == "slot1", "nothing above the top slot: the ring stays")
    focus = 1
    for _ in range(6):
        d = live.dump()
        s = screen(d)
        check(s["popup"] is None, f"still playing: {s['popup']}")
        for _ in range(s["bubblesPerWave"]):
            live.send("key tab")
            s = screen(live.dump())
            target = s["waveItems"][s["selectedBubble"] - 1]  # item k's equation is on slot k
            live.send(*path_to(focus, target))
            focus = target
            check(screen(live.dump())["focus"] == f"slot{target}", f"the ring reaches slot{target}")
            live.send("key space" if target % 2 else "key return")
        live.wait(400)
        live.wait(ALL_RISEN)
    d = live.dump()
    s = screen(d)
    check(s["popup"] == "win" and s["lives"] == -1, f"level 6 is won by arrows: {s['popup']}")
    check(d["globals"]["level_no"] == 6, "still level 6")

    # The popup: the arrows go over its three buttons, Enter presses the one in focus.
    live.send("key left", "key left", "key left")
    check(screen(live.dump())["focus"] == "popup_left", "the focus moves to the popup's buttons")
    live.send("key right")
    check(screen(live.dump())["focus"] == "popup_middle", "then to Quit")
    live.send("key right")
    check(screen(live.dump())["focus"] == "popup_right", "then to Next Level")
    live.send("key return", "wait 100")
    d = live.dump()
    check(d["scene"] == "game" and d["globals"]["level_no"] == 7, "Enter on Next Level starts level 7")
    live.close()


def rise_left(d, bubble=1):
    t = [t for t in d["tweens"] if t["target"] == f"bubble{bubble}_group"]
    check(len(t) == 1, f"one rise for bubble {bubble}")
    return t[0]


def p_pauses_and_resumes(exe):
    live = Live(exe, Game(exe).docs)
    live.start_level("add", 3)
    live.wait(4000)
    live.send("key tab", "key p")
    d = live.dump()
    left = rise_left(d)["timeLeft"]
    check(screen(d)["popup"] == "pause" and screen(d)["paused"] and rise_left(d)["paused"], "P pauses")
    live.wait(30000)
    live.send("key p")
    d = live.dump()
    check(screen(d)["popup"] is None and not screen(d)["paused"], "P resumes")
    check(rise_left(d)["timeLeft"] == left and not rise_left(d)["paused"], "the rise time left is kept")
    check(screen(d)["selectionActive"], "the selection made before the pause holds")
    live.wait(500)
    check(abs(rise_left(live.dump())["timeLeft"] - (left - 500)) <= 17, "and it runs on from there")
    live.close()


def thirteen():
    return {"difficulty": "easy", "isMute": False, "selectedLanguage": "1", "translateTolanguage1": "English",
            "categories": [{"id": f"c{i}", "name": f"C{i}", "words": [], "levels": [n == 0 for n in range(10)],
                            "scores": [0] * 10} for i in range(1, 14)]}


def choosers_by_keys(exe):
    g = Game(exe)
    g.write_progress(thirteen())
    live = Live(exe, g.docs)
    live.wait(2700)
    live.send("key down")
    check(screen(live.dump())["focus"] == "start", "the first key shows the ring on START")
    live.send("key right")
    check(screen(live.dump())["focus"] == "stat", "right goes to STATS")
    live.send("key left", "key return", "wait 1100")
    d = live.dump()
    check(d["scene"] == "category", f"Enter on START opens the categories: {d['scene']}")
    live.send("key right")
    check(screen(live.dump())["focus"] == "category1", "the first arrow on a new screen shows its first button")
    live.send("key right", "key down")
    check(screen(live.dump())["focus"] == "category6", "right and down move over the bubbles")
    live.send("key pagedown", "wait 500")
    d = live.dump()
    check(screen(d)["page"] == 2 and d["globals"]["Area_No"] == 2, "Page Down turns to page 2")
    live.send("key pagedown", "wait 500")
    check(screen(live.dump())["page"] == 2, "no page after the last")
    live.send("key pageup", "wait 500")
    check(screen(live.dump())["page"] == 1, "Page Up turns back")
    live.send("key pagedown", "wait 500", "key down")
    check(screen(live.dump())["focus"] == "category13", "the focus starts on the new page")
    live.send("key return", "wait 100")
    d = live.dump()
    check(d["scene"] == "levels" and d["globals"]["CurrentCategory"] == "c13", "Enter chooses category 13")
    live.send("key down", "key right", "key return", "wait 100")
    check(live.dump()["scene"] == "levels", "a locked level does not start")
    live.send("key left", "key return", "wait 1000")
    d = live.dump()
    check(d["scene"] == "game" and d["globals"]["level_no"] == 1, "Enter on level 1 starts it")
    live.close()


def ring_contrast(shot, bare, ring, scale=2):
    """How well the focus ring stands out from what it is drawn over: on each of the ring's
    four sides, along the line through the side's middle, the greatest contrast ratio
    between a pixel of `shot` and the same pixel of `bare` (the same screen with the ring
    elsewhere); the least of the four sides."""
    w, _, a = shot
    b = bare[2]
    sides = []
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        edge_x, edge_y = ring["x"] + dx * ring["width"] / 2, ring["y"] + dy * ring["height"] / 2
        best = 1.0
        for step in range(-5 * scale, 3 * scale + 1):  # from 5 points inside the ring's box to 3 outside
            x, y = int((edge_x + dx * step / scale) * scale), int((edge_y + dy * step / scale) * scale)
            i = 3 * (y * w + x)
            la, lb = luminance(a[i:i + 3]), luminance(b[i:i + 3])
            best = max(best, (max(la, lb) + 0.05) / (min(la, lb) + 0.05))
        sides.append(best)
    return min(sides)


def the_ring_stands_out_from_what_it_is_drawn_over(exe):
    # Calm motion keeps the menu bubbles still, so that two screenshots differ only where
    # the ring stands. On the comfort page the ring goes over the sky and the gold ring of
    # a choice in force (a pill, then a round volume); on the pause popup over the sky and
    # the cloud.
    game = Game(exe)
    game.write_progress(record({**DEFAULTS, "calmMotion": True}, guide={"done": True}))
    live = Live(exe, game.docs)
    spots = []

    def shoot(keys, target):
        live.send(*[f"key {k}" for k in keys], "wait 50")
        d = live.dump()
        ring, o = obj(d, "focus_ring"), obj(d, target)
        check(ring["visible"] and abs(ring["x"] - o["x"]) < 1 and abs(ring["y"] - o["y"]) < 1,
              f"the ring stands round {target}: {ring}")
        shot = os.path.join(game.work, f"ring-{target}.png")
        live.send(f"screenshot {shot}")
        spots.append((target, ring, shot))

    live.send("wait 2700", "tap settings", "wait 1000", "tap comfort", "wait 600")
    shoot(["right", "down", "left"], "pace_normal")
    shoot(["down", "right", "right", "right", "right"], "music_100")
    live.send("tap back", "wait 600", "tap easy", "wait 1000", "level add 1", "wait 1200", "key p", "wait 1100")
    shoot(["left"], "popup_left")
    shoot(["right", "right"], "popup_right")
    live.close()
    # Each shot's bare screen is its neighbour's, whose ring stands far away.
    shots = [pixels(shot) for _, _, shot in spots]
    for (target, ring, _), shot, bare in zip(spots, shots, [shots[1], shots[0], shots[3], shots[2]]):
        ratio = ring_contrast(shot, bare, ring)
        check(ratio >= 3, f"the ring round {target} stands at {ratio:.2f}:1 against what it covers")

def simulator_digits(exe):
    live = Live(exe, Game(exe).docs, "--simulator")
    live.wait(2700)
    live.send("key 2", "wait 100")
    check(live.dump()["globals"]["deviceLang"] == "es", "on home the developer key 2 switches to Spanish")
    live.start_level("add", 3, home=False)
    live.send("key 3", "wait 100")
    d = live.dump()
    check(d["globals"]["deviceLang"] == "es", "on the play screen a digit is the game's")
    live.send("key back", "wait 100")
    check(live.dump()["alert"] is not None, "the back key still asks to leave")
    live.send("alert 2")
    live.close()


if __name__ == "__main__":
    main([("level 3 by keys", level3_by_keys), ("level 6 by arrows", level6_by_arrows),
          ("P pauses and resumes", p_pauses_and_resumes), ("choosers by keys", choosers_by_keys),
          ("the ring stands out from what it is drawn over", the_ring_stands_out_from_what_it_is_drawn_over),
          ("simulator digits", simulator_digits)])
