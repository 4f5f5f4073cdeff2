#!/usr/bin/env python3
"""tblast in its real window, played as a player plays it, against the headless host.

On a private X server the game starts in a fresh play folder (files made by tbclear) with the
time of day frozen at 12:00:00 (the build's tb_frozen_clock preload stops the wall clock alone:
the program sleeps and paces itself on its monotonic clock as a player's copy does), so that it
draws the same stars and lays the same mines as tbrun started at 12:00:00. Played so, the game
must stay below 5 % of a core over the whole road. The keys go through the X server one by one; before each
key the window's picture is read back at 320 x 200 (640 x 400 on the text screen) and must
equal what tbrun drew after the same keys, pixel for pixel, outside the few places that follow
the clock or the speed of the machine. The road: intro, title with the main menu, the options
menu and back, a game to its loss, the main menu again, the Hard grid chosen in More Options,
a Hard game won, the quit question, the farewell, the end of the program with its farewell on
the terminal and the options saved.

The moving parts (see moving_parts.py): the window logs every frame it shows (TB_FRAME_LOG)
and SDL's disk audio driver records its sound (with TB_AUDIO_LOG saying when each buffer
played); the intro's lens, rings and name, the bar flashing for the Hard grid and the Hard
win's closing iris must show every picture tbrun holds for a refresh, in order, and the intro's
clicks, the title jingle and the loss must sound as tbrun's sound log has them.

usage: window_test.py [--build DIR] [--out DIR]
Exit status 0 when every screen matched, 1 when one did not (what differed is printed and the
pictures are left in the out folder), 2 when a tool is missing.
"""

import argparse
import calendar
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ in the checkout
from tests.window import moving_parts, xwindow  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
START = "12:00:00"               # tbrun's start time ...
FROZEN = "2024-03-01 12:00:00"   # ... and the window's frozen clock (TZ=UTC), the same moment
FROZEN_SECOND = calendar.timegm(time.strptime(FROZEN, "%Y-%m-%d %H:%M:%S"))


def frozen_clock(build):
    """The environment that stops the wall clock alone at FROZEN (the build's tb_frozen_clock
    preload): the program still sleeps and paces itself as a player's copy does."""
    return {"LD_PRELOAD": os.path.join(build, "tests", "libtb_frozen_clock.so"),
            "TB_FROZEN_WALL_CLOCK": str(FROZEN_SECOND)}
CPU_SHARE = 0.05                 # the most of a core the played game may take
SCREEN_TIMEOUT = 20.0            # seconds a screen may take to appear in the window
EXIT_TIMEOUT = 15.0
WIN_GAP = 0.02                   # seconds between the keys that win the Hard game
READ_AFTER_SOUND = 0.3           # seconds after a step's sound before the window is read back
HARD = (30, 15)                  # the Hard grid: columns, rows

# Keys by name: how a tbrun script types it, and its X key name (the C++ test WindowTestKeys
# checks each against platform/keys.h).
KEYS = {
    "Enter": ("{Enter}", "Return"), "Esc": ("{Esc}", "Escape"), "Up": ("{Up}", "Up"),
    "Down": ("{Down}", "Down"), "Left": ("{Left}", "Left"), "Right": ("{Right}", "Right"),
    "space": (" ", "space"),
    "y": ("y", "y"), "n": ("n", "n"), "m": ("m", "m"), "t": ("t", "t"),
    # Ctrl with a letter is its control code: Ctrl+M is Enter.
    "ctrl+m": ("{Ctrl m}", "ctrl+m"),
}


def tbrun_key(name):
    """How a tbrun script types a key of KEYS, or a click "click:X:Y" (left) or "rclick:X:Y"
    (right) at picture point (X, Y)."""
    if name.startswith(("click:", "rclick:")):
        kind, x, y = name.split(":")
        return "{%s %s %s}" % (kind, x, y)
    return KEYS[name][0]


def send(env, window, names, delay_ms):
    """Types the keys and clicks of names through the X server, in order."""
    keys = []
    for name in names + [None]:
        if name is not None and not name.startswith(("click:", "rclick:")):
            keys.append(KEYS[name][1])
            continue
        xwindow.type_keys(env, keys, delay_ms=delay_ms)
        keys = []
        if name is not None:
            kind, x, y = name.split(":")
            xwindow.click(env, window, int(x), int(y), button=1 if kind == "click" else 3)
            time.sleep(delay_ms / 1000)


