"""The review round through the real game: misses in two levels of two categories come
back the next day from the chooser's practice bubble, mixed across the categories, as
waves that take no life and write no level's record; right answers move items up a box,
a wrong one sends its item back to box 1 and brings it once more at the round's end; the
days follow 1, 2, 4, 8, 16 until the item retires; the summary's buttons; a kill while
the answers are saved leaves a readable list."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from live import Live, answer_wrong, screen, wait_in_view  # noqa: E402
from review_list import DAY, DAY0, killed_after, read_review, review_file  # noqa: E402
from scenario import Game, check, main, obj, objects  # noqa: E402

CHOOSER = ["tap start", "wait 1100"]  # from home


def shown(d, name):
    found = objects(d, name)
    return bool(found) and found[0]["alpha"] > 0 and found[0].get("isVisible", True)


def round_slot(d, bubble):
    """The slot that shows the right answer of bubble 1, 2 or 3 of the round's wave (two
    bubbles of a wave may share it)."""
    right = screen(d)["review"]["wave"][bubble - 1]["right"]
    return next(k for k in range(1, len(screen(d)["slotItems"]) + 1) if obj(d, f"slot{k}_label")["text"] == right)


def wrong_round_slot(d, bubble):
    right = round_slot(d, bubble)
    return next(k for k in range(1, len(screen(d)["slotItems"]) + 1) if k != right)


def practise(live):
    """From home: the chooser, then its practice bubble; returns the chooser's dump."""
    live.send(*CHOOSER)
    d = live.dump()
    live.tap("practice")
    live.wait(300)
    return d


def wave_in_view(live):
    """Waits for the round's next wave to set off and come into view; returns its dump."""
    d = live.dump()
    while not screen(d)["review"]["wave"]:
        live.wait(250)
        d = live.dump()
    n = len(screen(d)["review"]["wave"])
    return wait_in_view(live, [f"bubble{i}" for i in range(1, n + 1)], step=250)


def answer_wave(live, wrong=()):
    """Answers the round's wave in view, the bubbles in `wrong` wrongly first (then right,
    once the right slot has glowed); returns the dump before the answers and the one
    just after the first wrong answer."""
    d = wave_in_view(live)
    after_wrong = None
    for i in range(1, len(screen(d)["review"]["wave"]) + 1):
        live.tap(f"bubble{i}")
        if i in wrong:
            live.tap(f"slot{wrong_round_slot(d, i)}")
            after_wrong = after_wrong or live.dump()
        live.tap(f"slot{round_slot(d, i)}")
    live.wait(600)  # the last pop, then the next wave sets off
    return d, after_wrong


def play_misses(game):
    """Two misses in level 1 of addition and two in level 2 of subtraction."""
    live = Live(game.exe, game.docs)
    live.wait(2700)
    for category, level in (("add", 1), ("sub", 2)):
        live.start_level(category, level, home=False)
        live.wait(3500)  # both bubbles of the first wave in view
        d = answer_wrong(live, 1, 1)
        answer_wrong(live, 2, 1)
        check(screen(d)["mode"] == "level" and screen(d)["reviewLeft"] is None, f"a level: {screen(d)['mode']}")
        live.send("wait 100", "suspend", "wait 100", "resume", "wait 100")
    live.close()
    items = read_review(game)
    check(sorted(i["category"] for i in items) == ["add", "add", "sub", "sub"] and all(i["box"] == 1 for i in items),
          f"four items in box 1: {items}")


