"""Every language of the game on every screen, run headless: a device language of each
code reads the game in it, and every text the screens draw fits its place as the screens'
own layout sets it (inside the content area, a button's label inside its button, no two
texts over each other, and never drawn smaller than a child can read).

The random texts (the splash lines, the win and lose messages) are reached by seed: the
draws do not depend on the language, so the seeds that show each message in English show
it in every language."""
import os
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from live import Live, answer_wrong, play_wave, wait_in_view  # noqa: E402
from scenario import Game, check, main, obj  # noqa: E402

# Each language as a device reports it (only these forms name the two Chinese scripts).
LANGUAGES = ["en", "es", "pt", "ru", "ko", "zh-Hans", "zh-Hant", "de", "fr", "it", "nl", "pl", "tr", "uk", "ja"]
ADDED = {"de": "de-DE", "fr": "fr-FR", "it": "it-IT", "nl": "nl-NL", "pl": "pl-PL", "tr": "tr-TR", "uk": "uk-UA",
         "ja": "ja-JP"}
SMALLEST = 8.0  # points: the smallest size the screens shrink a text to
SHRINK = 0.6    # of the size the same place draws in English (its longest word at most)
HOME = 2700


def box(o):
    return o["x"] - o["width"] / 2, o["y"] - o["height"] / 2, o["x"] + o["width"] / 2, o["y"] + o["height"] / 2


def texts_of(d, names=()):
    """The texts a player sees in the dump (a panel slid wholly off the screen shows
    none), and the named ones even while hidden."""
    def on_screen(o):
        x0, y0, x1, y1 = box(o)
        return x1 > 0 and x0 < 480 and y1 > 0 and y0 < 320
    return [o for o in d["objects"]
            if "fontSize" in o and o["text"] and on_screen(o) and (o["visible"] or o["name"] in names)]


def fit_faults(shown, where, english):
    """What does not fit among the texts `shown` (with the dump's other objects by name):
    `english` maps a text's name to the size the same text's place draws in English."""
    faults = []
    texts, by_name = shown
    for t in texts:
        x0, y0, x1, y1 = box(t)
        what = f"{where}: {t['name']} {t['text']!r}"
        if x0 < -0.5 or y0 < -0.5 or x1 > 480.5 or y1 > 320.5:
            faults.append(f"{what} leaves the screen {box(t)}")
        # Where a screen shrinks a text to fit, it must stay readable: no smaller than the
        # screens ever go, and not far below what the same place shows in English.
        floor = max(SMALLEST, SHRINK * english.get(t["name"], 0))
        if t["drawnSize"] < floor - 0.01:
            faults.append(f"{what} drawn at {t['drawnSize']} points, below {floor:.2f}")
        button = by_name.get(t["name"][:-len("_label")]) if t["name"].endswith("_label") else None
        if button and "fontSize" not in button and (t["width"] > button["width"] + 0.5
                                                    or t["height"] > button["height"] + 0.5):
            faults.append(f"{what} ({t['width']} x {t['height']}) overruns its button "
                          f"({button['width']} x {button['height']})")
    for i, a in enumerate(texts):
        for b in texts[i + 1:]:
            (ax0, ay0, ax1, ay1), (bx0, by0, bx1, by1) = box(a), box(b)
            if ax0 < bx1 - 1 and bx0 < ax1 - 1 and ay0 < by1 - 1 and by0 < ay1 - 1:
                faults.append(f"{where}: {a['name']} {a['text']!r} over {b['name']} {b['text']!r}")
    return faults


def measured(where, d):
    """The texts of a dump that the fit is measured on, and its objects by name."""
    # Bubbles rise past the bottom edge and past each other, so in play only the fixed
    # texts are measured; over the exit question, only its own. The note under read
    # aloud is measured though hidden: where speech works it never shows, yet its text
    # must fit where it would.
    keep = (lambda o: o["name"].startswith("alert")) if where == "exit" else (
        lambda o: not o["name"].startswith("bubble"))
    hidden = ("speech_unavailable",) if where == "comfort" else ()
    return [o for o in texts_of(d, hidden) if keep(o)], {o["name"]: o for o in d["objects"]}


def menu_dumps(exe, lang):
    """Home, help, Settings, Comfort, the statistics, the two choosers and the glossary."""
    run = Game(exe).run([
        f"wait {HOME}", "wait 1500", "dump home", "tap help", "wait 700", "dump help", "tap back", "wait 800",
        "tap settings", "wait 700", "dump settings", "tap comfort", "wait 700", "tap read_aloud", "wait 300",
        "dump comfort", "tap back", "wait 800", "tap easy", "wait 800", "tap stat", "wait 900", "dump stat",
        "tap back", "wait 900", "tap start", "wait 1000", "dump category", "tap category1", "wait 1000",
        "dump levels", "tap glossary", "wait 900", "dump glossary", "key back", "wait 100", "dump exit", "quit",
    ], "--lang", lang, "--seed", "3")
    return run.dumps