def cells(row, first, last):
    """The pixel rectangle (x0, y0, x1, y1, inclusive) of text cells first..last of a row."""
    return (8 * (first - 1), 8 * (row - 1), 8 * last - 1, 8 * row - 1)


def square(x, y):
    """The pixel rectangle of grid square (x, y)."""
    return (10 * x, 10 * y, 10 * x + 9, 10 * y + 9)


class Step:
    """Keys typed (gap seconds apart), then the screen they lead to. ignore: rectangles left
    out of the comparison; shape: rectangles where only lit against black is compared (a
    colour that pulses)."""

    def __init__(self, shot, name, keys, wait, ignore=(), shape=(), gap=0.1, starts_within=0.0):
        self.shot, self.name, self.keys, self.wait = shot + ".png", name, list(keys), wait
        self.ignore, self.shape, self.gap = list(ignore), list(shape), gap
        self.sounds_for = 0.0  # seconds after the keys that the step's tones and pauses last
        self.starts_within = starts_within  # and the most the game may take to begin them


def steps(columns, rows, loss=None, win=None):
    """The road. loss: (keys to the mine, the mine's square) as losing_keys finds them; win:
    the chunks of keys that win the Hard game, each with the square the cursor ends on."""
    grid = (10, 10, 10 * columns + 9, 10 * rows + 9)
    hard_grid = (10, 10, 10 * HARD[0] + 9, 10 * HARD[1] + 9)
    clock = cells(23, 16, 20)  # the time used follows the clock
    road = [
        # PRESENTS pulses at the pace of the polling loop, so only its letters are compared;
        # they show once the keyboard has been flushed, so a key pressed then ends the intro.
        # The intro begins after the program's start-up, which a loaded machine stretches.
        Step("intro", "intro", [], 8, shape=[cells(23, 17, 24)], starts_within=2.0),
        Step("title", "title with the main menu", ["space"], 4),
        Step("options", "options menu", ["Down", "Enter"], 1),
        Step("back", "main menu, bar on Options", ["Down"] * 5 + ["Enter"], 1),
        # The squares hold the animated cursor at the random start square; the time used
        # follows the clock. The border and the rest of the panel must match.
        Step("game", "game begun: border and panel", ["Up", "Enter"], 1, ignore=[grid, clock]),
    ]
    if loss is None:
        return road
    keys, mine = loss
    road += [
        Step("approach", "game played up to a mine", keys[:-1], 3, ignore=[square(*mine), clock]),
        Step("loss", "loss", keys[-1:], 5),
        Step("again", "main menu after the loss", ["space"], 1),
        # The mouse and Ctrl through the real window: a left click on "More Options" (its bar
        # covers y 127 to 135) moves the bar there and acts as Enter; so does Ctrl+M.
        Step("more", "more options menu, by a left click", ["click:160:131"], 1),
        # The only feedback of the choice: the bar flashes 50 times, 5 ms apart.
        Step("flash", "grid set to HARD by Ctrl+M, the bar flashed", ["Down", "Down", "ctrl+m"], 1),
        Step("more-back", "main menu, bar on More Options", ["Down"] * 3 + ["Enter"], 1),
        Step("hard", "Hard game begun", ["Up", "Up", "Enter"], 1, ignore=[hard_grid, clock]),
        # A right click on square (1, 1) moves the cursor there and tags it, uncovering nothing
        # (the panel's Current Location shows the tag); T takes the tag off again.
        Step("tag", "Hard game, a right click tags (1, 1)", ["rclick:15:15"], 1, ignore=[square(1, 1), clock]),
        Step("untag", "Hard game, T untags it", ["t"], 1, ignore=[square(1, 1), clock]),
    ]
    if win is None:
        return road
    for n, (chunk, cursor) in enumerate(win[:-1], 1):
        road.append(Step("win%02d" % n, "Hard game, row %d of %d played" % (n, len(win) - 1), chunk, 1,
                         ignore=[square(*cursor), clock], gap=WIN_GAP))
    road += [
        # The siren, the fans and the closing iris, then the text; the seconds follow the clock.
        Step("won", "Hard game won: the win screen", win[-1][0], 9, ignore=[cells(20, 19, 32)], gap=WIN_GAP),
        Step("again2", "main menu after the win", ["space"], 1),
    ]
    return road + ending()


