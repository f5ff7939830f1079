"""Players on one device, through the real game: with one player nothing new is written;
each added player plays on a record of their own; rename, remove (asked twice, the files
kept aside) and a damaged index rebuilt from the folders found."""
import json
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from live import Live, play_wave, screen  # noqa: E402
from scenario import Game, check, main, obj, objects  # noqa: E402

RECORD = "com.brightfen.algebra_gameData.json"
HOME = ["wait 2700"]  # the splash, then the first screen
WAIT = "wait 300"     # a fade of the chooser, and the tap that opens or closes the form


def add(name, avatar=None):
    lines = ["tap add", "wait 50"]
    if avatar:
        lines += [f"tap avatar{avatar}", "wait 50"]
    if name:
        lines.append(f"type {name}")
    return lines + ["tap ok", "wait 50"]


def files(game):
    out = set()
    for root, _, names in os.walk(game.docs):
        out |= {os.path.relpath(os.path.join(root, n), game.docs) for n in names}
    return out


def index(game):
    with open(os.path.join(game.docs, "players.json")) as f:
        return json.load(f)["players"]


def record(game, folder=""):
    with open(os.path.join(game.docs, folder, RECORD)) as f:
        return json.load(f)


def best(rec, cid):
    return next(c for c in rec["categories"] if c["id"] == cid)["scores"][0]


def shape(value):
    """The record's form without its values: keys, and the kinds of what they hold."""
    if isinstance(value, dict):
        return {k: shape(v) for k, v in value.items()}
    if isinstance(value, list):
        return [shape(v) for v in value[:1]]
    return type(value).__name__


def one_player_writes_nothing_new(exe):
    plain, visited = Game(exe), Game(exe)
    plain.run(HOME + ["quit"], "--seed", "5")
    run = visited.run(HOME + ["dump home", "tap players", WAIT, "dump players", "tap back", WAIT, "dump back",
                              "quit"], "--seed", "5")
    home, chooser, back = run.dumps["home"], run.dumps["players"], run.dumps["back"]
    check(obj(home, "players")["file"].endswith("avatar_1.png"), "home shows the first player's avatar")
    check(chooser["scene"] == "players", f"the chooser opens: {chooser['scene']}")
    s = screen(chooser)
    check([p["id"] for p in s["players"]] == [1] and s["current"] == 1 and s["form"] is None, f"one player: {s}")
    check(obj(chooser, "player1_label")["text"] == "Cat", "an unnamed player goes by the animal")
    check(not objects(chooser, "remove1") and objects(chooser, "rename1") and objects(chooser, "add"),
          "the only player cannot be removed")
    check(back["scene"] == "home", "back goes home")
    check(files(visited) == files(plain) == {RECORD, ".device_id"}, f"no new file: {files(visited)}")
    with open(plain.progress_path(), "rb") as a, open(visited.progress_path(), "rb") as b:
        check(a.read() == b.read(), "the record is as without the chooser")


def play_as(exe, game, player, category, expect_chooser=True):
    """Starts the game, picks `player` on the chooser and wins level 1 of `category`."""
    live = Live(exe, game.docs)
    live.wait(2700)
    first = live.dump()
    if expect_chooser:
        live.tap(f"player{player}")
        live.wait(400)
    chosen = live.dump()
    live.start_level(category, 1, home=False)
    for _ in range(10):
        play_wave(live)
    live.wait(1200)
    end = live.dump()
    live.close()
    check(screen(end)["popup"] == "win", f"player {player} won {category} 1")
    return first, chosen


