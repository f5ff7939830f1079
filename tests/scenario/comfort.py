"""The comfort options, run headless: the page by taps and by keys, each choice saved and
back after a restart, records without the key or with a damaged one, and each option at
work: the relaxed pace (rise and start), equations read aloud, volumes per kind of sound,
calm motion on the home screen and the pager, and large high-contrast text measured on
screenshots in English, Russian and Chinese."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from live import WAVE_START, Live, correct_slot, play_wave, screen, wait_in_view  # noqa: E402
from scenario import Game, audio, check, main, obj, objects  # noqa: E402

HOME = "wait 2700"
COMFORT = [HOME, "tap settings", "wait 1000", "tap comfort", "wait 600"]
DEFAULTS = {"readAloud": False, "pace": "normal", "text": "normal", "music": 100, "effects": 100, "voice": 100,
            "calmMotion": False}
RISE = 13000  # easy


def record(comfort=None, mute=False, **extra):
    words = [{"mainText": n, "translatedText1": f"x + {n} = {2 * n}", "speechFileName": ""} for n in range(1, 11)]
    cat = {"id": "add", "name": "Addition", "levels": [True] * 10, "scores": [0] * 10, "words": words}
    r = {"difficulty": "easy", "isMute": mute, "selectedLanguage": "1", "translateTolanguage1": "English",
         "categories": [cat], **extra}
    if comfort is not None:
        r["comfort"] = comfort
    return r


def game_with(exe, **comfort):
    game = Game(exe)
    game.write_progress(record({**DEFAULTS, **comfort}))
    return game


def fresh_game_with(exe, **comfort):
    """A game on the record a first start makes (every category), with these options."""
    game = Game(exe)
    game.run(["quit"])
    r = game.progress()
    r["comfort"] = {**DEFAULTS, **comfort}
    game.write_progress(r)
    return game


def volume_ops(d):
    return [(a["kind"], round(a["volume"], 2)) for a in audio(d, "volume") if "kind" in a]


# --- the page -------------------------------------------------------------------

def options_by_taps_saved_and_back_after_restart(exe):
    game = Game(exe)
    run = game.run(COMFORT + ["dump before", "tap read_aloud", "tap pace_relaxed", "tap text_large", "tap music_50",
                              "tap effects_25", "tap voice_75", "tap calm_motion", "dump after", "quit"])
    before, after = run.dumps["before"], run.dumps["after"]
    check(before["scene"] == "comfort" and before["screen"] == DEFAULTS, f"the defaults {before['screen']}")
    chosen = {"readAloud": True, "pace": "relaxed", "text": "large", "music": 50, "effects": 25, "voice": 75,
              "calmMotion": True}
    check(after["screen"] == chosen == after["gameData"]["comfort"], f"chosen {after['screen']}")
    check(game.progress()["comfort"] == chosen, "each choice is saved at once")
    rings = {o["name"]: o["alpha"] for o in after["objects"] if o["name"].endswith("_on")}
    check(rings["music_50_on"] == 1 and rings["music_100_on"] == 0 and rings["pace_relaxed_on"] == 1
          and rings["pace_normal_on"] == 0 and rings["read_aloud_on"] == 1, f"the rings mark the choices {rings}")
    check(obj(after, "speech_unavailable")["alpha"] == 0, "speech can be heard: no note under read aloud")
    check(obj(after, "read_aloud_caption")["text"] == "Read aloud" and obj(after, "read_aloud_label")["text"] == "\u2713",
          "the toggle's caption, and its tick while on")
    check(volume_ops(after) == [("music", 0.5), ("effect", 0.25), ("voice", 0.75)],
          f"the volume of each kind {volume_ops(after)}")

    again = game.run(COMFORT + ["dump d", "tap back", "wait 600", "dump back", "quit"])
    d = again.dumps["d"]
    check(d["screen"] == chosen, f"back after a restart {d['screen']}")
    check(volume_ops(d) == [("music", 0.5), ("effect", 0.25), ("voice", 0.75)], "and at work from the start")
    check(again.dumps["back"]["scene"] == "Settings", "back returns to the settings screen")


def options_by_keys(exe):
    game = Game(exe)
    run = game.run([HOME, "tap settings", "wait 1000", "key down", "key down", "dump settings", "key return",
                    "wait 600", "key right", "dump first", "key return", "key down", "dump moved", "key return",
                    "dump chosen", "key down", "key down", "key down", "key right", "key right", "key right",
                    "key right", "key right", "dump corner", "key return", "wait 600", "dump left", "quit"])
    s, first, moved, chosen = (run.dumps[n] for n in ("settings", "first", "moved", "chosen"))
    check(s["screen"].get("focus") == "comfort", f"the arrows reach the comfort button {s['screen']}")
    ring = obj(first, "focus_ring")
    check(first["scene"] == "comfort" and ring["visible"], "the ring shows on the page")
    near = lambda a, b: abs(a["x"] - b["x"]) < 1 and abs(a["y"] - b["y"]) < 1  # noqa: E731
    check(near(ring, obj(first, "read_aloud")), f"the first arrow shows the first control {ring}")
    check(first["screen"].get("focus") == "read_aloud", f"the dump names the control in focus {first['screen']}")
    check(moved["screen"]["readAloud"], "Enter takes the control in the ring")
    # The arrow moved the ring to another control: Enter chooses that one.
    ring = obj(moved, "focus_ring")
    under = [o["name"] for o in moved["objects"] if o["name"] + "_on" in {p["name"] for p in moved["objects"]}
             and near(o, ring) and o["name"] != "read_aloud"]
    check(len(under) == 1 and obj(chosen, under[0] + "_on")["alpha"] == 1 and moved["screen"]["focus"] == under[0],
          f"the ring moved to {under}")
    choices = lambda d: {k: v for k, v in d["screen"].items() if k != "focus"}  # noqa: E731
    check(choices(chosen) != choices(moved) and choices(chosen) == chosen["gameData"]["comfort"], "and saved")
    corner = run.dumps["corner"]
    check(near(obj(corner, "focus_ring"), obj(corner, "back")) and corner["screen"]["focus"] == "back",
          "the ring reaches back")
    check(run.dumps["left"]["scene"] == "Settings", "Enter on back leaves")


def choices_do_nothing_once_back_is_tapped(exe):
    # The page fades out for 200 ms after Back: a tap or an Enter in that time chooses
    # nothing; the next showing takes choices again.
    game = Game(exe)
    run = game.run(COMFORT + ["key right", "tap back", "wait 50", "key return", "wait 100", "tap music_0",
                              "tap pace_relaxed", "wait 600", "dump settings", "tap comfort", "wait 600",
                              "tap read_aloud", "dump again", "quit"])
    settings, again = run.dumps["settings"], run.dumps["again"]
    check(settings["scene"] == "Settings" and "comfort" not in settings["gameData"],
          f"nothing chosen during the fade: {settings['gameData'].get('comfort')}")
    check(again["scene"] == "comfort" and again["screen"]["readAloud"] and game.progress()["comfort"]["readAloud"]
          and game.progress()["comfort"]["music"] == 100, f"the next showing takes choices: {again['screen']}")


def records_without_comfort_or_with_damaged_values(exe):
    game = Game(exe)
    plain = record()
    game.write_progress(plain)
    run = game.run([HOME, "level add 1", "wait 1200", "dump d", "quit"])
    d = run.dumps["d"]
    check("comfort" not in d["gameData"] and "comfort" not in game.progress(), "no key is added to a record")
    check(volume_ops(d) == [] and d["speech"] == [], "nothing of the options works")

    for stored, seen in [
        ({"readAloud": "yes", "pace": "fast", "text": "large", "music": 33, "effects": 25, "voice": None,
          "calmMotion": 1}, {**DEFAULTS, "text": "large", "effects": 25}),
        ([True, "relaxed"], DEFAULTS),
        ("large", DEFAULTS),
    ]:
        game = Game(exe)
        game.write_progress(record(stored))
        d = game.run(COMFORT + ["dump d", "quit"]).dumps["d"]
        check(d["screen"] == seen, f"{stored} reads as {d['screen']}")


# --- the options at work --------------------------------------------------------

def tween_time(d, target):
    found = [t for t in d["tweens"] if t["target"] == target]
    return found[0]["timeLeft"] if found else None


def relaxed_pace_lengthens_rise_and_start_and_marks_best(exe):
    game = game_with(exe, pace="relaxed")
    live = Live(exe, game.docs)
    live.start_level("add", 1)  # the normal wait has passed
    check(tween_time(live.dump(), "bubble1_group") is None, "the level-start wait is twice as long")
    live.wait(WAVE_START - 20 + 20)
    t = tween_time(live.dump(), "bubble1_group")
    check(t is not None and RISE * 1.6 - 200 <= t <= RISE * 1.6, f"the rise takes 1.6 times as long: {t}")
    for _ in range(10):  # each bubble selected by its number key: at this pace they rise close together
        live.wait(6000)  # the second bubble, slower, has risen into view
        d = live.dump()
        for i in (1, 2):
            live.send(f"key {i}", f"tap slot{correct_slot(d, i)}")
        live.wait(400)
    live.wait(1500)
    d = live.dump()
    check(screen(d)["popup"] == "win", f"the level is won {screen(d)['popup']} {screen(d)['lives']} {screen(d)['waveNo']}")
    cat = d["gameData"]["categories"][0]
    check(cat["scores"][0] > 0 and cat["comfort"]["relaxedBest"][0] is True, f"the best is marked {cat.get('comfort')}")
    tortoise, marker = obj(d, "popup_tortoise"), obj(d, "popup_high_score")
    check(tortoise["effectiveAlpha"] == 1 and marker["effectiveAlpha"] == 1 and abs(tortoise["y"] - marker["y"]) < 2
          and 0 <= (tortoise["x"] - tortoise["width"] / 2) - (marker["x"] + marker["width"] / 2) <= 6,
          f"the popup's tortoise beside its High Score: {tortoise} {marker}")
    live.send("tap popup_middle", "wait 600")
    d = live.dump()
    check(d["scene"] == "levels" and objects(d, "tortoise1") and objects(d, "star1_1"),
          "the level chooser's tortoise beside level 1's stars")
    live.send("tap back", "wait 600", "tap back", "wait 1200", "tap stat", "wait 1200")
    d = live.dump()
    check(d["scene"] == "stat" and objects(d, "stats_row1_tortoise1") and not objects(d, "stats_row1_tortoise2"),
          "a tortoise beside the best of level 1 only")
    live.close()


def relaxed_pace_spaces_a_wave_as_the_normal_one(exe):
    """At the relaxed pace the bubbles of a wave set off after delays stretched as their
    rise is, so that they stand as far apart on the screen as at the normal pace."""
    for pace, factor in (("normal", 1), ("relaxed", 1.6)):
        for seed in (3, 4, 5):
            live = Live(exe, game_with(exe, pace=pace).docs, seed=seed)
            live.start_level("add", 3)
            live.wait(WAVE_START)  # the wait before the first wave is twice as long at the relaxed pace
            left = {t["target"]: t["timeLeft"] for t in live.dump()["tweens"] if t["group"] == "main"}
            live.close()
            second = left["bubble2_group"] - left["bubble1_group"]
            third = left["bubble3_group"] - left["bubble1_group"]
            check(1200 * factor <= second <= 1500 * factor and 2800 * factor <= third <= 3100 * factor,
                  f"{pace}, seed {seed}: bubbles 2 and 3 set off {second} and {third} ms after bubble 1")


ONES = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve",
        "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"]
TENS = ["", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"]


def number(n):
    if n >= 100:
        return ONES[n // 100] + " hundred" + (" " + number(n % 100) if n % 100 else "")
    return ONES[n] if n < 20 else TENS[n // 10] + ("-" + ONES[n % 10] if n % 10 else "")


def english(eq):
    """Addition of whole numbers below a thousand (levels 1 and 4), in words."""
    words = {"+": "plus", "=": "equals"}
    return " ".join(words.get(p, number(int(p)) if p.isdigit() else p) for p in eq.split())


def read_aloud_speaks_the_selection(exe):
    for lang, code, words in [("en-US", "en", None), ("ru", "ru", "икс"), ("zh-Hans", "zh-CN", "等于")]:
        game = game_with(exe, readAloud=True)
        live = Live(exe, game.docs, "--lang", lang)
        live.start_level("add", 1)
        wait_in_view(live, ["bubble1", "bubble2"])
        live.send("tap bubble1", "wait 100", "tap bubble2")
        d = live.dump()
        said = d["speech"]
        eqs = [obj(d, f"bubble{i}_text")["text"] for i in (1, 2)]
        check(len(said) == 2 and all(s["language"] == code and s["volume"] == 1 for s in said), f"{lang}: {said}")
        if words is None:
            check([s["text"] for s in said] == [english(e) for e in eqs], f"the words of {eqs}: {said}")
        else:
            check(all(words in s["text"] and not any(ch.isdigit() or ch in "+=" for ch in s["text"]) for s in said),
                  f"{lang}: {said}")
        live.close()

    # Level 4 stays silent; muted, nothing is said; the glossary speaks a tapped equation.
    game = game_with(exe, readAloud=True)
    live = Live(exe, game.docs)
    live.start_level("add", 4)
    live.wait(1600)
    live.send("tap bubble1")
    check(live.dump()["speech"] == [], "level 4 reads nothing")
    live.send("tap pause", "wait 1200", "tap popup_right", "wait 700", "tap glossary", "wait 700", "tap cell2")
    d = live.dump()
    check([s["text"] for s in d["speech"]] == [english(obj(d, "cell2_label")["text"])] if d["scene"] == "glossary"
          else False, f"the glossary speaks its equation: {d['speech']}")
    live.close()
    game = Game(exe)
    game.write_progress(record({**DEFAULTS, "readAloud": True}, mute=True))
    live = Live(exe, game.docs)
    live.start_level("add", 1)
    live.wait(1600)
    live.send("tap bubble1")
    check(live.dump()["speech"] == [], "muted, nothing is read")
    live.close()


def effects_volume_reaches_the_pops(exe):
    game = game_with(exe, effects=25, music=0)
    live = Live(exe, game.docs)
    live.start_level("add", 1)
    play_wave(live)
    d = live.dump()
    pops = [a for a in audio(d, "play") if "bubble_0" in a["file"]]
    music = [a for a in audio(d, "play") if a["channel"] in (1, 2)]
    check(pops and all(a["kind"] == "effect" for a in pops) and all(a["kind"] == "music" for a in music),
          f"pops are effects, the loops music: {pops} {music}")
    check(volume_ops(d) == [("music", 0.0), ("effect", 0.25)], f"{volume_ops(d)}")
    live.close()


def calm_motion_stills_the_home_screen_and_shortens_swipes(exe):
    def home_motion(game):
        run = game.run([HOME, "wait 2000", "dump a", "wait 700", "dump b", "tap start", "wait 1100", "tap category1",
                        "wait 700", "tap glossary", "wait 700", "drag 400 280 60 280 300", "wait 160", "dump paged",
                        "wait 500", "dump rest", "quit"])
        a, b = run.dumps["a"], run.dumps["b"]
        moved = [n for n in ("title", "start", "stat", "settings")
                 if (obj(a, n)["y"], obj(a, n)["rotation"]) != (obj(b, n)["y"], obj(b, n)["rotation"])]
        bubbles = lambda d: sorted((o["x"], o["y"]) for o in objects(d, "menu_bubble") if o["visible"])  # noqa: E731
        # How far the page swiped in still has to go 160 ms after the release.
        page = obj(run.dumps["paged"], "page2")["x"] - obj(run.dumps["rest"], "page2")["x"]
        return moved, bubbles(a), bubbles(b), page

    moved, a, b, page = home_motion(game_with(exe))
    check(moved and a != b and page > 1, f"without calm motion all moves: {moved}, page 2 {page} from rest")
    moved, a, b, page = home_motion(game_with(exe, calmMotion=True))
    check(moved == [] and a == b, f"calm: nothing of the home screen moves {moved}")
    check(abs(page) < 0.5, f"calm: a page swipe is over within 150 ms, page 2 {page} from rest")

    # The pause popup fades in within 150 ms instead of a second, and the clouds go as fast.
    for calm, popup_alpha in ((False, 0.2), (True, 1.0)):
        live = Live(exe, game_with(exe, calmMotion=calm).docs)
        live.start_level("add", 1)
        live.send("tap pause", "wait 200")
        d = live.dump()
        live.close()
        got = (round(obj(d, "popup")["alpha"], 1), obj(d, "cloud_left")["alpha"])
        check(got == (popup_alpha, 0 if calm else got[1]) and (calm or got[1] > 0),
              f"calm {calm}: the popup's and the cloud's alpha 200 ms after the pause: {got}")


# --- large high-contrast text ---------------------------------------------------

def pixels(path):
    """The screenshot as (width, height, bytes of RGB), read through ImageMagick."""
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    parts, pos = [], 0
    while len(parts) < 4:  # P6, width, height, maximum
        while ppm[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not ppm[end:end + 1].isspace():
            end += 1
        parts.append(ppm[pos:end])
        pos = end
    return int(parts[1]), int(parts[2]), ppm[pos + 1:]


def luminance(rgb):
    def lin(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(shot, box, scale=2):
    """The contrast ratio between the text's pixels (the cores of its strokes: the darkest
    fiftieth, which a short text in a wide wrapping box still fills) and the plate's (the
    commonest colour) inside a text object's bounds."""
    w, _, data = shot
    x0, y0 = int((box["x"] - box["width"] / 2) * scale) + 1, int((box["y"] - box["height"] / 2) * scale) + 1
    x1, y1 = int((box["x"] + box["width"] / 2) * scale) - 1, int((box["y"] + box["height"] / 2) * scale) - 1
    seen = {}
    for y in range(y0, y1):
        for x in range(x0, x1):
            i = 3 * (y * w + x)
            px = tuple(data[i:i + 3])
            seen[px] = seen.get(px, 0) + 1
    plate = max(seen, key=seen.get)
    ranked = sorted(luminance(p) for p, n in seen.items() for _ in range(n))
    text = ranked[len(ranked) // 50]
    return (luminance(plate) + 0.05) / (text + 0.05)


def large_high_contrast_text(exe):
    for lang in ("en-US", "ru", "zh-Hans"):
        game = game_with(exe, text="large")
        live = Live(exe, game.docs, "--lang", lang)
        live.start_level("add", 3)
        live.wait(4000)  # all three bubbles in view
        shot = os.path.join(game.work, f"wave-{lang}.png")
        live.send(f"screenshot {shot}")
        d = live.dump()
        t, label = obj(d, "bubble1_text"), obj(d, "slot1_label")
        check(t["fontSize"] == 20.8 and label["fontSize"] == 19.5, f"1.3 times larger {t['fontSize']} {label['fontSize']}")
        check(t["color"] == [0.07, 0.1, 0.22] and label["color"] == [0.07, 0.1, 0.22], "dark ink")
        live.send("tap pause", "wait 1100")
        pause_shot = os.path.join(game.work, f"pause-{lang}.png")
        live.send(f"screenshot {pause_shot}")
        p = live.dump()
        live.close()
        wave, paused = pixels(shot), pixels(pause_shot)
        for dump, img, names in [(d, wave, ["bubble1_text", "bubble2_text", "slot1_label", "slot10_label"]),
                                 (p, paused, ["popup_title", "popup_message", "popup_left_label"])]:
            for name in names:
                text, plate = obj(dump, name), obj(dump, name + "_plate")
                check(plate["visible"] and plate["width"] >= text["width"] and plate["height"] >= text["height"],
                      f"{lang}: {name} stands on its plate")
                ratio = contrast(img, text)
                check(ratio >= 4.5, f"{lang}: {name} contrast {ratio:.2f}")


def overlap(a, b):
    return (abs(a["x"] - b["x"]) * 2 < a["width"] + b["width"]) and (abs(a["y"] - b["y"]) * 2 < a["height"] + b["height"])


def lines_of(o):
    """How many lines a text stands in, from its height as drawn."""
    return round(o["height"] / (o["drawnSize"] * 1.25))


def check_broken_only_before_equals(what, text, o):
    parts = text.split("\n")
    check(lines_of(o) == len(parts), f"{what}: {text!r} stands in {len(parts)} line(s), {o['height']} tall")
    check(all(p.startswith("=") for p in parts[1:]) and len(parts) <= 2, f"{what}: {text!r} is broken before '=' only")


def large_text_equations_stay_on_one_line(exe):
    """Brackets, signs and their numbers stay together: a bubble's equation stands on one
    line on a plate at most two bubbles wide, at least at the normal size, and the plates of
    one wave keep apart; a slot's equation breaks only before its '='."""
    for cat, level in [("sub", 7), ("expo", 7), ("root", 6), ("sub", 6), ("sub", 1)]:
        live = Live(exe, fresh_game_with(exe, text="large").docs, seed=5)
        live.start_level(cat, level)
        plates_seen = 0
        for _ in range(2):  # two waves
            for step in range(8):
                d = live.dump()
                shown = [i for i in (1, 2, 3) if objects(d, f"bubble{i}_text_plate") and obj(d, f"bubble{i}_text_plate")["visible"]
                         and 0 < obj(d, f"bubble{i}_group")["y"] < 320]
                for i in shown:
                    t, plate = obj(d, f"bubble{i}_text"), obj(d, f"bubble{i}_text_plate")
                    check("\n" not in t["text"] and lines_of(t) == 1, f"{cat} {level}: {t['text']!r} on one line: {t}")
                    check(plate["width"] <= 2 * 70 + 8 and t["drawnSize"] >= 16, f"{cat} {level}: {t['text']!r} {t}")
                    check(plate["width"] >= t["width"] and plate["height"] >= t["height"], f"{t['text']!r} on its plate")
                for i in shown:
                    for j in shown:
                        a, b = obj(d, f"bubble{i}_text_plate"), obj(d, f"bubble{j}_text_plate")
                        check(i >= j or not overlap(a, b), f"{cat} {level}: the plates of bubbles {i} and {j} overlap")
                plates_seen += len(shown)
                if step == 0:
                    for k in range(1, screen(d)["slotItems"].__len__() + 1):
                        label = obj(d, f"slot{k}_label")
                        check_broken_only_before_equals(f"{cat} {level} slot {k}", label["text"], label)
                live.wait(400)
            play_wave(live, settle=0)
        live.close()
        check(plates_seen >= 4, f"{cat} {level}: bubbles were seen ({plates_seen})")


def large_text_popup_plates_keep_apart(exe):
    for lang in ("en-US", "ru", "zh-Hans"):
        live = Live(exe, game_with(exe, text="large").docs, "--lang", lang)
        live.start_level("add", 1)
        for _ in range(10):
            play_wave(live)
        live.wait(1200)
        d = live.dump()
        live.close()
        check(screen(d)["popup"] == "win" and obj(d, "popup_high_score")["alpha"] == 1, f"{lang}: a new best")
        names = ["popup_title", "popup_high_score", "popup_message", "popup_left_label", "popup_right_label",
                 "popup_middle_label"]
        plates = [obj(d, n + "_plate") for n in names]
        for a in plates:
            for b in plates:
                check(a is b or not overlap(a, b), f"{lang}: {a['name']} overlaps {b['name']}: {a} {b}")
            check(a["visible"], f"{lang}: {a['name']} shows")


SCREENS = [HOME, "dump home", "tap help", "wait 700", "dump help", "tap back", "wait 700", "tap start", "wait 1200",
           "dump category", "tap category1", "wait 800", "dump levels", "tap back", "wait 800", "tap back", "wait 800",
           "tap stat", "wait 1200", "dump stat", "tap back", "wait 1200", "tap settings", "wait 1000", "dump settings",
           "tap comfort", "wait 700", "dump comfort", "key back", "wait 300", "dump alert", "alert 2",
           "level add 1", "wait 1200", "dump game", "tap pause", "wait 1200", "dump pause", "quit"]


def large_text_reaches_every_screen(exe):
    """Every text of every screen, in each language, is drawn 1.3 times as large in large
    text, or stands on its contrast plate where it had to be drawn smaller."""
    for lang in ("en-US", "es", "pt", "ru", "ko", "zh-Hans", "zh-TW"):
        normal, large = (fresh_game_with(exe, text=t).run(SCREENS, "--lang", lang).dumps for t in ("normal", "large"))
        for screen_name, d in normal.items():
            big = {o["name"]: o for o in large[screen_name]["objects"]}
            texts = [o for o in d["objects"] if "drawnSize" in o and o["visible"] and o.get("text", "").strip()
                     and not o["name"].startswith("menu_")]
            check(texts, f"{lang} {screen_name}: texts seen")
            for o in texts:
                b = big.get(o["name"])
                check(b is not None, f"{lang} {screen_name}: {o['name']} in large text")
                plate = big.get(o["name"] + "_plate")
                on_plate = plate is not None and plate["visible"] and b["color"] == [0.07, 0.1, 0.22]
                check(b["drawnSize"] >= 1.3 * o["drawnSize"] - 0.05 or on_plate,
                      f"{lang} {screen_name}: {o['name']} {o['text']!r} {o['drawnSize']} -> {b['drawnSize']}")


if __name__ == "__main__":
    main([(f.__name__, f) for f in [
        options_by_taps_saved_and_back_after_restart, options_by_keys, choices_do_nothing_once_back_is_tapped,
        records_without_comfort_or_with_damaged_values,
        relaxed_pace_lengthens_rise_and_start_and_marks_best, relaxed_pace_spaces_a_wave_as_the_normal_one,
        read_aloud_speaks_the_selection,
        effects_volume_reaches_the_pops, calm_motion_stills_the_home_screen_and_shortens_swipes,
        large_high_contrast_text, large_text_equations_stay_on_one_line, large_text_popup_plates_keep_apart,
        large_text_reaches_every_screen]])