def ending():
    """From the main menu with the bar on its first item: the quit question and the farewell."""
    return [
        Step("quit", "quit question (text screen)", ["Down"] * 5 + ["Enter"], 1),
        Step("farewell", "farewell (text screen)", ["y"], 1),
    ]


def short_road(columns, rows, loss):
    """The road through one lost game, without the Hard game: to the loss, the main menu again,
    the quit question and the farewell (the browser test plays it too)."""
    road = steps(columns, rows, loss)
    return road[:[s.shot for s in road].index("again.png") + 1] + ending()


def script(items, key=None):
    """A tbrun script from items: ("keys", names), ("gap", s), ("wait", s), ("shot"/"text"/
    "frame"/"sound"/"frames", file); key(name) types a name (tbrun_key by default)."""
    key = key or tbrun_key
    out = []
    for kind, value in items:
        if kind == "keys":
            out.extend(key(k) for k in value)
        else:
            out.append("{%s %s}" % (kind, value))
    return "".join(out)


def step_items(step):
    """A step's keys and wait in tbrun's script; its screen is shot after them."""
    items = [("gap", step.gap), ("keys", step.keys), ("gap", 0.1)] if step.gap != 0.1 else [("keys", step.keys)]
    return items + [("wait", step.wait)]


def script_time(items):
    """The virtual seconds at which the script's items end."""
    t, gap = 0.0, 0.1
    for kind, value in items:
        if kind == "gap":
            gap = value
        elif kind == "keys":
            t += gap * len(value)
        elif kind == "wait":
            t += value
    return t


def tbrun(build, folder, items, workdir):
    """Runs tblast on the headless host from items; its exit status."""
    return subprocess.run([os.path.join(build, "tools", "tbrun"), "--time", START, "--dir", folder,
                    "tblast", "-"], input=script(items).encode(), cwd=workdir,
                   capture_output=True, timeout=120).returncode


def read_settings(folder):
    with open(os.path.join(folder, "TBLAST.DAT")) as f:
        lines = f.read().split()
    return int(float(lines[0])), int(float(lines[1]))


def play_folder(build, path):
    """A fresh play folder, its Hard record at -1 seconds: no win beats it, so the Hard game
    won in the window (its clock frozen) and in tbrun (its clock running) both go straight on
    to the main menu, with no name to type and no list of times that differ."""
    folder = xwindow.play_folder(build, path)
    name = os.path.join(folder, "TBLAST.HIS")
    with open(name) as f:
        lines = f.read().split("\n")
    lines[6] = "-1"
    with open(name, "w") as f:
        f.write("\n".join(lines))
    return folder


def snake(columns, rows):
    """The squares row by row, left to right on odd rows and right to left on even ones."""
    for y in range(1, rows + 1):
        xs = range(1, columns + 1) if y % 2 else range(columns, 0, -1)
        for x in xs:
            yield x, y


def move_key(a, b):
    return "Down" if b[1] != a[1] else "Right" if b[0] > a[0] else "Left"


def losing_keys(build, work, before, columns, rows, tag="find"):
    """Keys that lose the game begun by the steps before: to the top-left square, then Enter
    on square after square in a snake until a mine goes off, as tbrun finds it; and the
    mine's square."""
    folder = play_folder(build, os.path.join(work, tag))
    items = [it for s in before for it in step_items(s)]
    keys = ["Up"] * (rows - 1) + ["Left"] * (columns - 1)
    items.append(("keys", list(keys)))
    plan = []
    order = list(snake(columns, rows))
    for n, sq in enumerate(order):
        if n:
            keys.append(move_key(order[n - 1], sq))
            items.append(("keys", keys[-1:]))
        plan.append((len(keys), sq))
        keys.append("Enter")
        items += [("keys", ["Enter"]), ("wait", 3), ("text", "%s%03d.txt" % (tag, len(plan)))]
    tbrun(build, folder, items, work)
    for n, (end, sq) in enumerate(plan, 1):
        path = os.path.join(work, "%s%03d.txt" % (tag, n))
        if os.path.exists(path) and "BLOWN TO PIECES!" in open(path, encoding="latin-1").read():
            return keys[:end + 1], sq
    raise RuntimeError("no square of the snake holds a mine: no loss to play")