def two_players_keep_their_own_records(exe):
    game = Game(exe)
    game.run(HOME + ["tap players", WAIT] + add("Bo", 5) + ["quit"])
    check(sorted(files(game)) == sorted({RECORD, ".device_id", "players.json", "players/2/player.json"}),
          f"a second player brings the index and a folder: {files(game)}")
    check([(p["id"], p["name"], p["avatar"]) for p in index(game)] == [(1, "", 1), (2, "Bo", 5)],
          f"the index: {index(game)}")

    first, chosen = play_as(exe, game, 2, "add")
    check(first["scene"] == "players", f"with two players the game starts on the chooser: {first['scene']}")
    check(screen(first)["players"] == index(game), "the chooser lists the index")
    check(chosen["scene"] == "home" and obj(chosen, "players")["file"].endswith("avatar_5.png"),
          "choosing goes home with the player's avatar")
    check(os.path.exists(os.path.join(game.docs, "players/2", RECORD)), "player 2's record in their folder")
    play_as(exe, game, 1, "sub")

    one, two = record(game), record(game, "players/2")
    check((best(one, "add"), best(one, "sub")) == (0, 2000), "player 1's bests are their own")
    check((best(two, "add"), best(two, "sub")) == (2000, 0), "player 2's bests are their own")
    check(one["categories"][1]["levels"][1] is True and two["categories"][1]["levels"][1] is False,
          "so are the levels opened")
    # The first player's file is the record as a device without players writes it.
    alone = Game(exe)
    live = Live(exe, alone.docs)
    live.start_level("sub", 1)
    for _ in range(10):
        play_wave(live)
    live.wait(1200)
    live.close()
    check(shape(one) == shape(record(alone)), "the first player's record has the form of a lone player's")
    check(os.path.exists(os.path.join(game.docs, RECORD + ".bak")) and
          os.path.exists(os.path.join(game.docs, "players/2", RECORD + ".bak")), "each record keeps its backup")

    # Restarted, the choice loads that player's record, with their own comfort choices.
    two["comfort"] = {"music": 0}
    with open(os.path.join(game.docs, "players/2", RECORD), "w") as f:
        json.dump(two, f)
    run = game.run(HOME + ["tap player2", WAIT, "dump two", "tap players", WAIT, "tap player1", WAIT,
                           "dump one", "quit"])
    check(best(run.dumps["two"]["gameData"], "add") == 2000, "player 2's record in play")
    check(best(run.dumps["one"]["gameData"], "add") == 0 and best(run.dumps["one"]["gameData"], "sub") == 2000,
          "and back to player 1's")

    def music(d):
        return [a["volume"] for a in d["audio"] if a["op"] == "volume" and a.get("kind") == "music"][-1]
    check(music(run.dumps["two"]) == 0 and music(run.dumps["one"]) == 1, "each player's music volume")


def rename_and_remove(exe):
    game = Game(exe)
    run = game.run(HOME + ["tap players", WAIT] + add("Bo") + add("Chen Wei") +
                   ["tap rename2", "wait 50", "dump form", "key backspace", "key backspace", "type Zoé",
                    "type  123456789012345", "tap avatar7", "wait 50", "tap ok", "wait 50", "dump renamed",
                    "tap remove3", "wait 50", "dump ask1", "alert 1", "dump ask2", "alert 2", "dump kept",
                    "tap remove3", "wait 50", "alert 1", "alert 1", "wait 50", "dump removed", "quit"])
    form = run.dumps["form"]
    check(screen(form)["form"] == {"mode": "rename", "player": 2, "avatar": 2, "name": "Bo"}, f"{screen(form)}")
    check(obj(form, "name")["text"] == "Bo", "the field shows the name")
    renamed = screen(run.dumps["renamed"])["players"][1]
    check(renamed["name"] == "Zoé 123456789012" and renamed["avatar"] == 7,
          f"16 characters kept, spaces in the typed text too: {renamed}")
    with open(os.path.join(game.docs, "players/2/player.json")) as f:
        check(json.load(f)["name"] == "Zoé 123456789012", "the folder's own entry follows")
    ask1, ask2 = run.dumps["ask1"]["alert"], run.dumps["ask2"]["alert"]
    check(ask1 and "Chen Wei" not in ask1["message"] and ask1["buttons"] == ["Yes", "No"], f"first: {ask1}")
    check(ask2 and "Really remove Chen Wei?" in ask2["message"], f"the second names the player: {ask2}")
    check(len(screen(run.dumps["kept"])["players"]) == 3, "No on the second question keeps the player")
    check([p["id"] for p in screen(run.dumps["removed"])["players"]] == [1, 2], "Yes twice removes")
    check([p["id"] for p in index(game)] == [1, 2], f"and the index says so: {index(game)}")
    aside = [n for n in os.listdir(os.path.join(game.docs, "players")) if n.startswith("3.removed-")]
    check(len(aside) == 1 and re.fullmatch(r"3\.removed-20260101-\d{6}", aside[0]) and not os.path.exists(os.path.join(game.docs, "players/3")),
          f"the folder is moved aside, not deleted: {os.listdir(os.path.join(game.docs, 'players'))}")
    check(os.path.exists(os.path.join(game.docs, "players", aside[0], "player.json")), "with what it held")

    # The first player removed while playing: their files go aside, the next player plays.
    run = game.run(HOME + ["tap player1", WAIT, "tap players", WAIT, "tap remove1", "wait 50", "alert 1",
                           "alert 1", "wait 50", "dump after", "quit"])
    after = screen(run.dumps["after"])
    check(after["current"] == 2 and [p["id"] for p in after["players"]] == [2], f"{after}")
    check(not objects(run.dumps["after"], "remove1"), "the last player stays")
    check(not os.path.exists(game.progress_path()), "the first player's record left the root")
    moved = [n for n in os.listdir(os.path.join(game.docs, "players")) if n.startswith("1.removed-")]
    check(len(moved) == 1 and os.path.exists(os.path.join(game.docs, "players", moved[0], RECORD)),
          f"and stands aside: {moved}")
    # One player left: the game starts at home again, on that player's record.
    run = game.run(HOME + ["dump start", "quit"])
    check(run.dumps["start"]["scene"] == "home", "one player: no chooser at the start")
    check(obj(run.dumps["start"], "players")["file"].endswith("avatar_7.png"), "the remaining player's avatar")
    check(not os.path.exists(game.progress_path()), "nothing written at the root for them")


