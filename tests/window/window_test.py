#!/usr/bin/env python3
"""tblast in its real window, played as a player plays it, against the headless host.

On a private X server the game starts in a fresh play folder (files made by tbclear) with the
time of day frozen at 12:00:00 by libfaketime, so that it draws the same stars and lays the same
mines as tbrun started at 12:00:00. The keys go through the X server one by one; before each
key the window's picture is read back at 320 x 200 (640 x 400 on the text screen) and must
equal what tbrun drew after the same keys, pixel for pixel, outside the few places that follow
the clock or the speed of the machine. The road: intro, title with the main menu, the options
menu and back, a game to its loss, the main menu again, the quit question, the farewell, the
end of the program with its farewell on the terminal and the options saved.

usage: window_test.py [--build DIR] [--out DIR]
Exit status 0 when every screen matched, 1 when one did not (what differed is printed and the
pictures are left in the out folder), 2 when a tool is missing.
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
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xwindow  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
START = "12:00:00"               # tbrun's start time ...
FROZEN = "2024-03-01 12:00:00"   # ... and the window's frozen clock (TZ=UTC), the same moment
SCREEN_TIMEOUT = 20.0            # seconds a screen may take to appear in the window
EXIT_TIMEOUT = 15.0

# Keys by name: how a tbrun script types it, and its X key name.
KEYS = {
    "Enter": ("{Enter}", "Return"), "Up": ("{Up}", "Up"), "Down": ("{Down}", "Down"),
    "Left": ("{Left}", "Left"), "Right": ("{Right}", "Right"), "space": (" ", "space"),
    "y": ("y", "y"),
}


def cells(row, first, last):
    """The pixel rectangle (x0, y0, x1, y1, inclusive) of text cells first..last of a row."""
    return (8 * (first - 1), 8 * (row - 1), 8 * last - 1, 8 * row - 1)


class Step:
    """Keys typed, then the screen they lead to. ignore: rectangles left out of the comparison;
    shape: rectangles where only lit against black is compared (a colour that pulses)."""

    def __init__(self, shot, name, keys, wait, ignore=(), shape=()):
        self.shot, self.name, self.keys, self.wait = shot + ".png", name, list(keys), wait
        self.ignore, self.shape = list(ignore), list(shape)


def steps(columns, rows, losing_keys):
    grid = (10, 10, 10 * columns + 9, 10 * rows + 9)
    return [
        # PRESENTS pulses at the pace of the polling loop, so only its letters are compared;
        # they show once the keyboard has been flushed, so a key pressed then ends the intro.
        Step("intro", "intro", [], 8, shape=[cells(23, 17, 24)]),
        Step("title", "title with the main menu", ["space"], 4),
        Step("options", "options menu", ["Down", "Enter"], 1),
        Step("back", "main menu, bar on Options", ["Down"] * 5 + ["Enter"], 1),
        # The squares hold the animated cursor at the random start square; the time used
        # follows the clock. The border and the rest of the panel must match.
        Step("game", "game begun: border and panel", ["Up", "Enter"], 1, ignore=[grid, cells(23, 16, 20)]),
        Step("loss", "loss", losing_keys, 5),
        Step("again", "main menu after the loss", ["space"], 1),
        Step("quit", "quit question (text screen)", ["Down"] * 5 + ["Enter"], 1),
        Step("farewell", "farewell (text screen)", ["y"], 1),
    ]


def script(items):
    """A tbrun script from items: ("keys", names), ("wait", s), ("shot"/"text", file)."""
    out = []
    for kind, value in items:
        if kind == "keys":
            out.extend(KEYS[k][0] for k in value)
        else:
            out.append("{%s %s}" % (kind, value))
    return "".join(out)


def tbrun(build, folder, items, workdir):
    """Runs tblast on the headless host from items; its exit status."""
    return subprocess.run([os.path.join(build, "tools", "tbrun"), "--time", START, "--dir", folder,
                    "tblast", "-"], input=script(items).encode(), cwd=workdir,
                   capture_output=True, timeout=120).returncode


def read_settings(folder):
    with open(os.path.join(folder, "TBLAST.DAT")) as f:
        lines = f.read().split()
    return int(float(lines[0])), int(float(lines[1]))


def losing_keys(build, work, before):
    """Keys that lose the game begun by the steps before: to the top-left square, then Enter
    on square after square in a snake until a mine goes off, as tbrun finds it."""
    folder = xwindow.play_folder(build, os.path.join(work, "find"))
    columns, rows = read_settings(folder)
    items = [it for s in before for it in (("keys", s.keys), ("wait", s.wait))]
    keys = ["Up"] * (rows - 1) + ["Left"] * (columns - 1)
    items.append(("keys", list(keys)))
    plan = []
    for y in range(1, rows + 1):
        for i in range(1, columns + 1):
            plan.append(len(keys))
            keys.append("Enter")
            items += [("keys", ["Enter"]), ("wait", 3), ("text", "find%03d.txt" % len(plan))]
            step = "Right" if y % 2 else "Left"
            if i < columns:
                keys.append(step)
                items.append(("keys", [step]))
        if y < rows:
            keys.append("Down")
            items.append(("keys", ["Down"]))
    tbrun(build, folder, items, work)
    for n, end in enumerate(plan, 1):
        path = os.path.join(work, "find%03d.txt" % n)
        if os.path.exists(path) and "BLOWN TO PIECES!" in open(path, encoding="latin-1").read():
            return keys[:end + 1]
    raise RuntimeError("no square of the snake holds a mine: no loss to play")


def inside(x, y, rects):
    return any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in rects)


def differences(got, want, step):
    """The pixels where the window's picture and tbrun's differ, as (x, y, got, want)."""
    width, height, a = got
    b = want[2]
    found = []
    for y in range(height):
        ra, rb = a[y * width * 3:(y + 1) * width * 3], b[y * width * 3:(y + 1) * width * 3]
        if ra == rb:
            continue
        for x in range(width):
            pa, pb = ra[3 * x:3 * x + 3], rb[3 * x:3 * x + 3]
            if pa == pb or inside(x, y, step.ignore):
                continue
            if inside(x, y, step.shape) and (pa == b"\0\0\0") == (pb == b"\0\0\0"):
                continue
            found.append((x, y, tuple(pa), tuple(pb)))
    return found


def left_out(width, height, step):
    """How the comparison treats the screen: pixels left out, pixels compared by shape only."""
    ignored = shaped = 0
    for y in range(height):
        for x in range(width):
            if inside(x, y, step.ignore):
                ignored += 1
            elif inside(x, y, step.shape):
                shaped += 1
    notes = []
    if ignored:
        notes.append("%d left out" % ignored)
    if shaped:
        notes.append("%d lit or dark only" % shaped)
    return ignored, " (%s)" % ", ".join(notes) if notes else ""


def report(step, got, want, found, out):
    width, height = want[0], want[1]
    xs, ys = [d[0] for d in found], [d[1] for d in found]
    print("  %d pixels differ, within x %d..%d, y %d..%d of %d x %d"
          % (len(found), min(xs), max(xs), min(ys), max(ys), width, height))
    for x, y, a, b in found[:10]:
        print("    (%d, %d): window #%02x%02x%02x, headless #%02x%02x%02x" % ((x, y) + a + b))
    base = os.path.join(out, step.shot[:-4])
    marked = bytearray(b // 3 for b in want[2])
    for x, y, _, _ in found:
        marked[3 * (y * width + x):3 * (y * width + x) + 3] = b"\xff\0\0"
    xwindow.save_png(got, base + "-window.png")
    xwindow.save_png((width, height, bytes(marked)), base + "-diff.png")
    print("  pictures: %s-window.png, %s-diff.png (differences in red), headless %s"
          % (base, base, os.path.join(out, step.shot)))


def wait_for_screen(env, window, step, want, out):
    """Reads the window until it shows the screen; True when it did within the time limit."""
    began = time.monotonic()
    got, found = None, None
    while time.monotonic() - began < SCREEN_TIMEOUT:
        picture = xwindow.capture(env, window)
        if picture is None:
            time.sleep(0.05)
            continue
        got = xwindow.sample(picture, want[0], want[1])
        found = differences(got, want, step)
        if not found:
            ignored, notes = left_out(want[0], want[1], step)
            print("%-34s matched: %d of %d pixels equal%s, after %.1f s"
                  % (step.name, want[0] * want[1] - ignored, want[0] * want[1], notes,
                     time.monotonic() - began))
            return True
    print("%-34s DIFFERS after %.0f s" % (step.name, SCREEN_TIMEOUT))
    if got is None:
        print("  the window could not be read")
    else:
        report(step, got, want, found, out)
    return False


def farewell_lines(text):
    rows = [line.rstrip() for line in text.split("\n")]
    while rows and not rows[-1]:
        rows.pop()
    return rows


def window_run(build, work, out, plan, expected_dat, farewell):
    faketime = xwindow.faketime_library()
    folder = xwindow.play_folder(build, os.path.join(work, "window"))
    command = [os.path.join(build, "game", "tblast")]
    rss_file = os.path.join(work, "tblast-time.txt")
    if os.path.exists("/usr/bin/time"):
        command = ["/usr/bin/time", "-v", "-o", rss_file] + command
    ok = True
    with xwindow.Xvfb() as x:
        env = x.env(False, TZ="UTC", LD_PRELOAD=faketime, FAKETIME=FROZEN, FAKETIME_DONT_FAKE_MONOTONIC="1")
        with open(os.path.join(work, "tblast.out"), "wb") as stdout, \
                open(os.path.join(work, "tblast.err"), "wb") as stderr:
            proc = subprocess.Popen(command, cwd=folder, env=env, stdout=stdout, stderr=stderr,
                                    start_new_session=True)
        try:
            window = None
            deadline = time.monotonic() + SCREEN_TIMEOUT
            while window is None and time.monotonic() < deadline and proc.poll() is None:
                window = xwindow.find_window(env, "tblast")
                time.sleep(0.05)
            if window is None:
                print("the tblast window did not open")
                return False
            xwindow.focus(env, window)
            for step in plan:
                # A short breath after the screen showed, as a player's eyes take.
                time.sleep(0.3)
                xwindow.type_keys(env, [KEYS[k][1] for k in step.keys])
                want = xwindow.load_png(os.path.join(out, step.shot))
                if not wait_for_screen(env, window, step, want, out):
                    return False
            time.sleep(0.3)
            xwindow.type_keys(env, ["space"])
            try:
                status = proc.wait(timeout=EXIT_TIMEOUT)
            except subprocess.TimeoutExpired:
                print("tblast did not end after the farewell's key")
                return False
        finally:
            if proc.poll() is None:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
    print("%-34s %d" % ("exit status", status))
    ok &= status == 0
    with open(os.path.join(work, "tblast.out"), encoding="utf-8", errors="replace") as f:
        printed = farewell_lines(f.read())
    same = printed == farewell
    print("%-34s %s" % ("farewell left on the terminal", "same as the headless screen" if same
                        else "DIFFERS: %r against %r" % (printed, farewell)))
    ok &= same
    with open(os.path.join(folder, "TBLAST.DAT"), "rb") as f:
        saved = f.read() == expected_dat
    print("%-34s %s" % ("TBLAST.DAT after Y", "same as the headless run's" if saved else "DIFFERS"))
    ok &= saved
    if os.path.exists(rss_file):
        for line in open(rss_file):
            if "Maximum resident set size" in line:
                print("%-34s %s kB" % ("tblast peak resident set", line.split(":")[1].strip()))
    return ok


def stop_on_term(signum, frame):
    # A time limit from outside: leave through the finally blocks, which end tblast and Xvfb.
    sys.exit(124)


def main():
    signal.signal(signal.SIGTERM, stop_on_term)
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--out", default=None)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    out = os.path.abspath(args.out or os.path.join(build, "window-test"))
    missing = xwindow.missing_tools()
    if xwindow.faketime_library() is None:
        missing.append("faketime")
    if missing:
        print("window test: missing tools; install them with: apt-get install -y " + " ".join(missing))
        return 2
    for program in ("game/tblast", "reset/tbclear", "tools/tbrun"):
        if not os.access(os.path.join(build, program), os.X_OK):
            print("window test: %s is not built (make build)" % os.path.join(build, program))
            return 2
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    work = tempfile.mkdtemp(prefix="tb-window-")
    try:
        columns, rows = read_settings(xwindow.play_folder(build, os.path.join(work, "defaults")))
        before_loss = steps(columns, rows, [])[:5]
        plan = steps(columns, rows, losing_keys(build, work, before_loss))
        # The headless run: the same keys, each screen shot once it has settled.
        folder = xwindow.play_folder(build, os.path.join(work, "headless"))
        items = []
        for step in plan:
            items += [("keys", step.keys), ("wait", step.wait), ("shot", step.shot)]
        items += [("text", "farewell.txt"), ("keys", ["space"]), ("wait", 1)]
        status = tbrun(build, folder, items, out)
        if status != 0:
            print("window test: the headless run ended with status %d, not 0" % status)
            return 1
        with open(os.path.join(out, "farewell.txt"), encoding="latin-1") as f:
            farewell = farewell_lines(f.read())
        with open(os.path.join(folder, "TBLAST.DAT"), "rb") as f:
            expected_dat = f.read()
        print("window test: %d keys to the loss, found by tbrun" % len(plan[5].keys))
        ok = window_run(build, work, out, plan, expected_dat, farewell)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("window test: " + ("passed" if ok else "FAILED"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