def mine_tile(build, work):
    """The built-in MINE tile's hundred colours, as drawn."""
    path = os.path.join(work, "BUILTIN.GFX")
    subprocess.run([os.path.join(build, "tools", "gfx_builtin"), path], check=True, capture_output=True,
                   timeout=30)
    with open(path) as f:
        values = [float(v) for v in f.read().split()]
    return [int(round(v)) % 256 for v in values[1400:1500]]  # the 15th of sixteen tiles


def hard_mines(build, work, before):
    """Where the mines of the Hard game begun by the steps before lie: tbrun loses that game
    and the mines are read off the loss screen, which shows them all."""
    keys, _ = losing_keys(build, work, before, *HARD, tag="hard")
    folder = play_folder(build, os.path.join(work, "hard-loss"))
    items = [it for s in before for it in step_items(s)] + [("keys", keys), ("wait", 3), ("frame", "hard.raw")]
    tbrun(build, folder, items, work)
    with open(os.path.join(work, "hard.raw"), "rb") as f:
        frame = f.read()
    mine = mine_tile(build, work)
    mines = set()
    for x, y in snake(*HARD):
        if [frame[(10 * y + dy) * 320 + 10 * x + dx] for dy in range(10) for dx in range(10)] == mine:
            mines.add((x, y))
    if not mines:
        raise RuntimeError("no mines on the Hard game's loss screen")
    return mines


def winning_chunks(mines):
    """The keys that win the Hard game from any start square, row by row: to the top-left
    square, then along the snake in continuous mode, which uncovers every square the cursor
    moves onto, switched off (M) for the moves onto mines. Each chunk with the square the
    cursor ends on; the last chunk ends with the move that uncovers the last free square."""
    columns, rows = HARD
    order = list(snake(columns, rows))
    last_free = [sq for sq in order if sq not in mines][-1]
    chunk = ["Up"] * (rows - 1) + ["Left"] * (columns - 1)
    if order[0] not in mines:
        chunk.append("Enter")
    chunks, continuous = [], False
    for a, b in zip(order, order[1:]):
        if b[1] != a[1]:
            chunks.append((chunk, a))
            chunk = []
        wanted = b not in mines
        if wanted != continuous:
            chunk.append("m")
            continuous = wanted
        chunk.append(move_key(a, b))
        if b == last_free:
            break
    chunks.append((chunk, last_free))
    return chunks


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


READS = []  # when the window was read back (the monotonic clock), told when a moving part differs


def wait_for_screen(env, window, step, want, out):
    """Reads the window until it shows the screen; True when it did within the time limit.
    While the step's tones and pauses pace the game, the window is left alone: reading it back
    holds up the X server, and with it each frame the game shows, long enough on a loaded
    machine to cost the game a picture or the start of a tone."""
    began = time.monotonic()
    if step.sounds_for > 0:
        time.sleep(step.starts_within + step.sounds_for + READ_AFTER_SOUND)
    got, found = None, None
    while time.monotonic() - began < SCREEN_TIMEOUT:
        READS.append(time.monotonic())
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


def full_screen_and_back(env, window, step, want, out):
    """F11 on this X server, which has no window manager: the window covers the screen with the
    whole picture; F11 again gives back its place and size, and the picture with them."""
    screen = tuple(int(v) for v in xwindow.SCREEN.split("x")[:2])
    before = xwindow.geometry(env, window)
    ok = True
    for name, keys, size in (("F11: full screen", ["F11"], (0, 0) + screen), ("F11 again: the window", ["F11"], before)):
        xwindow.type_keys(env, keys)
        deadline = time.monotonic() + SCREEN_TIMEOUT
        while xwindow.geometry(env, window) != size and time.monotonic() < deadline:
            time.sleep(0.05)
        got = xwindow.geometry(env, window)
        print("%-34s %s" % (name, "%d x %d at %d, %d" % (got[2], got[3], got[0], got[1]) if got else "NO WINDOW"))
        ok &= got == size and wait_for_screen(env, window, Step(step.shot[:-4], name, [], 1), want, out)
    return ok


def farewell_lines(text):
    rows = [line.rstrip() for line in text.split("\n")]
    while rows and not rows[-1]:
        rows.pop()
    return rows