def splash_dump(exe, lang, seed):
    return Game(exe).run(["wait 600", "dump splash", "quit"], "--lang", lang, "--seed", str(seed)).dumps["splash"]


def lose_dump(exe, lang, seed):
    live = Live(exe, Game(exe).docs, "--lang", lang, seed=seed)
    live.start_level("add", 2)
    wait_in_view(live, ["bubble1"])
    answer_wrong(live, 1, 5)
    live.wait(1500)
    d = live.dump()
    live.close()
    return d


def win_dump(exe, lang, seed, level=1):
    live = Live(exe, Game(exe).docs, "--lang", lang, seed=seed)
    live.start_level("add", level)
    for _ in range(10 if level == 1 else 6):
        play_wave(live)
    live.wait(1500)
    d = live.dump()
    live.close()
    return d


def play_dumps(exe, lang):
    """A wave with the first level's guide (by touch, then by keys) and the pause popup."""
    live = Live(exe, Game(exe).docs, "--lang", lang)
    live.start_level("add", 1)
    live.wait(2500)
    dumps = {"wave": live.dump()}
    for where, step, ms in (("guide keys", "key tab", 100), ("pause", "tap pause", 800)):
        live.send(step)
        live.wait(ms)
        dumps[where] = live.dump()
    live.close()
    return dumps


def seeds_for(series, dump_of):
    """Seeds, found in English, that draw each text of a random series."""
    want = dict.fromkeys(series)
    for seed in range(1, 60):
        if all(want.values()):
            break
        text = dump_of(seed)
        if text in want and want[text] is None:
            want[text] = seed
    check(all(want.values()), f"a seed for each of {want}")
    return list(want.values())


def every_text_fits_in_every_language(exe):
    en_splash = ["We in da App Bidness.", "Their rules don't apply anymore.",
                 "Comfort zone? We don't need a comfort zone.", "Has anyone seen my keys?",
                 "Have we told you how great you look today?", "Just wait . . . it's coming.",
                 "Just wait . . . here comes the good part!"]
    en_fail = ["Nope!", "Keep studying!", "Try again!", "So close!", "Go on, click replay."]
    en_win = ["Awesome!", "You did it!", "Have you done this before?", "Are you, like, a native speaker?",
              "You're making the rest of us look bad."]

    def splash_text(seed):
        d = splash_dump(exe, "en", seed)
        return next((t for t in d["texts"] if t in en_splash), None)

    with ThreadPoolExecutor(max_workers=4) as pool:
        splash_seeds = pool.submit(seeds_for, en_splash, splash_text)
        fail_seeds = pool.submit(seeds_for, en_fail, lambda s: obj(lose_dump(exe, "en", s), "popup_message")["text"])
        win_seeds = pool.submit(seeds_for, en_win, lambda s: obj(win_dump(exe, "en", s), "popup_message")["text"])
        splash_seeds, fail_seeds, win_seeds = splash_seeds.result(), fail_seeds.result(), win_seeds.result()

        def tour(lang):
            dumps = {**menu_dumps(exe, lang), **play_dumps(exe, lang), "last win": win_dump(exe, lang, 3, level=10)}
            for s in splash_seeds:
                dumps[f"splash {s}"] = splash_dump(exe, lang, s)
            for s in fail_seeds:
                dumps[f"lose {s}"] = lose_dump(exe, lang, s)
            for s in win_seeds:
                dumps[f"win {s}"] = win_dump(exe, lang, s)
            return {where: measured(where, d) for where, d in dumps.items()}

        tours = dict(zip(LANGUAGES, pool.map(tour, LANGUAGES)))
    faults = []
    for lang, shown in tours.items():
        for where, texts in shown.items():
            english = {t["name"]: t["drawnSize"] for t in tours["en"][where][0]}
            faults += fit_faults(texts, f"{lang} {where}", english)
    check(not faults, "texts that do not fit:\n" + "\n".join(faults))


def a_device_language_of_each_new_code_picks_it(exe):
    for code, device in ADDED.items():
        for reported in (device, code, device.lower().replace("-", "_")):
            d = Game(exe).run([f"wait {HOME}", "dump d", "quit"], "--lang", reported).dumps["d"]
            check(d["globals"]["deviceLang"] == code, f"{reported}: the code {d['globals']['deviceLang']}")
            check(f"language is .. {code}" in d["console"], f"{reported}: the console names {code}")
            check(d["gameData"].get("language") is None, f"{reported}: no choice saved {d['gameData']}")
            # No language of the game words these two buttons as English does.
            labels = [obj(d, name)["text"] for name in ("stat_label", "rate_label")]
            check(all(labels) and labels[0] != "STATS" and labels[1] != "RATE", f"{reported}: {labels}")
    d = Game(exe).run([f"wait {HOME}", "dump d", "quit"], "--lang", "ja-JP").dumps["d"]
    check(obj(d, "start_label")["text"] == "スタート" and obj(d, "stat_label")["text"] == "きろく", "Japanese home")


main([
    ("a device language of each new code picks it", a_device_language_of_each_new_code_picks_it),
    ("every text fits in every language", every_text_fits_in_every_language),
])
