"""The language choice, run headless: the list by taps and by keys, the choice saved and
back after a restart (read aloud in it too), "Device language" taking the key away again,
a record with a bad value, and each added language picked from the device with no
choice saved."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from live import Live, wait_in_view  # noqa: E402
from scenario import Game, check, main, obj, objects  # noqa: E402

HOME = "wait 2700"
LIST = [HOME, "tap settings", "wait 1000", "tap language", "wait 600"]
NAMES = {"device": "Device language", "en": "English", "es": "Español", "pt": "Português", "ru": "Русский",
         "ko": "한국어", "zh-CN": "简体中文", "zh-TW": "繁體中文", "de": "Deutsch", "fr": "Français",
         "it": "Italiano", "nl": "Nederlands", "pl": "Polski", "tr": "Türkçe", "uk": "Українська", "ja": "日本語"}


def marked(d):
    return [o["name"][: -len("_on")] for o in d["objects"] if o["name"].startswith("lang_") and o["name"].endswith("_on")]


def record(**extra):
    words = [{"mainText": n, "translatedText1": f"x + {n} = {2 * n}", "speechFileName": ""} for n in range(1, 11)]
    cat = {"id": "add", "name": "Addition", "levels": [True] * 10, "scores": [0] * 10, "words": words}
    return {"difficulty": "easy", "isMute": False, "selectedLanguage": "1", "translateTolanguage1": "English",
            "categories": [cat], "comfort": {"readAloud": True}, **extra}


def spoken_on_selection(exe, docs, *args):
    live = Live(exe, docs, *args)
    live.start_level("add", 1)
    wait_in_view(live, ["bubble1"])
    live.send("tap bubble1")
    said = live.dump()["speech"]
    live.close()
    return said


def choice_by_taps_saved_and_back_after_restart(exe):
    game = Game(exe)
    game.write_progress(record())
    run = game.run(LIST + ["dump list", "tap lang_ru", "wait 100", "dump ru", "tap back", "wait 700", "dump settings",
                           "quit"])
    lst, ru, settings = run.dumps["list"], run.dumps["ru"], run.dumps["settings"]
    check(lst["scene"] == "languages" and lst["screen"]["language"] is None, f"the list {lst['screen']}")
    labels = [o["name"] for o in lst["objects"] if o["name"].startswith("lang_") and o["name"].endswith("_label")]
    check(labels[0] == "lang_device_label" and len(labels) == 16, f"device language first, then 15: {labels}")
    for code, name in NAMES.items():
        check(obj(lst, f"lang_{code}_label")["text"] == name, f"{code} in its own name")
    check(marked(lst) == ["lang_device"], f"the device's language is marked {marked(lst)}")
    check(ru["gameData"]["language"] == "ru" and game.progress()["language"] == "ru", "the choice is saved at once")
    check(ru["globals"]["deviceLang"] == "ru" and marked(ru) == ["lang_ru"], f"in force, and marked {marked(ru)}")
    check(obj(ru, "languages_title")["text"] == "Язык" and obj(ru, "lang_device_label")["text"] == "Язык устройства",
          "the list is built anew in the new language")
    check(settings["scene"] == "Settings" and obj(settings, "language_label")["text"] == "Язык"
          and obj(settings, "easy_label")["text"] != "Easy", "and so are the screens behind it")

    again = game.run([HOME, "dump home", "tap settings", "wait 1000", "tap language", "wait 600", "dump list",
                      "tap lang_device", "wait 100", "dump device", "quit"])
    home, lst, device = again.dumps["home"], again.dumps["list"], again.dumps["device"]
    check(home["globals"]["deviceLang"] == "ru" and any("Язык" in t for t in lst["texts"]),
          f"back after a restart on an English device: {home['globals']['deviceLang']}")
    check(marked(lst) == ["lang_ru"], f"marked after the restart {marked(lst)}")
    check("language" not in device["gameData"] and "language" not in game.progress()
          and device["globals"]["deviceLang"] == "en" and marked(device) == ["lang_device"],
          "Device language takes the choice away: the device's language again")
    said = spoken_on_selection(exe, game.docs, "--lang", "de-DE")
    check(len(said) == 1 and said[0]["language"] == "de", f"no choice: the device's language {said}")
    game.write_progress(record(language="ja"))
    said = spoken_on_selection(exe, game.docs)
    check(len(said) == 1 and said[0]["language"] == "ja" and "たす" in said[0]["text"],
          f"read aloud in the chosen language {said}")


def choice_by_keys(exe):
    game = Game(exe)
    run = game.run([HOME, "tap settings", "wait 1000", "key right", "key up", "dump settings",
                    "key return", "wait 600", "key right", "dump first", "key right", "key down", "dump moved",
                    "key return", "wait 100", "dump chosen", "quit"])
    s, first, moved, chosen = (run.dumps[n] for n in ("settings", "first", "moved", "chosen"))
    check(s["screen"].get("focus") == "language", f"the arrows reach the language button {s['screen']}")
    check(first["scene"] == "languages" and first["screen"].get("focus") == "lang_device",
          f"the first arrow shows the first button {first['screen']}")
    target = moved["screen"].get("focus")
    check(target not in (None, "", "lang_device", "back"), f"the ring moved to a language {target}")
    code = target[len("lang_"):]
    check(chosen["gameData"].get("language") == code and chosen["globals"]["deviceLang"] == code
          and marked(chosen) == [target], f"Enter chooses {target}: {chosen['gameData'].get('language')}")


def records_with_a_bad_choice(exe):
    for stored in ["xx", 5, None, ["de"], "DE"]:
        game = Game(exe)
        game.write_progress(record(language=stored))
        run = game.run(LIST + ["dump d", "quit"])
        d = run.dumps["d"]
        check(d["globals"]["deviceLang"] == "en" and marked(d) == ["lang_device"], f"{stored!r}: the device's")
        check(any("is not a language of the game" in line for line in d["console"]), f"{stored!r}: said once")
        check(game.progress()["language"] == stored, f"{stored!r}: left as it is")


def each_added_language_from_the_device(exe):
    words = {"de": "plus", "fr": "plus", "it": "più", "nl": "plus", "pl": "plus", "tr": "artı", "uk": "плюс",
             "ja": "たす"}
    for code, plus in words.items():
        game = Game(exe)
        game.write_progress(record())
        said = spoken_on_selection(exe, game.docs, "--lang", f"{code}-XX")
        check(len(said) == 1 and said[0]["language"] == code and plus in said[0]["text"]
              and not any(ch.isdigit() for ch in said[0]["text"]), f"{code}: {said}")
        check("language" not in game.progress(), f"{code}: nothing saved")


if __name__ == "__main__":
    main([(f.__name__, f) for f in (choice_by_taps_saved_and_back_after_restart, choice_by_keys,
                                    records_with_a_bad_choice, each_added_language_from_the_device)])