def window_run(build, work, out, plan, expected_dat, farewell):
    """Plays the road in the window; (passed, the monotonic time each step's keys began)."""
    folder = play_folder(build, os.path.join(work, "window"))
    command = [os.path.join(build, "game", "tblast")]
    rss_file = os.path.join(work, "tblast-time.txt")
    if os.path.exists("/usr/bin/time"):
        command = ["/usr/bin/time", "-v", "-o", rss_file] + command
    ok = True
    began = {}
    # The recording in memory where there is a tmpfs: a disk that other work keeps busy can hold
    # up the audio thread's writes for a quarter of a second, which no sound survives.
    recording = os.path.join(work, "speaker.raw")
    if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK):
        recording = os.path.join("/dev/shm", "tb-speaker-%d.raw" % os.getpid())
    # The disk driver writes through a pipe: the game closes its sound device in silences and
    # opens it again for the next tone, and each opening would start a file afresh.
    pipe = os.path.join(work, "speaker.fifo")
    os.mkfifo(pipe)
    drain = Drain(pipe, recording)
    with xwindow.Xvfb() as x, drain:
        env = x.env(False, TZ="UTC", **frozen_clock(build),
                    SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=pipe,
                    TB_FRAME_LOG=os.path.join(work, "frames.log"), TB_AUDIO_LOG=os.path.join(work, "audio.log"),
                    TB_KEY_LOG=os.path.join(work, "keys.log"))
        with open(os.path.join(work, "tblast.out"), "wb") as stdout, \
                open(os.path.join(work, "tblast.err"), "wb") as stderr:
            started = time.monotonic()
            proc = subprocess.Popen(command, cwd=folder, env=env, stdout=stdout, stderr=stderr,
                                    start_new_session=True)
        priorities = ThreadPriorities(proc.pid)
        priorities.start()
        try:
            window = None
            deadline = time.monotonic() + SCREEN_TIMEOUT
            while window is None and time.monotonic() < deadline and proc.poll() is None:
                window = xwindow.find_window(env, "tblast")
                time.sleep(0.05)
            if window is None:
                print("the tblast window did not open")
                return False, began
            smallest = xwindow.minimum_size(env, window)
            print("%-34s %s" % ("smallest window size", "%d x %d" % smallest if smallest else "NOT SET"))
            ok &= smallest == (320, 240)
            xwindow.focus(env, window)
            for step in plan:
                # A short breath after the screen showed, as a player's eyes take.
                time.sleep(0.3)
                began[step.shot[:-4]] = time.monotonic()
                send(env, window, step.keys, max(1, round(step.gap * 600)))
                want = xwindow.load_png(os.path.join(out, step.shot))
                if not wait_for_screen(env, window, step, want, out):
                    return False, began
                if step.shot == "title.png":
                    ok &= full_screen_and_back(env, window, step, want, out)
            time.sleep(0.3)
            began["end"] = time.monotonic()
            xwindow.type_keys(env, ["space"])
            try:
                status = proc.wait(timeout=EXIT_TIMEOUT)
                ran = time.monotonic() - started  # time's own clock is the frozen one
            except subprocess.TimeoutExpired:
                print("tblast did not end after the farewell's key")
                return False, began
        finally:
            priorities.done.set()
            if proc.poll() is None:
                # Asked first, as closing the window asks: the game then writes its logs.
                os.killpg(proc.pid, signal.SIGTERM)
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    os.killpg(proc.pid, signal.SIGKILL)
                    proc.wait()
            drain.close()
            if recording != os.path.join(work, "speaker.raw") and os.path.exists(recording):
                shutil.move(recording, os.path.join(work, "speaker.raw"))
    print("%-34s %d" % ("exit status", status))
    good, line = priorities.verdict()
    print(line)
    ok &= good
    ok &= status == 0
    if status != 0:
        with open(os.path.join(work, "tblast.err"), encoding="utf-8", errors="replace") as f:
            print("  its standard error: %r" % f.read()[-1000:])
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
        used = dict(line.strip().rsplit(": ", 1) for line in open(rss_file) if ": " in line)
        print("%-34s %s kB" % ("tblast peak resident set", used.get("Maximum resident set size (kbytes)", "?")))
        cpu = float(used["User time (seconds)"]) + float(used["System time (seconds)"])
        share = cpu / ran
        print("%-34s %.4f of a core (%.2f s over %.1f s)%s" % (
            "tblast processor share", share, cpu, ran, "" if share <= CPU_SHARE else "  MORE THAN %.2f" % CPU_SHARE))
        ok &= share <= CPU_SHARE
    return ok, began


