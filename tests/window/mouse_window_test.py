#!/usr/bin/env python3
"""tblast's mouse in its real window, clicked through the X server, against the headless host.

As in window_test.py the game starts in a fresh play folder on a private X server, its clock
frozen at the moment tbrun starts at, so that both lay the same mines. tbrun first loses the
game begun (the window test's snake of Enter) to read its mines off the loss screen. Then, in
the window and in tbrun alike: a left click uncovers a number, right clicks tag the mines next
to it, and a middle click on the number chords, uncovering the rest of its neighbours; after
each the window must show what tbrun drew. Then Esc gives the game up, a key goes back to the
main menu and a double click (xdotool's two clicks 120 ms apart, which the window reports as a
double click) on "More Options" must open that menu and choose nothing in it: the second press
belongs to the main menu, where the first one was pressed.

usage: mouse_window_test.py [--build DIR] [--out DIR]
Exit status 0 when every screen matched, 1 when one did not (the pictures are left in the out
folder), 2 when a tool is missing.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the checkout
from tests.window import window_test as road  # noqa: E402
from tests.window import xwindow  # noqa: E402

BUTTONS = {"click": "1", "mclick": "2", "rclick": "3"}


def centre(sq):
    return 10 * sq[0] + 5, 10 * sq[1] + 5


def neighbours(sq, columns, rows):
    x, y = sq
    return [(x + dx, y + dy) for dy in (-1, 0, 1) for dx in (-1, 0, 1)
            if (dx or dy) and 1 <= x + dx <= columns and 1 <= y + dy <= rows]


def mines_of(build, work, before, columns, rows):
    """The mines of the game begun by the steps before, read off the screen of its loss."""
    keys, _ = road.losing_keys(build, work, before, columns, rows, tag="mouse-find")
    folder = road.play_folder(build, os.path.join(work, "mouse-loss"))
    items = [it for s in before for it in road.step_items(s)] + [("keys", keys), ("wait", 3), ("frame", "loss.raw")]
    road.tbrun(build, folder, items, work)
    with open(os.path.join(work, "loss.raw"), "rb") as f:
        frame = f.read()
    mine = road.mine_tile(build, work)
    return {(x, y) for y in range(1, rows + 1) for x in range(1, columns + 1)
            if [frame[(10 * y + dy) * 320 + 10 * x + dx] for dy in range(10) for dx in range(10)] == mine}


def items_of(step):
    """tbrun's items for a step whose keys are key names or (click kind, x, y)."""
    items = []
    for k in step.keys:
        items.append(("keys", [k]) if isinstance(k, str) else (k[0], "%d %d" % (k[1], k[2])))
    return items + [("wait", step.wait)]


def send(env, window, step):
    """A step's keys and clicks through the X server, 0.1 s apart."""
    for k in step.keys:
        if isinstance(k, str):
            xwindow.type_keys(env, [road.KEYS[k][1]])
        else:
            kind, x, y = k
            picture = xwindow.capture(env, window)
            if picture is None:
                raise RuntimeError("the window could not be read")
            ax, ay, aw, ah = xwindow.fit_four_three(picture[0], picture[1])
            wx, wy = ax + (2 * x + 1) * aw // 640, ay + (2 * y + 1) * ah // 400
            repeat = ["--repeat", "2", "--delay", "120"] if kind == "dclick" else []
            subprocess.run(["xdotool", "mousemove", "--window", window, str(wx), str(wy), "click"] + repeat +
                           [BUTTONS.get(kind, "1")], env=env, check=True, capture_output=True, timeout=30)
        time.sleep(0.1)


