"""Hostile documents folders (and one hostile category list) run through the real game,
headless. Each row: the game starts and reaches the home screen, one console line says
what was wrong, the player's progress is kept (or the old file is left as it was), and
nothing grows: no file in the folder swells and the process stays small.

Rows that need root (a tmpfs) say so and are skipped without it; as root, the permission
row runs the game as nobody, since root may read any file."""
import atexit
import json
import os
import re
import resource
import shutil
import stat
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from scenario import Failure, Game, check, main  # noqa: E402

HOME = "wait 2700"  # the splash, the hand-over and the home screen's fade-in
PROGRESS = "com.brightfen.algebra_gameData.json"
ROOT = os.geteuid() == 0
NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
RES = os.path.join(os.path.dirname(__file__), "..", "..", "res")
MAX_RSS_KB = 400 * 1024  # far above a normal run, far below reading /dev/zero


def disk_use(folder):
    """Bytes of disk the folder's entries take (links not followed, holes not counted)."""
    total = 0
    for base, dirs, names in os.walk(folder):
        for n in dirs + names:
            total += os.lstat(os.path.join(base, n)).st_blocks * 512
    return total


def good_record(difficulty="hard"):
    levels = [True, True] + [False] * 8
    return {"difficulty": difficulty, "isMute": False, "selectedLanguage": "1",
            "categories": [{"name": "Addition", "id": "add", "levels": levels, "scores": [40] + [0] * 9}]}