class Drain:
    """Copies what the pipe's writers write into a file, across any number of openings of the
    pipe: a cat of its own holds the pipe open for reading and writing, so that a writer's open
    never waits for a reader and the end of one writer is no end of the copy."""

    def __init__(self, pipe, path):
        self.pipe, self.path, self.proc = pipe, path, None

    def __enter__(self):
        end = os.open(self.pipe, os.O_RDWR)
        with open(self.path, "wb") as out:
            self.proc = subprocess.Popen(["cat"], stdin=end, stdout=out)
        os.close(end)
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        """Ends the copying once the writers are gone; the file is whole after it."""
        if self.proc is None:
            return
        time.sleep(0.5)  # what the last writer wrote is read meanwhile
        xwindow.end_process(self.proc)
        self.proc = None


class ThreadPriorities(threading.Thread):
    """Looks at the tested program's threads every 50 ms while it runs: none may run at a
    higher priority than the program's own thread. A sound thread above it takes nearly all of
    the program's share of the processor where the kernel shares it out program by program, and
    beside busy processes the program's thread then waits up to a second to run."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid, self.done, self.looks, self.above = pid, threading.Event(), 0, set()

    REALTIME = (1, 2)  # SCHED_FIFO, SCHED_RR

    @staticmethod
    def read(path):
        """(name, nice, policy) of the process or thread whose stat file is path; None once it
        is gone."""
        try:
            with open(path) as f:
                stat = f.read()
        except OSError:
            return None
        rest = stat[stat.rindex(")") + 2:].split()
        return stat[stat.index("(") + 1:stat.rindex(")")], int(rest[16]), int(rest[38])

    def program(self):
        """The program's process: pid itself, or its child where pid is the timing wrapper."""
        try:
            with open("/proc/%d/task/%d/children" % (self.pid, self.pid)) as f:
                children = [int(c) for c in f.read().split()]
        except OSError:
            return None
        for pid in [self.pid] + children:
            got = self.read("/proc/%d/stat" % pid)
            if got and got[0] == "tblast":
                return pid
        return None

    def run(self):
        pid = None
        while not self.done.wait(0.05):
            pid = pid or self.program()
            if pid is None:
                continue
            main = self.read("/proc/%d/task/%d/stat" % (pid, pid))
            try:
                tasks = [int(t) for t in os.listdir("/proc/%d/task" % pid) if int(t) != pid]
            except OSError:
                tasks = None
            if main is None or tasks is None:
                return  # the program has ended
            threads = [t for t in (self.read("/proc/%d/task/%d/stat" % (pid, t)) for t in tasks) if t]
            self.looks += bool(threads)
            self.above |= {t for t in threads
                           if t[1] < main[1] or (t[2] in self.REALTIME and main[2] not in self.REALTIME)}

    def verdict(self):
        """(passed, line): the program's other threads seen, none above its own."""
        self.done.set()
        self.join()
        if self.above:
            return False, "%-34s DIFFERS: %s above the program's thread" % (
                "tblast's threads' priority", ", ".join("%s (nice %d, policy %d)" % t for t in sorted(self.above)))
        return self.looks > 0, "%-34s %s" % ("tblast's threads' priority", (
            "the program's own, in %d looks at its other threads" % self.looks if self.looks
            else "NOT SEEN: no look found a thread besides the program's"))


