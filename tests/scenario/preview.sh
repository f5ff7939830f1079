#!/usr/bin/env bash
# Runs the game headless from a script and checks what it dumped and drew: the clock,
# the scene, a tap that reached the background, a tapped bubble that popped with a pop
# sound, the errors of commands that cannot be carried out, and a screenshot at the
# surface's pixel size that shows the background.
set -euo pipefail
exe=${1:?usage: preview.sh GAME_EXECUTABLE}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/run.txt" <<SCRIPT
# let the first bubbles rise into view
wait 4000
screenshot $work/shot.png
tap 240 160          # the middle of the screen: the background takes it
tap menu_bubble      # the top-most rising bubble
wait 50
dump $work/state.json
quit
SCRIPT
"$exe" --headless --seed 11 --screen 720x480 --documents "$work/docs" --script "$work/run.txt" > "$work/out.txt"

python3 - "$work" <<'PY'
import json, struct, sys
work = sys.argv[1]
d = json.load(open(f"{work}/state.json"))
def check(cond, what):
    if not cond:
        print("preview: FAIL:", what); sys.exit(1)
check(d["time"] == 4050, f"time {d['time']}")
check(d["scene"] == "preview", f"scene {d['scene']}")
check(d["environment"] == "device", "environment")
check(d["alert"] is None and d["urls"] == [] and d["exited"] is False, "alert/urls/exited")
check("preview: touch at 240 160" in d["console"], f"console {d['console']}")
check("Pop a bubble!" in d["texts"], f"texts {d['texts']}")
names = [o["name"] for o in d["objects"]]
check("background" in names and "title" in names, f"objects {names}")
bg = next(o for o in d["objects"] if o["name"] == "background")
check((bg["x"], bg["y"], bg["width"], bg["height"]) == (240, 160, 640, 360), f"background {bg}")
popped = [o for o in d["objects"] if o["name"] == "menu_bubble" and o["alpha"] == 0]
check(len(popped) == 1, "exactly one bubble popped")
plays = [a for a in d["audio"] if a["op"] == "play"]
check(len(plays) == 1 and plays[0]["file"].startswith("Music/bubble_0"), f"audio {d['audio']}")
with open(f"{work}/shot.png", "rb") as f:
    head = f.read(24)
check(head[:8] == b"\x89PNG\r\n\x1a\n", "screenshot is a PNG")
w, h = struct.unpack(">II", head[16:24])
check((w, h) == (720, 480), f"screenshot size {w}x{h}")
print("preview: ok")
PY

# A pixel of the screenshot well inside the sky shows the background's light blue.
rgb=$(convert "$work/shot.png" -format '%[fx:int(255*p{20,20}.r)] %[fx:int(255*p{20,20}.g)] %[fx:int(255*p{20,20}.b)]' info:)
read -r r g b <<< "$rgb"
if ! [ "$b" -gt 200 ] || ! [ "$b" -gt "$r" ]; then echo "preview: FAIL: top-left pixel is $rgb"; exit 1; fi

# Commands that cannot be carried out stop the run with status 2 and name the line.
printf 'wait 10\ntap no_such_thing\n' > "$work/bad.txt"
set +e
"$exe" --headless --documents "$work/docs" --script "$work/bad.txt" > /dev/null 2> "$work/err.txt"
rc=$?
set -e
grep -qx "script line 2: no object named 'no_such_thing' is shown" "$work/err.txt" || { echo "preview: FAIL: $(cat "$work/err.txt")"; exit 1; }
[ $rc = 2 ] || { echo "preview: FAIL: exit status $rc"; exit 1; }
printf 'alert 1\n' > "$work/bad.txt"
if "$exe" --headless --documents "$work/docs" --script "$work/bad.txt" 2> "$work/err.txt"; then echo "preview: FAIL: alert without dialog"; exit 1; fi
grep -q "script line 1: no alert is open" "$work/err.txt"
echo "preview: errors ok"

# The back key, released after a press, asks before leaving; "No" keeps the app, "Yes"
# ends the run with status 0 before the rest of the script.
cat > "$work/back.txt" <<SCRIPT
wait 100
key back
dump $work/alert.json
alert 2
wait 100
key back
alert 1
dump $work/never.json
SCRIPT
"$exe" --headless --documents "$work/docs" --script "$work/back.txt" > /dev/null
python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
a = json.load(open(f"{work}/alert.json"))["alert"]
if a != {"title": "Frothwell", "message": "\nDo you want to exit?\n", "buttons": ["Yes", "No"]}:
    print("preview: FAIL: alert", a); sys.exit(1)
if os.path.exists(f"{work}/never.json"):
    print("preview: FAIL: the script went on after the app ended"); sys.exit(1)
print("preview: back key ok")
PY