def write(path, text, mode="w"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode) as f:
        f.write(text)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def mount_tmpfs(path, size):
    os.makedirs(path, exist_ok=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", path], check=True)
    atexit.register(subprocess.run, ["umount", "-l", path])


def fill(folder):
    """Writes a filler file until the file system is full."""
    fd = os.open(os.path.join(folder, "filler"), os.O_WRONLY | os.O_CREAT)
    try:
        while os.write(fd, b"\0" * 4096) > 0:
            pass
    except OSError:
        pass
    finally:
        os.close(fd)


class Row:
    """One hostile folder. `make(game, aux)` sets it up, `after(game, aux, run)` checks what
    is left; `why` must stand in exactly `lines` console lines (a pattern)."""

    def __init__(self, name, make, why, after=None, save=False, root=False, lines=1, resources=None,
                 wrapper=()):
        self.name, self.make, self.why, self.after = name, make, why, after
        self.save, self.root, self.lines, self.resources, self.wrapper = save, root, lines, resources, wrapper


def one_start(exe, row):
    if row.root and not ROOT:
        print(f"{row.name}: skipped: needs root to mount a small tmpfs")
        return
    game = Game(exe)
    aux = os.path.join(game.work, "aux")
    os.makedirs(aux)
    row.make(game, aux)
    before = disk_use(game.docs) if os.path.isdir(game.docs) else 0
    lines = [HOME] + (["tap sound", "wait 100"] if row.save else []) + ["dump d", "quit"]
    args = ["--resources", row.resources(game)] if row.resources else []
    run = game.run(lines, *args, wrapper=row.wrapper, timeout=60)
    check("d" in run.dumps, f"{row.name}: the game reached its dump")
    d = run.dumps["d"]
    check(d["scene"] == "home", f"{row.name}: on the home screen, not {d['scene']}")
    said = [line for line in d["console"] if re.search(row.why, line)]
    check(len(said) == row.lines, f"{row.name}: {row.lines} line(s) matching {row.why!r}, got {said}"
          f"\nconsole: {d['console']}")
    grown = disk_use(game.docs) - before
    check(grown < 256 * 1024, f"{row.name}: the documents folder grew by {grown} bytes")
    rss = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    check(rss < MAX_RSS_KB, f"{row.name}: a run reached {rss} KiB resident")
    if row.after:
        row.after(game, aux, run)


def saved_fresh(game, aux, run):
    """A fresh record was saved and the next start takes it without a complaint."""
    check(game.progress()["difficulty"] == "easy" and len(game.progress()["categories"]) == 6, "a fresh record saved")
    again = game.run([HOME, "dump d", "quit"]).dumps["d"]
    bad = [line for line in again["console"] if "WARNING" in line and ("progress" in line or "level.json" in line
                                                                        or "scoreTable" in line)]
    check(not bad, f"the next start is clean: {bad}")


def aside_is(kind):
    def after(game, aux, run):
        aside = game.progress_path() + ".corrupt-1"
        check(os.path.lexists(aside) and kind(os.lstat(aside).st_mode), f"what stood there is kept as {aside}")
        saved_fresh(game, aux, run)
    return after


def legacy(name, text):
    return lambda game, aux: write(os.path.join(game.docs, name), text)


def progress_link(target):
    def make(game, aux):
        os.makedirs(game.docs)
        os.symlink(target, game.progress_path())
    return make


def progress_fifo(game, aux):
    os.makedirs(game.docs)
    os.mkfifo(game.progress_path())


def progress_folder(game, aux):
    os.makedirs(game.progress_path())
    write(os.path.join(game.progress_path(), "inside"), "x")


def sparse_progress(game, aux):
    os.makedirs(game.docs)
    with open(game.progress_path(), "wb") as f:
        f.truncate(100 * 1000 * 1000)


def outside_link(game, aux):
    write(os.path.join(aux, "outside.txt"), "somebody else's file\n")
    progress_link(os.path.join(aux, "outside.txt"))(game, aux)


def outside_untouched(game, aux, run):
    check(read(os.path.join(aux, "outside.txt")) == b"somebody else's file\n", "the link's target is untouched")
    check(os.path.islink(game.progress_path() + ".corrupt-1"), "the link is kept aside")
    saved_fresh(game, aux, run)


def device_id(content=None, link=None):
    def make(game, aux):
        os.makedirs(game.docs)
        path = os.path.join(game.docs, ".device_id")
        if link:
            os.symlink(link, path)
        else:
            write(path, content)
    return make


def id_replaced(game, aux, run):
    path = os.path.join(game.docs, ".device_id")
    check(not os.path.islink(path) and re.fullmatch(rb"[0-9a-f]{32}", read(path)), "a new identifier")
    again = game.run([HOME, "dump d", "quit"]).dumps["d"]
    check(not [line for line in again["console"] if ".device_id" in line], "replaced once: kept from then on")


def unreadable_progress(game, aux):
    os.umask(0)  # the run folders must be writable by the other user
    write(game.progress_path(), json.dumps(good_record()))
    if ROOT:  # root reads any file: the game runs as nobody, who owns the file
        os.chmod(game.work, 0o777)
        os.chmod(game.docs, 0o777)
        os.chown(game.progress_path(), 65534, 65534)
    os.chmod(game.progress_path(), 0)


def untouched(record):
    def after(game, aux, run):
        if not ROOT:  # give back what the row took away, so it can be read and removed
            os.chmod(game.docs, 0o755)
            os.chmod(game.progress_path(), 0o600)
        check(json.loads(read(game.progress_path())) == record, "the progress file is as it was")
        check(not os.path.exists(game.progress_path() + ".corrupt-1"), "and not moved aside")
    return after


def with_good_progress(extra):
    def make(game, aux):
        write(game.progress_path(), json.dumps(good_record()))
        extra(game, aux)
    return make


def stray_tmp(game, aux):
    os.makedirs(game.progress_path() + ".tmp")
    write(game.progress_path() + ".tmp/left", "x")


def stray_bak(game, aux):
    os.makedirs(game.progress_path() + ".bak")


def saved_through(game, aux, run):
    check(game.progress()["isMute"] is True and game.progress()["difficulty"] == "hard", "the save went through")
    check(os.path.isfile(game.progress_path() + ".bak"), "the backup slot holds the previous file")


def read_only(game, aux):
    if ROOT:
        mount_tmpfs(game.docs, "1m")
    write(game.progress_path(), json.dumps(good_record()))
    write(os.path.join(game.docs, ".device_id"), "0123456789abcdef0123456789abcdef")
    if ROOT:
        subprocess.run(["mount", "-o", "remount,ro", game.docs], check=True)
    else:
        os.chmod(game.docs, 0o555)


def full_disk(device_id_there):
    def make(game, aux):
        mount_tmpfs(game.docs, "256k")
        write(game.progress_path(), json.dumps(good_record()))
        if device_id_there:
            write(os.path.join(game.docs, ".device_id"), "0123456789abcdef0123456789abcdef")
        fill(game.docs)
    return make


def no_empty_id(game, aux, run):
    untouched(good_record())(game, aux, run)
    path = os.path.join(game.docs, ".device_id")
    check(not os.path.exists(path), f"no empty identifier left behind ({path})")


def deep_category_list(game):
    res = os.path.join(game.work, "res")
    shutil.copytree(RES, res, symlinks=True)
    depth = 31000
    write(os.path.join(res, "res_algebra", "Categories_algebra.xml"),
          '<?xml version="1.0"?>\n<categories tolanguage="x">' + "<c>" * depth + "</c>" * depth + "</categories>")
    return res


def no_categories(game, aux, run):
    check(game.progress()["categories"] == [], "the game runs without categories")


ROWS = [
    Row("level.json nested 50,000 deep", legacy("level.json", "[" * 50000 + "]" * 50000), "nested more than 64",
        saved_fresh),
    Row("level.json nested 102 deep", legacy("level.json", "[[" + "[" * 100 + "]" * 100 + "]]"),
        "nested more than 64", saved_fresh),
    Row("scoreTable.json with a 5 MiB string", legacy("scoreTable.json", '[["' + "x" * (5 << 20) + '"]]'),
        "larger than 4 MiB", saved_fresh),
    Row("level.json of the wrong kinds", legacy("level.json", '[["yes", {"a": [[[1]]]}, true]]'),
        "no full entry of usable values", saved_fresh),
    Row("progress file links to /dev/zero", progress_link("/dev/zero"), "not a regular file", aside_is(stat.S_ISLNK)),
    Row("progress file is a FIFO", progress_fifo, "not a regular file", aside_is(stat.S_ISFIFO)),
    Row("progress file is a folder", progress_folder, "not a regular file", aside_is(stat.S_ISDIR)),
    Row("progress file is a 100 MB sparse file", sparse_progress, "larger than 4 MiB", aside_is(stat.S_ISREG)),
    Row("progress file links outside the folder", outside_link, "damaged \\(it is not JSON\\)", outside_untouched),
    Row("progress file cannot be read (permission)", unreadable_progress, "Permission denied",
        untouched(good_record()), save=True, wrapper=NOBODY if ROOT else ()),
    Row(".device_id links to /dev/zero", device_id(link="/dev/zero"), "device_id is not usable", id_replaced),
    Row(".device_id is empty", device_id(content=""), "device_id does not hold.*empty", id_replaced),
    Row("a folder with something in it at <file>.tmp", with_good_progress(stray_tmp), "folder stood at .*\\.tmp",
        saved_through, save=True),
    Row("a folder at <file>.bak", with_good_progress(stray_bak), "backup slot .* was not a regular file",
        saved_through, save=True),
    Row("read-only documents folder", read_only, "could not save", untouched(good_record()), save=True),
    Row("full tmpfs", full_disk(True), "could not save .*No space left", untouched(good_record()), save=True,
        root=True),
    Row("full tmpfs, no device id yet", full_disk(False), "could not save .*device_id.*No space left", no_empty_id,
        root=True),
    Row("category list nested 31,000 deep", lambda game, aux: None, "nest more than 256 levels", no_categories,
        resources=deep_category_list),
]


if __name__ == "__main__":
    main([(row.name, (lambda r: lambda exe: one_start(exe, r))(row)) for row in ROWS])
