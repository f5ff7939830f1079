"""The runtime under the driver, headless: a suspended app, and a level under the card of
a device held upright, stand still and go on from where they stood, the script's sleep
passes real time, and the logs the dump shows (the
console, the audio operations, the analytics hits) are bounded."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from scenario import Game, audio, check, main  # noqa: E402

HOME = "wait 2700"  # the splash, the hand-over and the home screen


def moving(dump):
    """Where each shown object stands, by name and order."""
    return [(o["name"], o["x"], o["y"], o["alpha"], o["rotation"]) for o in dump["objects"]]


def suspension(exe):
    # On the home screen the menu bubbles rise (platform tweens), a timer starts new
    # ones and the music plays; the nature loop is paused by the game.
    run = Game(exe).run(["wait 3000", "screenshot before.png", "dump before", "suspend", "wait 20000",
                         "screenshot away.png", "dump away", "key back", "tap start", "resume", "wait 600", "dump back",
                         "quit"], "--seed", "7")
    before, away = run.dumps["before"], run.dumps["away"]
    check(away["time"] - before["time"] == 20000, "the app clock runs on while the app is away")
    check(moving(away) == moving(before), "nothing moved in 20 s away")
    with open(os.path.join(run.folder, "before.png"), "rb") as a, open(os.path.join(run.folder, "away.png"), "rb") as b:
        check(a.read() == b.read(), "the picture is the one the app left")
    check("back" in run.dumps, "the run went on: the tap while away did not answer the exit dialog")
    back = run.dumps["back"]
    check(back["scene"] == "home" and back["alert"] is None, "neither the back key nor a tap is heard while away")
    check(moving(back) != moving(away), "things move again after the resume")
    ops = [(a["op"], a["channel"]) for a in audio(back) if a["time"] >= before["time"]]
    check(ops == [("suspend", 0), ("wake", 0)], f"audio paused away and resumed on return, nothing else: {ops}")
    ends = [h for h in back["analytics"] if "sc=end" in h["url"]]
    check(len(ends) == 1, f"one end-of-session hit: {ends}")
    # A second suspend while away tells nothing new.
    run = Game(exe).run(["wait 3000", "suspend", "suspend", "wait 100", "resume", "resume", "dump d", "quit"])
    ends = [h for h in run.dumps["d"]["analytics"] if "sc=end" in h["url"]]
    check(len(ends) == 1, f"still one end-of-session hit: {ends}")
    check([a["op"] for a in audio(run.dumps["d"]) if a["op"] in ("suspend", "wake")] == ["suspend", "wake"],
          "audio paused and resumed once")


def under_the_turn_card(exe):
    """Held upright, the card covers a running level, which stands still under it (the
    rise, the game's tweens and timers, the sound), takes no tap or key, and goes on
    with the time it had left once the device is turned back. It is no suspension of
    the app: no end-of-session hit."""
    run = Game(exe).run([HOME, "level add 1", "wait 4000", "dump before", "orientation portrait", "wait 20",
                         "dump up", "wait 6900", "tap pause", "key p", "key back", "dump under",
                         "screenshot card.png", "orientation landscape", "dump after", "wait 1500", "dump later",
                         "quit"], "--seed", "3", "--screen", "390x844")
    before, up, under, after, later = (run.dumps[k] for k in ("before", "up", "under", "after", "later"))
    card = [o["name"] for o in under["objects"] if o["name"].startswith("rotate_card")]
    check(card == ["rotate_card", "rotate_card_device", "rotate_card_text"], f"the card is shown: {card}")
    check("Turn your device to play" in under["texts"], "with its line")
    check(not any(o["name"].startswith("rotate_card") for d in (before, after, later) for o in d["objects"]),
          "the card is there only while the device is upright")
    game = lambda d: [m for m in moving(d) if not m[0].startswith("rotate_card")]  # noqa: E731
    check(game(up) == game(under), "nothing of the level moved in 7 s under the card")
    turned = [o["rotation"] for d in (up, under) for o in d["objects"] if o["name"] == "rotate_card_device"]
    check(turned[0] != turned[1], f"the card's device turns meanwhile: {turned}")
    check(under["screen"]["popup"] is None and under["alert"] is None and under["screen"]["lives"] == 5,
          "neither the tap, the pause key nor the back key reached the game")
    # The game's tweens keep their time left: the frame after the card went they are one
    # frame on from where they stood just before it came.
    left = lambda d: {(t["target"], t["group"]): t["timeLeft"] for t in d["tweens"]}  # noqa: E731
    check(left(before).keys() == left(after).keys(), "the same tweens live on")
    drift = [left(before)[k] - left(after)[k] for k in left(before)]
    check(all(0 <= x <= 40 for x in drift), f"each kept its time left (ms gone: {drift})")
    check(game(later) != game(after), "the level goes on after the card")
    ops = [a["op"] for a in audio(later) if a["time"] >= before["time"] and a["op"] in ("suspend", "wake")]
    check(ops == ["suspend", "wake"], f"the sound paused under the card and went on: {ops}")
    check(not [h for h in later["analytics"] if "sc=end" in h["url"]], "the card ends no session")


def sleep_passes_real_time(exe):
    game = Game(exe)
    start = time.monotonic()
    run = game.run(["wait 100", "dump a", "sleep 1500", "dump b", "quit"])
    elapsed = time.monotonic() - start
    check(elapsed >= 1.5, f"sleep 1500 took {elapsed:.2f} s of real time")
    check(run.dumps["b"]["time"] == run.dumps["a"]["time"], "the app clock stood still meanwhile")


def console_in_the_dump(exe):
    d = Game(exe).run(["wait 3000", "dump d", "quit"]).dumps["d"]
    check(d.get("consoleDropped") == 0 and "setting config" in d["console"], "every line of a short run is kept")
    check(d.get("audioDropped") == 0 and d.get("analyticsDropped") == 0 and d["analytics"] and d["audio"],
          "every audio operation and hit of a short run is kept")


def logs_stay_bounded(exe):
    # Fifty minutes of the demo play far more sounds than the audio log keeps.
    d = Game(exe).run(["wait 3000000", "dump d", "quit"], "--demo", "--seed", "3").dumps["d"]
    ops = d["audio"]
    check(d.get("audioDropped", 0) > 0 and len(ops) <= 1000,
          f"{len(ops)} entries kept, {d.get('audioDropped')} dropped")
    check(ops[0]["time"] > 0 and ops[-1]["time"] > 2900000, "the latest entries are the ones kept")



def touches_in_the_margins(exe):
    """On a window taller than the content area, a bubble that has risen past the top is
    drawn in the margin, where a touch reaches nothing; its part still inside takes one."""
    game = Game(exe)
    run = game.run([HOME, "level add 1", "wait 12400", "dump risen", "tap 255 -16", "dump margin",
                    "tap 230 5", "dump inside", "quit"], "--screen", "960x800", "--seed", "3")
    risen, margin, inside = (run.dumps[k] for k in ("risen", "margin", "inside"))
    bubble = next(o for o in risen["objects"] if o["name"] == "bubble1")
    check(risen["globals"]["_Y"] < bubble["y"] < 0 and abs(bubble["x"] - 255) < 1 and not risen["screen"]["bubbleDone"][0],
          f"bubble 1 still rising, its centre in the top margin: {bubble}")
    check(not margin["screen"]["selectionActive"], "a tap in the margin selects nothing")
    check(inside["screen"]["selectionActive"] and inside["screen"]["selectedBubble"] == 1,
          "a tap on its part inside the content area selects it")
    # On a very wide window the corner buttons stand wholly in the margins, and still work.
    run = Game(exe).run([HOME, "dump home", "tap settings", "wait 600", "dump settings", "quit"], "--screen", "2560x1080")
    button = next(o for o in run.dumps["home"]["objects"] if o["name"] == "settings")
    check(button["x"] - button["width"] / 2 > 480, f"the settings button stands in the right margin: {button}")
    check(run.dumps["settings"]["scene"] == "Settings", f"and takes the tap: {run.dumps['settings']['scene']}")

if __name__ == "__main__":
    main([("suspension", suspension), ("under the turn card", under_the_turn_card),
          ("sleep passes real time", sleep_passes_real_time),
          ("console in the dump", console_in_the_dump), ("logs stay bounded", logs_stay_bounded),
          ("touches in the margins", touches_in_the_margins)])
