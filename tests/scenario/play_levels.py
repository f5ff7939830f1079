"""Whole levels played headless through the play screen, wave by wave from the dump."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from live import Live, obj, play_wave, screen  # noqa: E402
from scenario import Game, check, main  # noqa: E402


def category(record, cid):
    return next(c for c in record["categories"] if c["id"] == cid)


def play_level(live, waves):
    seen = [play_wave(live) for _ in range(waves)]
    live.wait(1200)  # the popup fades in
    return seen, live.dump()


def flawless_level_1_and_best_score(exe):
    game = Game(exe)
    live = Live(exe, game.docs)
    live.start_level("add", 1)
    seen, end = play_level(live, 10)
    live.close()
    carried = [i for d in seen for i in screen(d)["waveItems"]]
    check(sorted(carried) == sorted(list(range(1, 11)) * 2), f"each item on two bubbles: {carried}")
    for d in seen:
        check(all(obj(d, f"bubble{i}_group")["y"] > 240 for i in (1, 2)), "every pop in the lowest quarter")
    s = screen(end)
    check(s["popup"] == "win" and s["levelScore"] == 2000 and s["lives"] == -1, f"won with 400 x 5: {s}")
    check(obj(end, "popup_title")["text"] == "Score : 2000", "the title")
    check(obj(end, "popup_high_score")["alpha"] == 1, "a new best score")
    check([obj(end, f"balloon{i}")["alpha"] for i in (1, 2, 3)] == [1, 1, 1], "balloons")
    labels = [obj(end, f"popup_{k}_label")["text"] for k in ("left", "right", "middle")]
    check(labels == ["Replay", "Next Level", "Quit"], f"buttons {labels}")
    record = game.progress()
    check(category(record, "add")["scores"][0] == 2000 and category(record, "add")["levels"][1] is True,
          "best score stored, level 2 unlocked")
    check(len(category(record, "add")["words"]) == 10, "the level's items saved with the record")

    # Only a strictly better score counts: the same 2000 again changes nothing.
    live = Live(exe, game.docs, seed=4)
    live.start_level("add", 1)
    _, again = play_level(live, 10)
    live.close()
    check(screen(again)["levelScore"] == 2000 and obj(again, "popup_high_score")["alpha"] == 0,
          "an equal score is no high score")
    check(category(game.progress(), "add")["scores"][0] == 2000, "stored best unchanged")


def level_3_passes_unlock_and_quit(exe):
    game = Game(exe)
    live = Live(exe, game.docs)
    live.start_level("add", 3)
    seen, end = play_level(live, 6)
    check(screen(end)["popup"] == "win", "won after six waves of three")
    for p in (0, 1):
        waves = seen[3 * p:3 * p + 3]
        order = screen(waves[0])["itemOrder"]
        carried = [i for d in waves for i in screen(d)["waveItems"]]
        check(carried == order[:9], f"pass {p + 1} carries places 1 to 9 of its order: {carried} / {order}")
    check(category(game.progress(), "add")["levels"][3] is True, "level 4 unlocked and saved at once")
    live.tap("popup_middle")  # Quit
    live.wait(1200)
    d = live.dump()
    live.close()
    check(d["scene"] == "levels" and not any(o["name"] == "bubble1" for o in d["objects"]),
          f"quit leads to the level chooser and the play screen is gone: {d['scene']}")
    check(not any(o["name"] == "lock4" for o in d["objects"]), "level 4 shown open")
    check(category(game.progress(), "add")["levels"][3] is True, "still unlocked after quitting")


def swap_on_level_6_and_next_level(exe):
    game = Game(exe)
    live = Live(exe, game.docs)
    live.start_level("add", 6)
    d = live.dump()
    items = screen(d)["items"]
    first = screen(d)["waveItems"][0]
    check(obj(d, "bubble1_text")["text"] == f"{items[first - 1]['mainText']} ", "a bubble shows an answer")
    check(obj(d, f"slot{first}_label")["text"] == items[first - 1]["translatedText1"], "slots show equations")
    _, end = play_level(live, 6)
    check(screen(end)["popup"] == "win", "level 6 won by tapping equations")
    live.tap("popup_right")
    live.tap("popup_right")  # a second quick tap does nothing more
    live.wait(1200)
    d = live.dump()
    live.close()
    g, s = d["globals"], screen(d)
    check(g["level_no"] == 7 and g["speed_bubble"] == 6500, f"level 7 at 6.5 s: {g['level_no']}, {g['speed_bubble']}")
    check(s["bubblesPerWave"] == 3 and s["popup"] is None and s["levelScore"] == 0, f"a fresh level 7: {s}")
    check(category(game.progress(), "add")["levels"][6] is True, "level 7 open")
    rise = [t for t in d["tweens"] if t["target"] == "bubble1_group"]
    check(len(rise) == 1 and rise[0]["timeLeft"] <= 6500, f"the rise takes 6.5 s: {rise}")


def slot_labels_stay_on_their_buttons(exe):
    """Equations on the slots (levels 6 and 9, and the long ones of division) stand inside
    the button, at every window size."""
    for size, cid, level in (("960x640", "div", 6), ("480x320", "mul", 9), ("1920x1080", "div", 9)):
        live = Live(exe, Game(exe).docs, "--screen", size)
        live.start_level(cid, level)
        d = live.dump()
        live.close()
        for k in range(1, 11):
            label, slot = obj(d, f"slot{k}_label"), obj(d, f"slot{k}")
            check(label["text"] != "" and label["width"] <= slot["width"] - 14 + 0.01
                  and label["height"] <= slot["height"] - 6 + 0.01, f"{size} {cid} {level}: slot {k}: {label}")


def equations_without_spaces_stay_whole(exe):
    """An equation without a space (addition, level 3) is never broken inside a number:
    it stands on one line, drawn smaller to the bubble's width."""
    live = Live(exe, Game(exe).docs)
    live.start_level("add", 3)
    seen = []
    for _ in range(4):
        d = live.dump()
        for k in range(1, 4):
            t = obj(d, f"bubble{k}_text")
            if " " not in t["text"]:
                seen.append(t)
        play_wave(live)
    live.close()
    check(any(len(t["text"]) >= 10 for t in seen), f"a long one among them: {[t['text'] for t in seen]}")
    for t in seen:
        check(t["width"] <= 70.01 and t["height"] < 24, f"one line within the bubble: {t}")


