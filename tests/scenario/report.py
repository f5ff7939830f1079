"""The answer history and the progress report through the real game: answers given in play
land in answers.jsonl with the level's save; the report shows the figures of a history of
known answers (damaged lines among them); its export reads back with Python's csv module
and opens in headless Chromium; the review list's state after misses in play (items per box,
due today, mastered this month, as the device's clock moves on); --players-report writes
the classroom files."""
import csv
import datetime
import json
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from live import Live, screen  # noqa: E402
from scenario import Game, check, main, obj, objects  # noqa: E402

os.environ["TZ"] = "UTC"  # the game's days are local ones: the checks count in UTC
DAY0 = 1767225600000       # the headless calendar's start, 2026-01-01 00:00:00 UTC
MIN = 60000
DAY = 24 * 60 * MIN


def line(n, time, shown, result, right="5", category="add", ms=3000):
    chosen = "" if result == "escaped" else right if result == "right" else "7"
    return json.dumps({"n": n, "time": time, "category": category, "level": 1, "shown": shown, "chosen": chosen,
                       "right": right, "result": result, "ms": ms}, ensure_ascii=False) + "\n"


def fresh_record(game):
    game.run(["wait 3000", "quit"])
    return game.progress()


def answers_file(game, folder=""):
    return os.path.join(game.docs, folder, "answers.jsonl")


def test_answers_given_in_play_are_appended_with_the_save(exe):
    game = Game(exe)
    live = Live(exe, game.docs)
    live.start_level("add", 1)
    live.wait(3500)  # both bubbles of the first wave in view
    d = live.dump()
    s = screen(d)
    items, slots = s["waveItems"], s["slotItems"]
    right = next(k for k, v in slots.items() if v == items[0])
    wrong = next(k for k, v in slots.items() if v != items[1])
    shown = [obj(d, f"bubble{i}_text")["text"] for i in (1, 2)]
    live.send("tap bubble1", f"tap slot{right}", "wait 100", "tap bubble2", f"tap slot{wrong}", "wait 100")
    check(not os.path.exists(answers_file(game)), "no line is written before the level's next save")
    live.send("suspend", "wait 100")
    live.dump()  # the commands before it are done
    check(os.path.exists(answers_file(game)), "a suspension writes the answers given so far")
    live.send("resume", "wait 100", "tap pause", "wait 600")
    live.close()
    with open(answers_file(game), encoding="utf-8") as f:
        lines = [json.loads(x) for x in f.read().splitlines()]
    check([x["result"] for x in lines] == ["right", "wrong"], f"a right and a wrong answer: {lines}")
    check([x["shown"] for x in lines] == shown, f"the equations as shown: {lines}")
    check([x["n"] for x in lines] == [1, 2] and all(x["category"] == "add" and x["level"] == 1 for x in lines),
          f"numbered, with category and level: {lines}")
    check(lines[0]["chosen"] == lines[0]["right"] and lines[1]["chosen"] != lines[1]["right"], f"{lines}")
    check(all(0 < x["ms"] < 13000 and x["time"] >= DAY0 for x in lines), f"times: {lines}")
    record = game.progress()
    check(not any(k in record for k in ("answers", "history")), "the record holds nothing of the history")


def known_history(game, day0=DAY0):
    """Six addition answers a minute apart across midnight, 3 right; five misses of one
    equation; damaged lines in between (cut, wrong types, huge); one line with a comma and
    quotes for the CSV."""
    text = ""
    n = 0
    for i in range(6):  # 23:56 .. 00:01 the day before the game's day
        n += 1
        text += line(n, day0 - MIN * 24 * 60 - 4 * MIN + i * MIN, "x + 4 = 9", "right" if i % 2 else "wrong")
    text += line(99, day0, "cut", "right")[:40] + "\n"
    text += '{"n":"8","time":1,"category":"add","level":1,"shown":"a","chosen":"","right":"1","result":"right","ms":0}\n'
    text += '{"n":9,"shown":"' + "x" * 200000 + '"}\n'
    for i in range(5):
        n += 1
        text += line(n, day0 - 3 * 60 * MIN + i * 20000, 'x, "y" + 2 = 7', "escaped" if i == 4 else "wrong")
    n += 1
    text += line(n, day0 - 3 * 60 * MIN + 200000, "9 - x = 4", "right", category="sub")
    os.makedirs(game.docs, exist_ok=True)
    with open(answers_file(game), "w", encoding="utf-8") as f:
        f.write(text)
    return n


