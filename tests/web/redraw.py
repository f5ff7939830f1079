"""The page draws and presents a frame only when it differs from the last one: under the
turn card the game stands still and the card's device rests between its turns, and
those frames present nothing while the canvas goes on showing the picture; the frames
of its turns are each presented, and so is the home screen's motion."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
from webpage import check, run, shown  # noqa: E402

# Every animation frame for `ms` of the page's time: the game's frames so far and the
# frames presented so far.
SAMPLE = """
const done = arguments[arguments.length - 1], ms = arguments[0], got = [];
const start = performance.now();
function step() {
  got.push([Module.fw.frames, Module.fw.presented]);
  if (performance.now() - start < ms) requestAnimationFrame(step); else done(got);
}
requestAnimationFrame(step);
"""


def runs(samples):
    """The game's frames in each stretch of frames with no present, and in each with a
    present every frame, from samples of (frames, presented)."""
    still, moving, cur_still, cur_moving = [], [], 0, 0
    for (f0, p0), (f1, p1) in zip(samples, samples[1:]):
        frames, presents = f1 - f0, p1 - p0
        if frames == 0:
            continue
        if presents == 0:
            cur_still += frames
            if cur_moving:
                moving.append(cur_moving)
                cur_moving = 0
        else:
            cur_moving += frames
            if cur_still:
                still.append(cur_still)
                cur_still = 0
    still.append(cur_still)
    moving.append(cur_moving)
    return still, moving


def still_frames_present_nothing_and_changed_ones_are_presented(page):
    p = page(390, 844)
    p.open("?seed=3")
    p.wait(lambda: (lambda d: d if shown(d, "rotate_card") else None)(p.dump()), "the turn card", 20)
    # A whole cycle of the card's device and more: upright 0.5 s, turning 0.8 s, on its
    # side 1.2 s, turning back 0.5 s.
    samples = p.js_async(SAMPLE, 4000)
    frames = samples[-1][0] - samples[0][0]
    presented = samples[-1][1] - samples[0][1]
    still, moving = runs(samples)
    check(frames > 60, f"the game ran under the card: {frames} frames in 4 s")
    check(max(still) >= 20, f"the device at rest presents nothing: the longest stretch without a present is "
                            f"{max(still)} frames ({frames} frames, {presented} presented)")
    check(max(moving) >= 10, f"the device's turns are presented: the longest stretch presented is "
                             f"{max(moving)} frames")
    check(presented < 0.8 * frames, f"{presented} of {frames} frames presented under the card")

    # While nothing is presented, the canvas still shows the card over the game.
    def at_rest():
        a = p.js("return [Module.fw.frames, Module.fw.presented]")
        b = p.js_async("const done = arguments[0]; setTimeout(() => done([Module.fw.frames, Module.fw.presented]), 150)")
        return b[0] > a[0] + 3 and b[1] == a[1]
    p.wait(at_rest, "the device at rest", 10)
    _, _, px = p.screenshot()
    veil, plate = px[195, 60], px[70, 422]
    check(sum(veil[:3]) < 300 and veil[2] > veil[0], f"the dark blue veil stays on the canvas: {veil}")
    check(all(c > 230 for c in plate[:3]), f"the card's light panel stays on the canvas: {plate}")

    # Turned: the splash and then home, whose title bobs and bubbles turn: what moves a
    # whole pixel is presented, a frame where nothing did is not.
    p.set_viewport(844, 390)
    p.wait_scene("home", 20)
    samples = p.js_async(SAMPLE, 1500)
    frames = samples[-1][0] - samples[0][0]
    presented = samples[-1][1] - samples[0][1]
    _, moving = runs(samples)
    check(frames > 20 and presented >= 0.3 * frames and max(moving) >= 3,
          f"home's motion is presented: {presented} of {frames} frames, at most {max(moving)} in a row")
    check(p.errors() == [], f"no console errors: {p.errors()}")


if __name__ == "__main__":
    run([still_frames_present_nothing_and_changed_ones_are_presented])
