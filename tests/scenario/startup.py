"""Start-up, the splash screen, the hand-over to the menus, the back key and the app's
lifecycle, run headless and checked on the dumps and the progress file."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from scenario import Game, audio, check, main, obj, objects  # noqa: E402

SPLASH_EN = ["We in da App Bidness.", "Their rules don't apply anymore.",
             "Comfort zone? We don't need a comfort zone.", "Has anyone seen my keys?",
             "Have we told you how great you look today?", "Just wait . . . it's coming.",
             "Just wait . . . here comes the good part!"]
IDS = ["add", "sub", "mul", "div", "expo", "root"]


def first_launch(exe):
    game = Game(exe)
    run = game.run(["wait 100", "dump splash", "tap splash_link", "dump link", "wait 3000", "dump home", "quit"],
                   "--seed", "4", "--lang", "en-US")
    s, h = run.dumps["splash"], run.dumps["home"]
    check(s["urls"] == [] and run.dumps["link"]["urls"] == ["https://www.brightfen.example/"], "the splash link")
    console = h["console"]
    order = ["language is .. en", "setting config"]
    check([line for line in console if line in order] == order, f"console order {console[:6]}")
    check(obj(s, "splash_message")["text"] in SPLASH_EN, "splash message")
    check(obj(s, "splash_link")["text"] == "www.brightfen.example", "splash link")
    check(obj(s, "splash_image")["file"] == "Default.png" and obj(s, "splash_image")["rotation"] == -90,
          f"splash image {obj(s, 'splash_image')}")

    record = game.progress()
    check(record["difficulty"] == "easy" and record["isMute"] is False and record["selectedLanguage"] == "1",
          f"fresh record {record}")
    check([c["id"] for c in record["categories"]] == IDS, "six categories in the list's order")
    for c in record["categories"]:
        check(c["levels"] == [True] + [False] * 9 and c["scores"] == [0] * 10, f"category {c['id']}")
    check(record["categories"][5]["name"] == "Square\nRoot", "a name with an encoded line break")
    check(h["gameData"] == record, "the record in memory is the one saved")

    g = h["globals"]
    check(g["drawableFolder"] == "res_algebra/images/", "drawableFolder configured")
    check(g["primaryTextColor"] == {"red": 255, "green": 255, "blue": 255}, "primary colour white")
    check(g["max_speed"] == 13000 and g["speed_bubble"] == 10000 and g["speed_screen"] == 500, "speeds")
    check(g["noOfcategory"] == 6 and g["level_no"] == 0, "noOfcategory, level_no")

    check(h["scene"] == "home", f"scene {h['scene']}")
    nature = "Music/Nature_stream_birds.ogg"
    ch2 = [(a["op"], a["file"] if a["op"] in ("load", "play") else a.get("volume")) for a in audio(h, channel=2)]
    check(ch2[:3] == [("volume", 0.1), ("play", nature), ("pause", None)] or
          [op for op, _ in ch2[:3]] == ["volume", "play", "pause"], f"nature loop {ch2}")
    plays = audio(h, "play")
    check(any(a["channel"] == 2 and a["file"] == nature and a["loops"] == -1 for a in plays), "nature loops")
    check(any(a["channel"] == 1 and a["file"] == "res_algebra/music/algebra_music.mp3" and a["loops"] == -1
              for a in plays), f"menu music on channel 1 {plays}")
    check(not any(a["channel"] == 1 for a in audio(h, "pause")), "music not paused when sound is on")
    hits = [x["url"] for x in h["analytics"]]
    check(len(hits) == 1 and hits[0].endswith("&t=appview&av=2.0.0&cd=Home"), f"hits {hits}")
    check(hits[0].startswith("http://127.0.0.1/collect?v=1&tid=UA-00000000-01&cid="), f"hit {hits[0]}")


def second_launch(exe):
    game = Game(exe)
    game.run(["wait 100", "quit"])
    record = game.progress()
    record["difficulty"] = "hard"
    record["categories"][0]["scores"][0] = 77
    del record["categories"][5]
    game.write_progress(record)
    h = game.run(["wait 2700", "dump home", "quit"]).dumps["home"]
    check(h["globals"]["max_speed"] == 7000 and h["globals"]["speed_bubble"] == 10000, "hard difficulty")
    check(h["gameData"]["categories"][0]["scores"][0] == 77, "the stored record is read")
    check(len(h["gameData"]["categories"]) == 5, "the category list is not read again")

    record["difficulty"] = "insane"
    game.write_progress(record)
    h = game.run(["wait 2700", "dump home", "quit"]).dumps["home"]
    check(h["globals"]["max_speed"] == 10000, "an unknown difficulty leaves 10000")


def simulator(exe):
    game = Game(exe)
    game.run(["wait 100", "quit"])
    record = game.progress()
    record["categories"][0]["scores"][0] = 77
    game.write_progress(record)
    h = game.run(["wait 2700", "dump home", "quit"], "--simulator").dumps["home"]
    check(h["environment"] == "simulator", "environment")
    check(h["globals"]["clearCache"] is True and h["globals"]["unlockAlllevelsForTesting"] is True, "flags")
    check(game.progress()["categories"][0]["scores"][0] == 0, "a fresh record is saved over the old one")
    check(h["gameData"]["isMute"] is True and game.progress()["isMute"] is False, "forced mute, not saved")
    check(obj(h, "mute")["alpha"] == 1 and obj(h, "voice")["alpha"] == 0, "the muted face shows")
    check(any(a["channel"] == 1 for a in audio(h, "pause")), "the music is paused")
    d = game.run(["wait 100", "dump d", "quit"]).dumps["d"]
    check(d["globals"]["clearCache"] is False and d["environment"] == "device", "no flags on a device")


def splash_by_height(exe):
    for screen, file, rotation in [("1136x640", "Default-568h@2x.png", -90), ("1024x768", "Default-Landscape.png", 0),
                                   ("1200x800", "Default-Landscape.png", 0), ("960x640", "Default.png", -90),
                                   ("640x1136", "Default-568h@2x.png", -90)]:
        d = Game(exe).run(["wait 50", "dump d", "quit"], "--screen", screen).dumps["d"]
        img = obj(d, "splash_image")
        check((img["file"], img["rotation"]) == (file, rotation), f"{screen}: {img}")
        check((img["width"], img["height"]) == (640, 360), f"{screen}: covers 640x360: {img}")


def back_key(exe):
    game = Game(exe)
    run = game.run(["wait 100", "key back", "dump asked", "alert 2", "wait 3000", "dump home",
                    "key back up", "dump up_only", "key back", "alert 1", "dump never"])
    a = run.dumps["asked"]["alert"]
    check(a == {"title": "Frothwell", "message": "\nDo you want to exit?\n", "buttons": ["Yes", "No"]}, f"alert {a}")
    check(run.dumps["home"]["scene"] == "home" and run.dumps["home"]["alert"] is None, "No changes nothing")
    check(run.dumps["up_only"]["alert"] is not None, "an up after an earlier press asks again")
    check("never" not in run.dumps, "Yes ends the app")
    # Only a release after a press asks; a lone release is not the back key's.
    run = Game(exe).run(["wait 100", "key back up", "dump d", "quit"])
    check(run.dumps["d"]["alert"] is None, "a release without a press asks nothing")
    es = Game(exe).run(["wait 100", "key back", "dump d", "quit"], "--lang", "es-ES").dumps["d"]["alert"]
    check(es["title"] == "Frothwell" and es["message"] != "\nDo you want to exit?\n" and es["buttons"] != ["Yes", "No"],
          f"the dialog in Spanish {es}")


def suspend(exe):
    run = Game(exe).run(["wait 2700", "dump running", "suspend", "wait 100", "dump away", "resume", "wait 100",
                         "dump d", "quit"])
    d = run.dumps["d"]
    awake = [run.dumps[n]["idleTimer"] for n in ("running", "away", "d")]
    check(awake == [False, True, False], f"the device is kept awake except while suspended: {awake}")
    ends = [x["url"] for x in d["analytics"] if "sc=end" in x["url"]]
    check(len(ends) == 1 and ends[0].endswith("&t=appview&cd=app&sc=end") and "av=" not in ends[0], f"{ends}")
    check(len(d["analytics"]) == 2, "resuming sends nothing")
    check("ENTERING ---------------------------" in d["console"], "console")


def corrupt_file(exe):
    game = Game(exe)
    os.makedirs(game.docs)
    with open(game.progress_path(), "w") as f:
        f.write('{"difficulty": "hard", "categ')
    d = game.run(["wait 100", "dump d", "quit"]).dumps["d"]
    check([c["id"] for c in d["gameData"]["categories"]] == IDS, "a fresh record")
    kept = [n for n in os.listdir(game.docs) if n.startswith("com.brightfen.algebra_gameData.json.")]
    check(any(open(os.path.join(game.docs, n)).read() == '{"difficulty": "hard", "categ' for n in kept),
          f"the bad file is kept aside: {kept}")


def analytics_host(exe):
    game = Game(exe)
    for bad in ["127.0.0.1:9#x", "127.0.0.1:9/%0d%0aX-Injected:%201", "https://127.0.0.1:9", "127.0.0.1:70000"]:
        run = game.run(["wait 3000", "quit"], "--analytics-host", bad, expect_status=2)
        lines = run.stderr.splitlines()
        said = f"algebra-frothwell: --analytics-host takes HOST[:PORT], not '{bad}': "
        check(len(lines) == 1 and lines[0].startswith(said), f"{bad}: one line on stderr: {run.stderr!r}")
        check(run.stdout == "", f"{bad}: the game did not start: {run.stdout[:200]!r}")
    d = game.run(["wait 3000", "dump d", "quit"], "--analytics-host", "127.0.0.1:9").dumps["d"]
    hits = [x["url"] for x in d["analytics"]]
    check(len(hits) == 1 and hits[0].startswith("http://127.0.0.1:9/collect?v=1&"), f"a host with a port: {hits}")


if __name__ == "__main__":
    main([("first launch", first_launch), ("second launch", second_launch), ("simulator", simulator),
          ("splash by pixel height", splash_by_height), ("back key", back_key), ("suspend", suspend),
          ("corrupt progress file", corrupt_file), ("analytics host", analytics_host)])