def plan(build, work):
    columns, rows = road.read_settings(road.play_folder(build, os.path.join(work, "defaults")))
    grid = (10, 10, 10 * columns + 9, 10 * rows + 9)
    clock = road.cells(23, 16, 20)
    before = [
        road.Step("intro", "intro", [], 8, shape=[road.cells(23, 17, 24)]),
        road.Step("title", "title with the main menu", ["space"], 4),
        road.Step("game", "game begun: border and panel", ["Enter"], 1, ignore=[grid, clock]),
    ]
    mines = mines_of(build, work, before, columns, rows)
    if not mines:
        raise RuntimeError("no mines on the loss screen")
    # The first number in reading order with a hidden neighbour free of mines to chord.
    number = next(sq for sq in ((x, y) for y in range(1, rows + 1) for x in range(1, columns + 1))
                  if sq not in mines and any(n in mines for n in neighbours(sq, columns, rows)))
    tags = [n for n in neighbours(number, columns, rows) if n in mines]
    steps = before + [
        road.Step("number", "a left click uncovers a number", [("click",) + centre(number)], 1,
                  ignore=[road.square(*number), clock]),
        road.Step("tags", "right clicks tag its %d mines" % len(tags), [("rclick",) + centre(m) for m in tags], 1,
                  ignore=[road.square(*tags[-1]), clock]),
        road.Step("chord", "a middle click on it chords", [("mclick",) + centre(number)], 1,
                  ignore=[road.square(*number), clock]),
        # The give-up sweeps (3.5 s) play before the key wait begins; a key before it is flushed.
        road.Step("gave-up", "the game given up", ["Esc"], 5, ignore=[road.square(*number)]),
        road.Step("menu", "main menu", ["space"], 1),
        road.Step("double", "a double click on More Options opens it only", [("dclick", 150, 131)], 1),
    ]
    return steps, number, tags


def window_run(build, work, out, steps):
    folder = road.play_folder(build, os.path.join(work, "window"))
    with xwindow.Xvfb() as x:
        env = x.env(False, TZ="UTC", **road.frozen_clock(build),
                    SDL_AUDIODRIVER="dummy")
        proc = subprocess.Popen([os.path.join(build, "game", "tblast")], cwd=folder, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            window = None
            deadline = time.monotonic() + road.SCREEN_TIMEOUT
            while window is None and time.monotonic() < deadline and proc.poll() is None:
                window = xwindow.find_window(env, "tblast")
                time.sleep(0.05)
            if window is None:
                print("the tblast window did not open")
                return False
            xwindow.focus(env, window)
            for step in steps:
                time.sleep(0.3)
                send(env, window, step)
                want = xwindow.load_png(os.path.join(out, step.shot))
                if not road.wait_for_screen(env, window, step, want, out):
                    return False
                if step.shot == "gave-up.png":
                    time.sleep(4.5)
            return True
        finally:
            if proc.poll() is None:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(road.ROOT, "build"))
    parser.add_argument("--out", default=None)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    out = os.path.join(os.path.abspath(args.out or os.path.join(build, "window-test")), "mouse")
    missing = xwindow.missing_tools()
    if missing:
        print("mouse window test: missing tools; install them with: apt-get install -y " + " ".join(missing))
        return 2
    road.KEYS.setdefault("Esc", ("{Esc}", "Escape"))
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    work = tempfile.mkdtemp(prefix="tb-window-mouse-")
    try:
        steps, number, tags = plan(build, work)
        items = []
        for step in steps:
            items += items_of(step) + [("shot", step.shot)]
        folder = road.play_folder(build, os.path.join(work, "headless"))
        road.tbrun(build, folder, items + [("text", "double.txt")], out)
        print("mouse window test: the number at %s, its mines at %s" % (number, " ".join(map(str, tags))))
        # The bar on the first item of More Options (its text unreadable under the bar), HARD
        # not chosen; the window must show the same.
        with open(os.path.join(out, "double.txt"), encoding="latin-1") as f:
            text = f.read()
        ok = "Set grid to default: HARD" in text and "Set grid to default: EASY" not in text
        if not ok:
            print("mouse window test: tbrun's double click did not stop in More Options with its bar on EASY")
        ok = ok and window_run(build, work, out, steps)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("mouse window test: " + ("passed" if ok else "FAILED"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
