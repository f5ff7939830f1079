"""The home screen and the decorative bubbles behind it, run headless."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from scenario import Game, audio, check, main, obj, objects  # noqa: E402

HOME = "wait 2700"  # the splash, the hand-over and the home screen's fade-in


def layout(exe):
    run = Game(exe).run([HOME, "dump d", "screenshot home.png", "wait 1500", "dump later", "quit"])
    d, later = run.dumps["d"], run.dumps["later"]
    labels = {n: obj(d, n + "_label")["text"] for n in ("start", "stat", "rate")}
    check(labels == {"start": "START", "stat": "STATS", "rate": "RATE"}, f"labels {labels}")
    start, stat, rate = (obj(d, n) for n in ("start", "stat", "rate"))
    check(start["x"] < stat["x"] < rate["x"] and stat["x"] == 240, "start, stats, rate from left to right")
    check(abs(stat["x"] - start["x"] - start["width"] - 20) < 0.5, "20 points apart")
    title = obj(d, "title")
    check(title["file"] == "res_algebra/images/home_text.png" and (title["width"], title["height"]) == (400, 215),
          f"title {title}")
    check(obj(d, "credits")["alpha"] == 1 and obj(d, "voice")["alpha"] == 1, "credits and sound face shown")
    # The idle animation moves the title and turns the bubbles.
    check(obj(later, "title")["y"] != title["y"] or obj(later, "stat")["rotation"] != stat["rotation"],
          "idle animation")
    check(obj(later, "stat")["rotation"] - obj(later, "start")["rotation"] == 2, "stats turns 2 degrees more")
    check(os.path.getsize(os.path.join(run.folder, "home.png")) > 10000, "a screenshot")


def sound_toggle(exe):
    game = Game(exe)
    d = game.run([HOME, "tap sound", "dump d", "quit"]).dumps["d"]
    check(obj(d, "mute")["alpha"] == 1 and obj(d, "voice")["alpha"] == 0, "the muted face after a tap")
    check(any(a["channel"] == 1 for a in audio(d, "pause")), "the music pauses at once")
    check(game.progress()["isMute"] is True, "saved")
    d = game.run([HOME, "dump d", "tap sound", "dump again", "quit"])
    first, again = d.dumps["d"], d.dumps["again"]
    check(obj(first, "mute")["alpha"] == 1, "muted after a restart")
    check(not any(a["op"] == "resume" and a["channel"] == 1 for a in audio(first)), "music stays paused")
    check(obj(again, "voice")["alpha"] == 1 and game.progress()["isMute"] is False, "unmuted and saved")
    check(any(a["op"] == "resume" and a["channel"] == 1 for a in audio(again)), "music resumes")


def rate(exe):
    d = Game(exe).run([HOME, "tap rate", "wait 600", "dump d", "quit"]).dumps["d"]
    check(d["urls"] == [] and d["scene"] == "home", "no rating page on the desktop: the rate bubble opens nothing")


def start_twice(exe):
    d = Game(exe).run([HOME, "tap start", "wait 100", "tap start", "wait 700", "dump d", "quit"]).dumps["d"]
    shown = [h["url"] for h in d["analytics"] if h["url"].endswith("cd=category")]
    check(d["scene"] == "category" and len(shown) == 1, f"the category chooser shown once: {d['scene']}, {shown}")



def one_button_at_a_time(exe):
    """Once a button has asked for a screen, the others do nothing during the fade-out,
    and they work again when home shows again."""
    for first, second, scene, way_home in (("start", "stat", "category", "back"), ("stat", "start", "stat", "back"),
                                           ("settings", "credits", "Settings", "medium"),
                                           ("credits", "stat", "credit", "back"), ("start", "sound", "category", "back")):
        run = Game(exe).run([HOME, f"tap {first}", "wait 100", f"tap {second}", "wait 1200", "dump d",
                             f"tap {way_home}", "wait 1500", "tap stat", "wait 1200", "dump again", "quit"])
        d, again = run.dumps["d"], run.dumps["again"]
        check(d["scene"] == scene, f"{first}, then {second}: {d['scene']}")
        check(d["gameData"]["isMute"] is False, f"{first}, then {second}: the sound as it was")
        check(again["scene"] == "stat", f"home again after {first}: {again['scene']}")

def credits_by_language(exe):
    es = Game(exe).run([HOME, "tap credits", "wait 400", "dump d", "quit"], "--lang", "es-ES").dumps["d"]
    check(obj(es, "credits")["alpha"] == 0, "no credits in Spanish")
    check(es["scene"] == "home", "the hidden credits button takes no tap")
    check(obj(es, "start_label")["text"] != "START", "Spanish labels")
    check(obj(es, "title")["file"] == "res_algebra/images/home_text_es.png", "the Spanish title")
    en = Game(exe).run([HOME, "tap credits", "wait 400", "dump d", "quit"]).dumps["d"]
    check(en["scene"] == "credit", "credits shown in English")
    fr = Game(exe).run([HOME, "dump d", "quit"], "--lang", "fr-FR").dumps["d"]
    check(obj(fr, "title")["file"] == "res_algebra/images/home_text_fr.png", "the French title")
    # German writes the word as English does; Hebrew the game does not speak.
    for lang in ("de-DE", "he-IL"):
        d = Game(exe).run([HOME, "dump d", "quit"], "--lang", lang).dumps["d"]
        check(obj(d, "title")["file"] == "res_algebra/images/home_text.png", f"{lang}: the English title")


def menu_bubbles(exe):
    # A muted start (the simulator's), so the pop is heard even so.
    d = Game(exe).run([HOME, "wait 6000", "dump d", "quit"], "--seed", "9", "--simulator").dumps["d"]
    # One in the open sky: the buttons lower down would take the touch before it.
    bubbles = [b for b in objects(d, "menu_bubble") if 20 < b["y"] < 170 and b["visible"]]
    check(bubbles, "bubbles in view")
    b = bubbles[-1]
    x, y = round(b["x"]), round(b["y"])
    # The same seed on a fresh folder replays the same bubbles.
    # Past the slowest rise (13 s) the vanished bubble has left; later ones set off whole.
    later = [f"later{t}" for t in range(14, 60, 2)]
    run = Game(exe).run([HOME, "wait 6000", f"tap {x} {y}", "dump once", f"tap {x} {y}", "dump twice", "wait 12000",
                         *[line for name in later for line in ("wait 2000", f"dump {name}")], "quit"],
                        "--seed", "9", "--simulator")
    once, twice = run.dumps["once"], run.dumps["twice"]
    pops = lambda dump: [a for a in audio(dump, "play") if a["file"].startswith("Music/bubble_0")]  # noqa: E731
    check(len(pops(once)) == 1, f"one pop {pops(once)}")
    check(len([o for o in objects(once, "menu_bubble") if o["alpha"] == 0]) == 1, "one bubble vanished")
    check(len(pops(twice)) == 1, "touching where it vanished does nothing more")
    for name in later:
        seen = objects(run.dumps[name], "menu_bubble")
        check(seen and all(o["alpha"] == 1 for o in seen) and len(seen) < 30, f"bubbles at {name}: {seen}")


if __name__ == "__main__":
    main([("layout", layout), ("sound toggle", sound_toggle), ("rate", rate), ("start twice", start_twice),
          ("one button at a time", one_button_at_a_time),
          ("credits by language", credits_by_language), ("menu bubbles", menu_bubbles)])