def test_the_report_shows_the_figures_of_a_known_history(exe):
    game = Game(exe)
    record = fresh_record(game)
    record["categories"][0]["scores"][0] = 1900  # addition: level 1 won with three stars
    game.write_progress(record)
    known_history(game)
    run = game.run(["wait 3000", "tap stat", "wait 800", "dump stat", "tap report", "wait 600", "dump report",
                    "screenshot report.png", "tap export", "wait 100", "dump exported", "tap back", "wait 600",
                    "dump back"])
    check(obj(run.dumps["stat"], "report_label")["text"] == "Report", "the statistics carry the report button")
    d = run.dumps["report"]
    check(d["scene"] == "report", f"the report opens: {d['scene']}")
    s = d["screen"]
    add = s["categories"][0]
    check((add["won"], add["stars"], add["right"], add["answers"]) == (1, 3, 3, 11), f"addition's figures: {add}")
    check(obj(d, "category1_won")["text"] == "1/10", "levels won shown as W/10")
    check(obj(d, "category1_accuracy")["text"] == "27 %", f"3 right of 11: {obj(d, 'category1_accuracy')['text']}")
    check(obj(d, "category2_accuracy")["text"] == "100 %", "subtraction: 1 of 1")
    check(obj(d, "category3_accuracy")["text"] == "-", "no answers: no figure")
    # Minutes: the play from 23:56 to 00:01 is split at midnight; the evening block counts
    # its first answer's own 3 s, then the gaps of at most two minutes between answers.
    chart = {c["day"]: c["playedMs"] for c in s["chart"]}
    check(chart["2026-01-01"] == 0, f"the game's day: {chart['2026-01-01']}")
    check(chart["2025-12-31"] == MIN + 3000 + 4 * 20000 + 120000, f"the day before: {chart['2025-12-31']}")
    check(chart["2025-12-30"] == 3000 + 4 * MIN, f"the day before that, up to midnight: {chart['2025-12-30']}")
    check(len(s["chart"]) == 14 and obj(d, "chart"), "fourteen days charted")
    check(s["missed"][0] == {"category": "add", "shown": 'x, "y" + 2 = 7', "count": 5, "right": "5"},
          f"the most missed first: {s['missed'][0]}")
    check(s["missed"][1]["shown"] == "x + 4 = 9" and s["missed"][1]["count"] == 3, f"{s['missed']}")
    check(obj(d, "missed1")["text"] == 'x, "y" + 2 = 7', "missed1 shows the equation")
    check(s["damagedLines"] == 3, f"three damaged lines skipped: {s['damagedLines']}")
    check(any("3 damaged lines skipped" in c for c in d["console"]), "the console says so")
    check(run.dumps["back"]["scene"] == "stat", "back returns to the statistics")

    e = run.dumps["exported"]
    page, table = e["screen"]["exported"]
    check(page == "report-Player-2026-01-01.html" and table == "answers-Player-2026-01-01.csv", f"{page} {table}")
    check(e["downloads"] == [page, table], f"both offered as downloads: {e['downloads']}")
    check(any(f"report: wrote {page} and {table}" in c for c in e["console"]), "a console line names the files")
    with open(os.path.join(game.docs, table), newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    check(rows[0] == ["time", "category", "level", "shown", "chosen", "right_answer", "result", "ms"], f"{rows[0]}")
    check(len(rows) == 1 + 12, f"a row per whole answer: {len(rows)}")
    check(rows[7][3] == 'x, "y" + 2 = 7' and rows[11][6] == "escaped", f"quoted fields read back: {rows[7]}")
    check(rows[1][0] == "2025-12-30 23:56:00", f"local time: {rows[1][0]}")
    check_html_in_chromium(os.path.join(game.docs, page), run.folder)


def check_html_in_chromium(page, folder):
    with open(page, encoding="utf-8") as f:
        html = f.read()
    check("<svg" in html and "<script" not in html and "http" not in html.replace("http://www.w3.org/2000/svg", ""),
          "a self-contained page with an inline chart")
    browser = shutil.which("chromium")
    check(browser is not None, "chromium is installed (tools/setup.sh --test)")
    shot = os.path.join(folder, "report-page.png")
    flags = ["--headless", "--no-sandbox", "--disable-gpu", "--allow-file-access-from-files"]
    dom = subprocess.run([browser, *flags, "--dump-dom", "file://" + page], capture_output=True, text=True, timeout=60)
    check("x, &quot;y&quot; + 2 = 7" in dom.stdout or 'x, "y" + 2 = 7' in dom.stdout, "the page's DOM holds the misses")
    check(dom.stdout.count("<rect") == 14, f"fourteen bars in the chart: {dom.stdout.count('<rect')}")
    subprocess.run([browser, *flags, "--window-size=900,1100", f"--screenshot={shot}", "file://" + page],
                   capture_output=True, timeout=60)
    check(os.path.exists(shot) and os.path.getsize(shot) > 5000, "Chromium draws the page")
    keep = os.environ.get("FROTHWELL_KEEP_REPORT_SHOT")
    if keep:
        shutil.copy(shot, keep)


def overlap(a, b):
    return abs(a["x"] - b["x"]) * 2 < a["width"] + b["width"] and abs(a["y"] - b["y"]) * 2 < a["height"] + b["height"]


def review_item(shown, box, due, retired=0, category="add"):
    item = {"shown": shown, "category": category, "level": 1, "right": "5", "box": box, "due": due, "last": 0}
    return {**item, "retired": retired} if retired else item


REPORT = ["tap stat", "wait 800", "tap report", "wait 600"]


def test_the_report_shows_the_review_list_after_misses(exe):
    game = Game(exe)
    fresh_record(game)
    run = game.run(["wait 3000", *REPORT, "dump none", "screenshot none.png", "tap export", "wait 100", "quit"])
    d = run.dumps["none"]
    check(d["screen"]["review"] == {"listed": False, "boxes": [0] * 5, "dueToday": 0, "masteredThisMonth": 0},
          f"no list yet: {d['screen']['review']}")
    check(obj(d, "review_none")["text"] == "Nothing to review yet" and not objects(d, "review_box1"),
          "a calm line in place of the boxes")
    check(not os.path.exists(os.path.join(game.docs, "review.json")), "the report and its export write no list")
    with open(os.path.join(game.docs, "report-Player-2026-01-01.html"), encoding="utf-8") as f:
        check("<p>Nothing to review yet</p>" in f.read(), "the page says so too")

    # Beside the list's own: one item mastered this month, one in December, one in box 3 (in
    # y, so that no miss in play can be one of them).
    seeded = [review_item("y + 1 = 6", 5, 0, retired=DAY0 + 1000), review_item("y + 2 = 7", 5, 0, retired=DAY0 - 1),
              review_item("y + 3 = 8", 3, DAY0 + 4 * DAY)]
    with open(os.path.join(game.docs, "review.json"), "w") as f:
        json.dump({"items": seeded}, f)
    # Bubbles left to escape in two levels of two categories are misses; the pause saves them.
    game.run(["wait 3000", "level add 1", "wait 16000", "tap pause", "wait 600", "level sub 2", "wait 16000",
              "tap pause", "wait 600", "quit"])
    with open(os.path.join(game.docs, "review.json"), encoding="utf-8") as f:
        missed = [i for i in json.load(f)["items"] if i not in seeded]
    check({i["category"] for i in missed} == {"add", "sub"} and all(i["box"] == 1 for i in missed),
          f"misses of both levels in box 1: {missed}")
    n = len(missed)
    run = game.run(["wait 3000", *REPORT, "dump today", "tap back", "wait 600", "tap back", "wait 800",
                    "clock +1d", *REPORT, "dump tomorrow", "screenshot review.png", "tap export", "wait 100",
                    "tap back", "wait 600", "tap back", "wait 800", "clock +31d", *REPORT, "dump february", "quit"])
    figures = {k: run.dumps[k]["screen"]["review"] for k in ("today", "tomorrow", "february")}
    boxes = [n, 0, 1, 0, 0]
    check(figures["today"] == {"listed": True, "boxes": boxes, "dueToday": 0, "masteredThisMonth": 1},
          f"the day of the misses: nothing due yet: {figures['today']}")
    check(figures["tomorrow"] == {"listed": True, "boxes": boxes, "dueToday": n, "masteredThisMonth": 1},
          f"the next day the misses are due: {figures['tomorrow']}")
    check(figures["february"] == {"listed": True, "boxes": boxes, "dueToday": n + 1, "masteredThisMonth": 0},
          f"a month on: everything due, nothing mastered in February: {figures['february']}")
    d = run.dumps["tomorrow"]
    shown = [obj(d, f"review_box{b}")["text"] for b in range(1, 6)]
    check(shown == [str(x) for x in boxes], f"the boxes show their items: {shown}")
    check((obj(d, "review_due")["text"], obj(d, "review_mastered")["text"]) == (str(n), "1"),
          "due today and mastered this month shown")
    check(obj(d, "review_due_label")["text"] == "Due today" and not objects(d, "review_none"), "labelled")
    with open(os.path.join(game.docs, "report-Player-2026-01-02.html"), encoding="utf-8") as f:
        page = f.read()
    row = "".join(f'<td class="n">{x}</td>' for x in [*boxes, n, 1])
    check("<th>Box 1</th>" in page and "<th>Due today</th>" in page and row in page,
          f"the page holds the review's table: {page[page.find('Review boxes'):][:600]}")



def test_the_review_part_keeps_apart_in_large_text(exe):
    """In the long words of German, Russian and Turkish, with ten misses listed: each text of
    the review part is drawn 1.3 times as large in large text or stands on its plate, and
    none of them meets another text of the report."""
    items = [review_item(f"y + {k} = 9", 1 + k % 5, DAY0) for k in range(7)] + [review_item("y = 1", 5, 0, DAY0)]
    for lang in ("de", "ru", "tr"):
        dumps = {}
        for text in ("normal", "large"):
            game = Game(exe)
            record = fresh_record(game)
            record["comfort"] = {"text": text}
            game.write_progress(record)
            with open(answers_file(game), "w", encoding="utf-8") as f:
                f.writelines(line(k + 1, DAY0 - MIN + k * 1000, f"x + {k + 10} = {k + 20}", "wrong") for k in range(10))
            with open(os.path.join(game.docs, "review.json"), "w") as f:
                json.dump({"items": items}, f)
            dumps[text] = game.run(["wait 3000", *REPORT, "dump report", "quit"], "--lang", lang).dumps["report"]
        normal = {o["name"]: o for o in dumps["normal"]["objects"]}
        large = dumps["large"]
        texts = [o for o in large["objects"] if "drawnSize" in o and o["visible"] and o["text"].strip()]
        review = [o for o in texts if o["name"].startswith("review_")]
        check(len(review) == 1 + 5 + 4, f"{lang}: the review's texts: {[o['name'] for o in review]}")
        for o in review:
            plate = [p for p in large["objects"] if p["name"] == o["name"] + "_plate" and p["visible"]]
            check(o["drawnSize"] >= 1.3 * normal[o["name"]]["drawnSize"] - 0.05 or plate,
                  f"{lang}: {o['name']} {o['text']!r} {normal[o['name']]['drawnSize']} -> {o['drawnSize']}")
            for p in texts:
                check(p is o or not overlap(o, p), f"{lang}: {o['name']} {o['text']!r} meets {p['name']} {p['text']!r}")


def test_players_report_writes_a_csv_of_all_players_and_their_pages(exe):
    game = Game(exe)
    record = fresh_record(game)
    today = int(time.time()) // 86400 * 86400 * 1000  # it reads the real calendar: today's midnight
    known_history(game, today)
    names = {1: "Ana, \"the elder\"", 2: "Ben", 3: ""}
    for pid in (2, 3):
        folder = os.path.join(game.docs, "players", str(pid))
        os.makedirs(folder)
        with open(os.path.join(folder, "com.brightfen.algebra_gameData.json"), "w") as f:
            json.dump(record, f)
        with open(os.path.join(folder, "answers.jsonl"), "w") as f:
            f.write(line(1, today - 60 * MIN, "x + 1 = 2", "right", right="1"))
    with open(os.path.join(game.docs, "players", "2", "review.json"), "w") as f:
        json.dump({"items": [review_item("x + 1 = 2", 1, today), review_item("x + 2 = 3", 2, today + 2 * DAY),
                             review_item("x - 1 = 2", 5, 0, retired=today, category="sub")]}, f)
    with open(os.path.join(game.docs, "players.json"), "w") as f:
        json.dump([{"id": i, "name": n, "avatar": "fox", "created": 0} for i, n in names.items()], f)
    out = os.path.join(game.work, "class")
    p = subprocess.run([exe, "--documents", game.docs, "--players-report", out, "--lang", "en-US"],
                       capture_output=True, text=True, timeout=60)
    check(p.returncode == 0, f"exit {p.returncode}: {p.stderr}")
    files = sorted(os.listdir(out))
    tables = [x for x in files if x.endswith(".csv")]
    pages = [x for x in files if x.endswith(".html")]
    check(len(tables) == 1 and len(pages) == 3, f"one table and three pages: {files}")
    check(all(x in p.stdout for x in files), f"standard output names the files: {p.stdout}")
    with open(os.path.join(out, tables[0]), newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    players = [r["player"] for r in rows]
    check(players == [names[1]] * 6 + ["Ben"] * 6 + ["Player 3"] * 6, f"a row per player and category: {players}")
    ana_add = rows[0]
    check((ana_add["category"], ana_add["accuracy_percent"], ana_add["answers_30_days"]) == ("Addition", "27", "11"),
          f"{ana_add}")
    review = ["review_box_1", "review_box_2", "review_box_3", "review_box_4", "review_box_5", "review_due_today",
              "review_retired_this_month"]
    check(list(rows[0].keys())[-7:] == review, f"the review's columns come last: {list(rows[0].keys())}")
    check([[r[k] for k in review] for r in rows[6:8]] == [["1", "1", "0", "0", "0", "1", "0"], ["0"] * 6 + ["1"]],
          f"Ben's review, per category: {rows[6:8]}")
    check(all(r[k] == "0" for r in rows[:6] + rows[12:] for k in review), "the others have no review list")
    ben_last = datetime.datetime.fromtimestamp(today / 1000 - 3600, datetime.timezone.utc).strftime("%Y-%m-%d %H:%M:%S")
    check(rows[6]["accuracy_percent"] == "100" and rows[6]["last_played"] == ben_last, f"{rows[6]}")
    bad = subprocess.run([exe, "--documents", os.path.join(game.work, "nowhere"), "--players-report", out],
                         capture_output=True, text=True, timeout=60)
    check(bad.returncode == 2 and len(bad.stderr.strip().splitlines()) == 1, f"a bad folder: {bad.returncode} {bad.stderr}")
    empty = os.path.join(game.work, "empty")
    os.makedirs(empty)
    bad = subprocess.run([exe, "--documents", empty, "--players-report", out], capture_output=True, text=True, timeout=60)
    check(bad.returncode == 2 and "no player" in bad.stderr, f"a folder without records: {bad.stderr}")


if __name__ == "__main__":
    main([
        ("answers given in play are appended with the save", test_answers_given_in_play_are_appended_with_the_save),
        ("the report shows the figures of a known history", test_the_report_shows_the_figures_of_a_known_history),
        ("the report shows the review list after misses", test_the_report_shows_the_review_list_after_misses),
        ("the review part keeps apart in large text", test_the_review_part_keeps_apart_in_large_text),
        ("--players-report writes the classroom files", test_players_report_writes_a_csv_of_all_players_and_their_pages),
    ])
