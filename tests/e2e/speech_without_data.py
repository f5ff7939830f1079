"""Read aloud on the desktop's synthesiser when its data cannot be read (ESPEAK_DATA_PATH
naming an empty folder): turning the option on says so in one console line and the game
goes on, silent, with a note under the toggle; the next start, with the option saved on,
runs too, the note is in the game's language, and the glossary still plays an equation's
recording.

    tests/e2e/speech_without_data.py path/to/algebra-frothwell

The game runs on its real backend with SDL's dummy video and audio drivers (no display
needed), driven by a script as in the scenario tests; its waits are real time."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "scenario", "lib"))
from scenario import Game, audio, check, main, obj  # noqa: E402

COMFORT = ["wait 2700", "tap settings", "wait 1000", "tap comfort", "wait 600"]
NOTE = {"en-US": "Speech is not available on this device", "ru": "Озвучивание недоступно на этом устройстве"}


def no_speech_lines(d):
    return [line for line in d["console"] if line.startswith("read aloud: no speech")]


def turned_on_then_started_again(exe):
    game = Game(exe)
    empty = os.path.join(game.work, "espeak-data")
    os.makedirs(empty)
    env = ("env", f"ESPEAK_DATA_PATH={empty}", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy")
    run = game.run([*COMFORT, "dump before", "tap read_aloud", "wait 200", "dump after", "quit"],
                   wrapper=env, headless=False, timeout=60)
    before, after = run.dumps["before"], run.dumps["after"]
    check(obj(before, "speech_unavailable")["alpha"] == 0 and not no_speech_lines(before),
          "no note before read aloud is turned on")
    lines = no_speech_lines(after)
    check(len(lines) == 1 and empty in lines[0], f"one console line naming the folder: {lines}")
    note = obj(after, "speech_unavailable")
    check(note["alpha"] == 1 and note["text"] == NOTE["en-US"], f"the note under the toggle: {note}")
    check(after["screen"]["readAloud"] and game.progress()["comfort"]["readAloud"], "the choice is kept")
    check(not [line for line in run.stderr.splitlines() if "phontab" in line], f"the library printed: {run.stderr}")

    # Saved on, the next start reads aloud from the first moment: it runs, says so once,
    # and the note speaks the game's language.
    # In the glossary an equation's own recording still plays, as the words cannot be read.
    run = game.run([*COMFORT, "dump d", "tap back", "wait 600", "tap easy", "wait 800", "tap start", "wait 1100",
                    "tap category1", "wait 700", "tap glossary", "wait 700", "tap cell2", "wait 100", "dump g",
                    "quit"], "--lang", "ru", wrapper=env, headless=False, timeout=60)
    d, g = run.dumps["d"], run.dumps["g"]
    check(len(no_speech_lines(d)) == 1, f"one line at start: {no_speech_lines(d)}")
    note = obj(d, "speech_unavailable")
    check(note["alpha"] == 1 and note["text"] == NOTE["ru"], f"the note in Russian: {note}")
    plays = [a["file"] for a in audio(g, "play") if "Audio_algebra" in a["file"]]
    check(g["scene"] == "glossary" and plays == ["res_algebra/Audio_algebra/add/add1.ogg"] and g["speech"] == [],
          f"the recording plays: {plays}, {g['speech']}")


if __name__ == "__main__":
    main([("read aloud turned on without the synthesiser's data, then a start with it on",
           turned_on_then_started_again)])