def test_a_round_mixes_the_categories_and_walks_the_boxes(exe):
    game = Game(exe)
    play_misses(game)
    record = game.progress()
    live = Live(exe, game.docs)
    live.send("wait 2700", "clock +1d")
    chooser = practise(live)
    check(obj(chooser, "practice_label")["text"] == "4", "the chooser shows the four items due")
    live.wait(1500)
    d = live.dump()
    s = screen(d)
    check(d["scene"] == "game" and s["mode"] == "review" and s["reviewLeft"] == 4, f"a round of four: {s}")
    check(s["lives"] == 5 and not any(shown(d, f"heart{k}") for k in range(1, 6)), "no hearts in a round")

    # The round pauses as a level does, and goes on.
    first = wave_in_view(live)
    live.tap("pause")
    live.wait(1200)
    paused = live.dump()
    check(screen(paused)["popup"] == "pause" and screen(paused)["paused"], "the pause popup")
    live.tap("popup_left")
    live.wait(300)

    order = []
    d, after_wrong = answer_wave(live, wrong=(2,))
    check(d["screen"]["review"]["wave"] == first["screen"]["review"]["wave"], f"the same wave after the pause: {first['screen']['review']} {d['screen']['review']}")
    glow = f"slot{round_slot(d, 2)}_right"
    check(shown(after_wrong, glow) and screen(after_wrong)["lives"] == 5,
          f"a wrong answer: the right slot glows, no life lost: {obj(after_wrong, glow)}")
    check(screen(after_wrong)["reviewLeft"] == 3, f"the wrong one is still to come: {screen(after_wrong)['reviewLeft']}")
    order += d["screen"]["review"]["wave"]
    missed = d["screen"]["review"]["wave"][1]
    d, _ = answer_wave(live)
    order += d["screen"]["review"]["wave"]
    cats = [w["category"] for w in order]
    check(sorted(cats) == ["add", "add", "sub", "sub"] and all(a != b for a, b in zip(cats, cats[1:])),
          f"the round mixes the categories: {cats}")
    d, _ = answer_wave(live)
    wave = d["screen"]["review"]["wave"]
    check([(w["shown"], w["retry"]) for w in wave] == [(missed["shown"], True)] and screen(d)["reviewLeft"] == 1,
          f"the wrong one once more at the end: {wave}")
    live.wait(1500)
    d = live.dump()
    check(screen(d)["popup"] == "review_summary" and shown(d, "review_summary"), f"the summary: {screen(d)['popup']}")
    texts = {n: obj(d, n)["text"] for n in ("review_learned", "review_again", "review_next")}
    check(texts == {"review_learned": "3 learned", "review_again": "1 to practise again",
                    "review_next": "Next practice: tomorrow"}, f"the summary's texts: {texts}")
    check(shown(d, "home") and not shown(d, "again"), "nothing is due: no again")
    items = {i["shown"]: i for i in read_review(game)}
    for w in order:
        i = items[w["shown"]]
        box, due = (1, DAY0 + 2 * DAY) if w["shown"] == missed["shown"] else (2, DAY0 + 3 * DAY)
        check((i["box"], i["due"]) == (box, due), f"{w['shown']}: box {box} due {due}: {i}")
    live.tap("home")
    live.wait(600)
    d = live.dump()
    live.close()
    check(d["scene"] == "home", f"home: {d['scene']}")
    after = game.progress()
    check(after["categories"] == record["categories"], "no level's score, unlock or items changed")


def test_due_days_follow_one_two_four_eight_sixteen_until_it_retires(exe):
    game = Game(exe)
    live = Live(exe, game.docs)
    live.wait(2700)
    live.start_level("mul", 4, home=False)
    live.wait(3500)
    d = answer_wrong(live, 1, 1)
    item = obj(d, "bubble1_text")["text"]
    live.send("tap pause", "wait 1200", "tap popup_right", "wait 1000", "tap back", "wait 1200", "tap back", "wait 1000")
    day = 0
    for box, days in enumerate((1, 2, 4, 8, 16), start=1):
        if days > 1:
            live.send(f"clock +{days - 1}d")
            live.send(*CHOOSER)
            d = live.dump()
            check(not objects(d, "practice"), f"box {box}: not due after {days - 1} days")
            live.send("tap back", "wait 600")
        live.send("clock +1d")
        day += days
        practise(live)
        live.wait(1500)
        check(screen(live.dump())["reviewLeft"] == 1, f"box {box}: due on day {day}")
        d, _ = answer_wave(live)
        check([w["shown"] for w in d["screen"]["review"]["wave"]] == [item], "the one item, on a wave of its own")
        live.wait(1500)
        d = live.dump()  # the game has taken every line sent: the answer is saved
        i = read_review(game)[0]
        if box < 5:
            check(i["box"] == box + 1 and i["due"] == DAY0 + (day + (1, 2, 4, 8, 16)[box]) * DAY,
                  f"box {box + 1}, due {(1, 2, 4, 8, 16)[box]} days on: {i}")
        else:
            check(i.get("retired", 0) > 0, f"retired from box 5: {i}")
        nxt = obj(d, "review_next")["text"]
        check(nxt == ("Nothing left to practise!" if box == 5 else f"Next practice in {(1, 2, 4, 8, 16)[box]} days"),
              f"the next review's day: {nxt}")
        live.tap("home")
        live.wait(600)
    live.send("clock +20d", *CHOOSER)
    d = live.dump()
    live.close()
    check(not objects(d, "practice"), "a retired item is never due again")