def level_10_popup(exe):
    game = Game(exe)
    live = Live(exe, game.docs)
    live.start_level("add", 10)
    _, end = play_level(live, 6)
    live.send("screenshot /dev/null")
    live.close()
    check(screen(end)["popup"] == "win", "won")
    check(obj(end, "popup_message")["text"] == "You have cleared all levels", "the last level's message")
    check(obj(end, "popup_left_label")["text"] == "Replay" and obj(end, "popup_right_label")["text"] == "Home",
          "Replay and Home")
    check(obj(end, "popup_middle")["alpha"] == 0, "no middle button")
    check(len(category(game.progress(), "add")["levels"]) == 10, "no eleventh level added")


def level_command_errors(exe):
    game = Game(exe)
    for line, error in (("level poly 1", "no category with the id 'poly'"),
                        ("level add 11", "level 11 is not between 1 and 10")):
        run = game.run(["wait 2700", line, "quit"], expect_status=2)
        check(f"script line 2: {error}" in run.stderr, f"{line}: {run.stderr}")


if __name__ == "__main__":
    main([("flawless level 1 and the best score", flawless_level_1_and_best_score),
          ("level 3 passes, unlock, quit", level_3_passes_unlock_and_quit),
          ("swap on level 6, next level", swap_on_level_6_and_next_level),
          ("slot labels stay on their buttons", slot_labels_stay_on_their_buttons),
          ("equations without spaces stay whole", equations_without_spaces_stay_whole),
          ("level 10 popup", level_10_popup),
          ("level command errors", level_command_errors)])