def damaged_index_is_rebuilt(exe):
    cases = [
        ("not JSON", "{\"players\": [", [(1, ""), (2, "Bo"), (3, "")]),
        ("not a list", "{\"players\": 5}", [(1, ""), (2, "Bo"), (3, "")]),
        ("wrong types", json.dumps({"players": [{"id": "2"}, {"id": 3, "name": 7, "avatar": 99},
                                                {"id": 2, "name": "Bo", "avatar": 4, "created": 5},
                                                {"id": 2, "name": "twice"}]}),
         [(1, ""), (3, ""), (2, "Bo")]),
        ("a folder missing from it", json.dumps({"players": [{"id": 1, "name": "Ana", "avatar": 1, "created": 0}]}),
         [(1, "Ana"), (2, "Bo"), (3, "")]),
    ]
    # A record at the root is the first player's, whatever the index says.
    for what, text, want in cases:
        game = Game(exe)
        game.write_progress({"difficulty": "hard", "categories": [], "selectedLanguage": "1", "isMute": False})
        for n in (2, 3):
            os.makedirs(os.path.join(game.docs, f"players/{n}"))
        with open(os.path.join(game.docs, "players/2/player.json"), "w") as f:
            json.dump({"id": 2, "name": "Bo", "avatar": 4, "created": 5}, f)
        with open(os.path.join(game.docs, "players.json"), "w") as f:
            f.write(text)
        run = game.run(HOME + ["dump start", "quit"])
        start = run.dumps["start"]
        got = [(p["id"], p["name"]) for p in screen(start)["players"]]
        check(start["scene"] == "players" and got == want, f"{what}: {got}")
        check([(p["id"], p["name"]) for p in index(game)] == want, f"{what}: the index is written again")
        check(any("players index" in line and "rebuilt" in line for line in start["console"]),
              f"{what}: one console line says so")
        check(os.path.exists(os.path.join(game.docs, "players.json.corrupt-1")), f"{what}: the old index is kept")
        check(record(game)["difficulty"] == "hard", f"{what}: the records are untouched")
        third = next(p for p in index(game) if p["id"] == 3)
        check(third["avatar"] == 3, f"{what}: a lost avatar is the player's default: {third}")


main([
    ("one player writes nothing new", one_player_writes_nothing_new),
    ("two players keep their own records", two_players_keep_their_own_records),
    ("rename and remove", rename_and_remove),
    ("a damaged index is rebuilt", damaged_index_is_rebuilt),
])