def fixture(count):
    """`count` items of level 1 due on the headless calendar's first day."""
    return {"items": [{"shown": f"x + {k} = {2 * k}", "category": "add" if k % 2 else "sub", "level": 1,
                       "right": str(k), "box": 1, "due": DAY0, "last": DAY0 - DAY} for k in range(1, count + 1)]}


def test_the_summary_offers_another_round_while_something_is_due(exe):
    game = Game(exe)
    os.makedirs(game.docs)
    with open(review_file(game), "w") as f:
        json.dump(fixture(13), f)
    live = Live(exe, game.docs)
    live.wait(2700)
    chooser = practise(live)
    check(obj(chooser, "practice_label")["text"] == "13", "thirteen due")
    live.wait(1500)
    check(screen(live.dump())["reviewLeft"] == 12, "a round takes twelve")
    for _ in range(6):
        answer_wave(live)
    live.wait(1500)
    d = live.dump()
    check(obj(d, "review_learned")["text"] == "12 learned" and obj(d, "review_again")["text"] == "" and
          obj(d, "review_next")["text"] == "Next practice: today", f"twelve learned, one still due today: {[obj(d, n)['text'] for n in ('review_learned', 'review_again', 'review_next')]}")
    check(shown(d, "again"), "again, while one is due")
    live.tap("again")
    live.wait(1500)
    d = live.dump()
    check(d["scene"] == "game" and screen(d)["mode"] == "review" and screen(d)["reviewLeft"] == 1,
          f"a new round of the one left: {screen(d).get('reviewLeft')}")
    # Left like a level: the pause popup's quit goes back to the chooser, the item still due.
    live.send("tap pause", "wait 1200", "tap popup_right", "wait 1000")
    d = live.dump()
    live.close()
    check(d["scene"] == "category" and obj(d, "practice_label")["text"] == "1", f"back on the chooser: {d['scene']}")
    check(sum(1 for i in read_review(game) if i["box"] == 2) == 12, "the twelve answered are in box 2")


def test_a_kill_while_answers_are_saved_leaves_a_readable_list(exe):
    game = Game(exe)
    os.makedirs(game.docs)
    with open(review_file(game), "w") as f:
        json.dump(fixture(12), f)
    names = sorted(i["shown"] for i in fixture(12)["items"])
    lines = ["wait 2700", "clock +1d", *CHOOSER, "tap practice", "wait 5000"]
    for _ in range(60):
        lines += ["tap bubble1", "tap slot1", "tap slot2", "tap bubble2", "tap slot2", "tap slot1", "wait 300"]
    for delay in (0.1, 0.2, 0.3, 0.5):
        killed_after(exe, game.docs, lines, delay)
        items = read_review(game)
        check(sorted(i["shown"] for i in items) == names, f"every item of the list is there: {items}")


main([("a round mixes the categories and walks the boxes", test_a_round_mixes_the_categories_and_walks_the_boxes),
      ("due days follow 1, 2, 4, 8, 16 until the item retires",
       test_due_days_follow_one_two_four_eight_sixteen_until_it_retires),
      ("the summary offers another round while something is due",
       test_the_summary_offers_another_round_while_something_is_due),
      ("a kill while answers are saved leaves a readable list", test_a_kill_while_answers_are_saved_leaves_a_readable_list)])
