"""Progress records that read as JSON but hold values the game cannot take as they are,
run headless through the real game: the record is kept and played, what was damaged
reads as its default, and the console says so in one line."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from scenario import Game, check, main, obj  # noqa: E402

HOME = "wait 2700"  # the splash, the hand-over and the home screen's fade-in
LEVELS = [HOME, "tap start", "wait 1100", "tap category1", "wait 600"]


def start_with(exe, text):
    game = Game(exe)
    os.makedirs(game.docs)
    with open(game.progress_path(), "w") as f:
        f.write(text)
    return game


def set_aside(game):
    return [n for n in os.listdir(game.docs) if ".corrupt" in n]


def fields_of_the_wrong_type_are_repaired_and_level_1_plays(exe):
    game = start_with(exe, '{"categories":[{"id":"add","levels":"x"}]}')
    run = game.run([*LEVELS, "dump levels", "tap level1", "wait 700", "dump play", "quit"])
    levels, play = run.dumps["levels"], run.dumps["play"]
    check(levels["screen"] == {"levelTable": [True] + [False] * 9}, f"level 1 open {levels['screen']}")
    check(play["scene"] == "game", f"level 1 starts: {play['scene']}")
    said = [line for line in levels["console"] if "repaired" in line]
    check(len(said) == 1 and "category 1 (add): levels, scores" in said[0], f"one line says so: {said}")
    stored = game.progress()["categories"][0]
    check(stored["levels"] == [True] + [False] * 9 and stored["scores"] == [0] * 10 and stored["id"] == "add",
          f"the repair is saved {stored}")
    check(set_aside(game) == [], "the record is not set aside")


def a_number_beyond_a_double_keeps_the_record(exe):
    scores = [80, 40] + [0] * 8
    text = ('{"difficulty":"hard","isMute":false,"selectedLanguage":"1","categories":[{"id":"add","name":"Addition",'
            '"levels":[true,true,true,false,false,false,false,false,false,false],"scores":%s}],'
            '"comfort":{"readAloud":false,"pace":"normal","text":"normal","music":1e400,"effects":25,"voice":50,'
            '"calmMotion":false}}' % scores)
    game = start_with(exe, text)
    run = game.run([HOME, "tap settings", "wait 1000", "tap comfort", "wait 600", "dump comfort", "quit"])
    d = run.dumps["comfort"]
    check(set_aside(game) == [], f"the record is not set aside: {os.listdir(game.docs)}")
    check(d["screen"]["music"] == 100 and d["screen"]["effects"] == 25 and d["screen"]["voice"] == 50,
          f"music reads as its default, the rest as stored {d['screen']}")
    cat = d["gameData"]["categories"][0]
    check(cat["scores"] == scores and d["gameData"]["difficulty"] == "hard", f"the best scores are kept {cat}")
    said = [line for line in d["console"] if "beyond the range of a double" in line]
    check(len(said) == 1 and "1e400" in said[0], f"one line says so: {d['console']}")


if __name__ == "__main__":
    main([("fields of the wrong type are repaired and level 1 plays",
           fields_of_the_wrong_type_are_repaired_and_level_1_plays),
          ("a number beyond a double keeps the record", a_number_beyond_a_double_keeps_the_record)])