def moving_parts_match(work, out, starts, began):
    """The window's frames and sound against tbrun's, stretch by stretch of the road."""
    interval, host_start, frames = moving_parts.read_frame_log(os.path.join(work, "frames.log"))
    pictures = moving_parts.read_pictures(os.path.join(out, "frames.txt"))
    tones = moving_parts.read_tones(os.path.join(out, "sound.txt"))
    recording = moving_parts.Recording(os.path.join(work, "speaker.raw"), os.path.join(work, "audio.log"))

    def stretch(first, after):
        """A stretch from the keys of step first to those of step after: in tbrun's seconds,
        and in the window host's."""
        return (starts[first], starts[after]), (began[first] - host_start, began[after] - host_start)

    intro, intro_window = stretch("intro", "title")
    intro_window = (0.0, intro_window[1])
    # The intro's animation ends with the pause after the name's last click; PRESENTS then
    # pulses at the pace of the polling loop, which the window cannot share.
    animation = (0.0, max(s + d for s, f, d in tones if s < intro[1]))
    flash, flash_window = stretch("flash", "more-back")
    won, won_window = stretch("won", "again2")
    # The iris: from the fans' long pause to the last box; the board before it shows the time
    # used, and the text after it the seconds, both following the clock.
    pauses = [(s, d) for s, f, d in tones if f == 30000 and won[0] <= s < won[1]]
    first_pause = next(s for s, d in pauses if d > 1)
    iris = (first_pause, pauses[-1][0])
    ok = True
    for name, span, window_span in (("intro: lens, rings and name", animation, intro_window),
                                    ("More Options: the bar flashes", flash, flash_window),
                                    ("Hard win: fans and closing iris", iris, won_window)):
        good, lines = moving_parts.check_pictures(name, pictures, span, frames, window_span, interval)
        print("\n".join(lines))
        ok &= good
        if not good:
            reads = [t - host_start for t in READS if window_span[0] <= t - host_start < window_span[1]]
            print("  the window read back at %s s of its clock" % ", ".join("%.3f" % t for t in reads[:6]))
    for name, first, after in (("intro: lens, rings, clicks", "intro", "title"), ("title jingle", "title", "options"),
                               ("loss: sweep, explosion, crackle", "loss", "again")):
        span, window_span = stretch(first, after)
        if first == "intro":
            window_span = (0.0, window_span[1])
        for check in (lambda: moving_parts.check_tones(name, tones, span, recording, window_span),
                      lambda: moving_parts.check_recording("  recorded", recording, window_span)):
            good, lines = check()
            print("\n".join(lines))
            ok &= good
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
    if missing:
        print("window test: missing tools; install them with: apt-get install -y " + " ".join(missing))
        return 2
    for program in ("game/tblast", "reset/tbclear", "tools/tbrun", "tests/libtb_frozen_clock.so"):
        if not os.access(os.path.join(build, program), os.X_OK):
            print("window test: %s is not built (make build)" % os.path.join(build, program))
            return 2
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    work = tempfile.mkdtemp(prefix="tb-window-")
    try:
        columns, rows = read_settings(play_folder(build, os.path.join(work, "defaults")))
        loss = losing_keys(build, work, steps(columns, rows), columns, rows)
        mines = hard_mines(build, work, steps(columns, rows, loss))
        plan = steps(columns, rows, loss, winning_chunks(mines))
        # The headless run: the same keys, each screen shot once it has settled.
        folder = play_folder(build, os.path.join(work, "headless"))
        items, starts = [], {}
        for step in plan:
            starts[step.shot[:-4]] = script_time(items)
            items += step_items(step) + [("shot", step.shot)]
        starts["end"] = script_time(items)
        items += [("text", "farewell.txt"), ("sound", "sound.txt"), ("frames", "frames.txt"), ("keys", ["space"]),
                  ("wait", 1)]
        status = tbrun(build, folder, items, out)
        if status != 0:
            print("window test: the headless run ended with status %d, not 0" % status)
            return 1
        tones = moving_parts.read_tones(os.path.join(out, "sound.txt"))
        for n, step in enumerate(plan):
            begin, after = starts[step.shot[:-4]], starts[plan[n + 1].shot[:-4] if n + 1 < len(plan) else "end"]
            step.sounds_for = max([s + d - begin for s, f, d in tones if begin <= s < after], default=0.0)
        with open(os.path.join(out, "farewell.txt"), encoding="latin-1") as f:
            farewell = farewell_lines(f.read())
        with open(os.path.join(folder, "TBLAST.DAT"), "rb") as f:
            expected_dat = f.read()
        print("window test: %d keys to the loss, %d to win the Hard game with its %d mines, found by tbrun"
              % (len(loss[0]), sum(len(s.keys) for s in plan if s.gap == WIN_GAP), len(mines)))
        ok, began = window_run(build, work, out, plan, expected_dat, farewell)
        if not ok:
            # When the keys came and were taken, to tell a late window from keys sent late.
            for name in ("keys.log", "frames.log"):
                if os.path.exists(os.path.join(work, name)):
                    shutil.copy(os.path.join(work, name), out)
            print("  the window's key log and frame log: %s/{keys.log,frames.log}" % out)
        if ok:
            ok = moving_parts_match(work, out, starts, began)
            if not ok:
                for name in ("frames.log", "audio.log", "speaker.raw", "keys.log"):
                    shutil.copy(os.path.join(work, name), out)
                print("  the window's frame log, audio log, recording and key log: "
                      "%s/{frames.log,audio.log,speaker.raw,keys.log}" % out)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("window test: " + ("passed" if ok else "FAILED"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
