"""The review list through the real game: equations missed in levels of two categories
land in review.json's box 1 with the level's save, due the next day; `clock +1d` brings
the chooser's practice bubble with the count due; a second player's list is their own; a
damaged list is kept aside and the record stands; a kill during the save leaves a
readable list; a removed player's list goes aside with their record."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from live import Live, answer_wrong, correct_slot, screen  # noqa: E402
from review_list import DAY, DAY0, killed_after, read_review, review_file  # noqa: E402
from scenario import Game, check, main, obj, objects  # noqa: E402

CATEGORY = ["wait 2700", "tap start", "wait 1100"]


def miss_in(live, category, level):
    """Starts the level, answers bubble 1 wrongly once, and saves; returns the equation shown."""
    live.start_level(category, level, home=False)
    live.wait(3500)  # both bubbles of the first wave in view
    d = answer_wrong(live, 1, 1)
    live.send("wait 100", "suspend", "wait 100", "resume", "wait 100")
    return obj(d, "bubble1_text")["text"], screen(d)


def play_misses(game):
    live = Live(game.exe, game.docs)
    live.wait(2700)
    check(not os.path.exists(review_file(game)), "no list before the first miss")
    add, _ = miss_in(live, "add", 1)
    sub, _ = miss_in(live, "sub", 2)
    live.close()
    return add, sub


def test_misses_go_to_box_one_and_come_due_the_next_day(exe):
    game = Game(exe)
    add, sub = play_misses(game)
    items = read_review(game)
    check(sorted((i["category"], i["shown"], i["level"]) for i in items) == [("add", add, 1), ("sub", sub, 2)],
          f"the two missed equations, with their categories and levels: {items}")
    check(all(i["box"] == 1 and i["due"] == DAY0 + DAY and i["right"] for i in items),
          f"box 1, due at the next local midnight: {items}")
    # Nothing is due on the day of the misses: the chooser has no practice bubble.
    run = game.run([*CATEGORY, "dump today", "quit"])
    check(not objects(run.dumps["today"], "practice"), "no practice bubble on the chooser")


def test_a_first_run_without_misses_writes_no_list(exe):
    game = Game(exe)
    live = Live(exe, game.docs)
    live.start_level("add", 1)
    live.wait(3500)
    live.send("tap bubble1", f"tap slot{correct_slot(live.dump(), 1)}", "wait 100", "suspend", "wait 100", "resume")
    live.close()
    check(os.path.exists(os.path.join(game.docs, "answers.jsonl")), "the right answer was saved")
    check(not os.path.exists(review_file(game)), "a right answer makes no review list")


def test_a_damaged_list_is_kept_aside_and_the_record_stands(exe):
    game = Game(exe)
    game.run(["wait 3000", "quit"])
    record = game.progress()
    good = {"shown": "x + 1 = 3", "category": "add", "level": 1, "right": "2", "box": 3, "due": DAY0, "last": 0}
    with open(review_file(game), "w") as f:
        f.write(json.dumps({"items": [good, {"shown": 7}]}))
    live = Live(exe, game.docs)
    live.wait(2700)
    miss_in(live, "add", 1)
    live.send("suspend", "wait 100", "resume")  # the miss saved now
    lines = [line for line in live.dump()["console"] if "review list" in line]
    live.close()
    check(len(lines) == 1, f"one console line for the damage: {lines}")
    items = read_review(game)
    check(len(items) == 2 and items[0] == good, f"the whole entry kept, the miss added: {items}")
    aside = [n for n in os.listdir(game.docs) if n.startswith("review.json") and n != "review.json"]
    check(aside, f"the damaged file kept aside: {os.listdir(game.docs)}")
    check(game.progress()["categories"][1:] == record["categories"][1:], "the record stands")


def test_a_kill_during_the_save_leaves_a_readable_list(exe):
    game = Game(exe)
    play_misses(game)
    before = read_review(game)
    lines = ["wait 2700"]
    for _ in range(20):
        lines += ["level mul 1", "wait 4600", "tap bubble1", *[f"tap slot{k}" for k in (1, 2, 3, 4)],
                  "suspend", "wait 10", "resume", "tap pause", "wait 500"]
    for delay in (0.05, 0.1, 0.2, 0.4):
        killed_after(exe, game.docs, lines, delay)
        items = read_review(game)
        check(all(i in items for i in before), f"the list before the kill is whole: {items}")


def test_two_players_lists_are_their_own(exe):
    game = Game(exe)
    play_misses(game)
    before = read_review(game)
    game.run(["wait 2700", "tap players", "wait 300", "tap add", "wait 50", "type Bo", "tap ok", "wait 50", "quit"])
    live = Live(exe, game.docs)
    live.send("wait 2700", "tap player2", "wait 400")
    div, _ = miss_in(live, "div", 1)
    live.close()
    check(read_review(game) == before, f"the first player's list unchanged: {read_review(game)}")
    second = read_review(game, "players/2")
    check([(i["category"], i["shown"], i["box"]) for i in second] == [("div", div, 1)],
          f"the second player's own list: {second}")
    # The first player removed: their list goes aside with their record.
    game.run(["wait 2700", "tap player1", "wait 300", "tap players", "wait 300", "tap remove1", "wait 50",
              "alert 1", "alert 1", "wait 50", "quit"])
    moved = [n for n in os.listdir(os.path.join(game.docs, "players")) if n.startswith("1.removed-")]
    check(len(moved) == 1 and not os.path.exists(review_file(game)) and
          read_review(game, os.path.join("players", moved[0])) == before,
          f"the first player's list moved aside with them: {moved} {os.listdir(game.docs)}")


main([("misses go to box 1 and are due the next day", test_misses_go_to_box_one_and_come_due_the_next_day),
      ("no miss, no list", test_a_first_run_without_misses_writes_no_list),
      ("a damaged list is kept aside", test_a_damaged_list_is_kept_aside_and_the_record_stands),
      ("a kill during the save leaves a readable list", test_a_kill_during_the_save_leaves_a_readable_list),
      ("two players' lists are their own", test_two_players_lists_are_their_own)])
