"""The programs' real windows on a private X server: start Xvfb, find a window, type keys into
it as a player would, and read its picture back at the machine's own size (320 x 200, or
640 x 400 for the text screen) by sampling the centre of every picture pixel.

Tools used: Xvfb, xdotool, ImageMagick's import and convert (Debian: xvfb, xdotool,
imagemagick). Only the Python standard library besides.
"""

import argparse
import os
import select
import shutil
import subprocess
import tempfile
import time

SCREEN = "1024x768x24"  # room for the window's first size, 960 x 720, and true colour
TOOLS = {"Xvfb": "xvfb", "xdotool": "xdotool", "import": "imagemagick", "convert": "imagemagick",
         "xprop": "x11-utils"}


def missing_tools(extra=None):
    """The Debian packages holding the tools that are not on PATH."""
    needed = dict(TOOLS)
    needed.update(extra or {})
    return sorted({pkg for tool, pkg in needed.items() if shutil.which(tool) is None})


class Xvfb:
    """A private X server on a free display number, stopped on exit of the with block. It does
    not reset when its last client leaves, which would turn away the next one meanwhile."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                os.close(read_end)
                self.proc.kill()
                self.proc.wait()
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        end_process(self.proc)

    def env(self, software=False, **extra):
        """The environment for a program shown on this server: the dummy sound driver (there is
        no sound card), SDL's software renderer if asked for, and extra."""
        env = dict(os.environ, DISPLAY=self.display, SDL_AUDIODRIVER="dummy")
        if software:
            env["SDL_RENDER_DRIVER"] = "software"
        env.update(extra)
        return env


def end_process(proc, terminate=True):
    """Ends a process started here: asked to stop, then killed if it does not within 10 s."""
    if terminate:
        proc.terminate()
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def play_folder(build, path):
    """A new folder holding the files tbclear writes."""
    os.makedirs(path)
    subprocess.run([os.path.join(build, "reset", "tbclear")], cwd=path, check=True,
                   capture_output=True, timeout=30)
    return path


def bench_arguments(doc, root, add=None):
    """The arguments of a window benchmark: --build, --software and those add() declares."""
    parser = argparse.ArgumentParser(description=doc.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--software", action="store_true")
    if add:
        add(parser)
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    return args


def run_window_bench(name, software, measure, extra_tools=None):
    """Runs a window benchmark's measure(work, env) on a private X server, with a scratch folder
    removed afterwards, and returns its status; 2, naming the packages to install, when a tool
    is missing."""
    missing = missing_tools(extra_tools)
    if missing:
        print("%s: install %s" % (name, " ".join(missing)))
        return 2
    work = tempfile.mkdtemp(prefix="tb-%s-" % name.replace("_", "-"))
    try:
        with Xvfb() as x:
            return measure(work, x.env(software))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def _x(env, *args, check=True):
    return subprocess.run(list(args), env=env, capture_output=True, timeout=30, check=check).stdout


def find_window(env, title):
    """The id of the visible window of that exact title, or None."""
    out = _x(env, "xdotool", "search", "--onlyvisible", "--name", "^%s$" % title, check=False)
    ids = out.split()
    return ids[-1].decode() if ids else None


def minimum_size(env, window):
    """The smallest size the window asks the window manager for, (width, height), or None."""
    out = _x(env, "xprop", "-id", window, "WM_NORMAL_HINTS", check=False).decode(errors="replace")
    for line in out.splitlines():
        if "minimum size" in line:
            words = line.split()
            try:
                return int(words[-3]), int(words[-1])
            except (ValueError, IndexError):
                return None
    return None


def geometry(env, window):
    """The window's place and size on the screen, (x, y, width, height), or None."""
    out = _x(env, "xwininfo", "-id", window, check=False).decode(errors="replace")
    found = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        if key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            found[key] = int(value)
    if len(found) != 4:
        return None
    return (found["Absolute upper-left X"], found["Absolute upper-left Y"], found["Width"], found["Height"])


def focus(env, window):
    """Gives the window the keyboard, so that typed keys reach it (there is no window manager)."""
    _x(env, "xdotool", "mousemove", "--window", window, "10", "10", check=False)
    _x(env, "xdotool", "windowfocus", window, check=False)


def type_keys(env, keys, delay_ms=60):
    """Presses and releases the keys (X key names) one after another, delay_ms apart."""
    if keys:
        _x(env, "xdotool", "key", "--delay", str(delay_ms), *keys)


def window_size(env, window):
    """The window's (width, height) in pixels, or None."""
    out = _x(env, "xdotool", "getwindowgeometry", "--shell", window, check=False).decode(errors="replace")
    fields = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    try:
        return int(fields["WIDTH"]), int(fields["HEIGHT"])
    except (KeyError, ValueError):
        return None


def click(env, window, x, y, button=1, width=320, height=200):
    """Presses and lets go a mouse button (1 left, 3 right) at the centre of picture pixel (x, y)
    of a width x height picture, where the host shows it in the window's 4:3 area."""
    size = window_size(env, window)
    if size is None:
        raise RuntimeError("the window's size could not be read")
    ax, ay, aw, ah = fit_four_three(*size)
    wx = ax + (2 * x + 1) * aw // (2 * width)
    wy = ay + (2 * y + 1) * ah // (2 * height)
    _x(env, "xdotool", "mousemove", "--window", window, str(wx), str(wy), "click", str(button))


def parse_ppm(data):
    """(width, height, RGB bytes) of a binary PPM with 8-bit samples."""
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    if len(pixels) != width * height * 3:
        raise ValueError("short PPM")
    return width, height, pixels


def capture(env, window):
    """The window's picture as (width, height, RGB bytes), or None while it cannot be read."""
    try:
        result = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], env=env,
                                capture_output=True, timeout=2)
    except subprocess.TimeoutExpired:
        return None
    if result.returncode != 0 or not result.stdout:
        return None
    try:
        return parse_ppm(result.stdout)
    except ValueError:
        return None


def load_png(path):
    """A PNG file as (width, height, RGB bytes)."""
    out = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                         timeout=30, check=True).stdout
    return parse_ppm(out)


def save_png(picture, path):
    width, height, pixels = picture
    header = b"P6\n%d %d\n255\n" % (width, height)
    subprocess.run(["convert", "ppm:-", path], input=header + pixels, timeout=30, check=True)


def fit_four_three(width, height):
    """Where the host puts the picture: the largest 4:3 rectangle centred in the window
    (x, y, w, h), as the SDL host's fitFourThree lays it out."""
    width, height = max(width, 1), max(height, 1)
    if width * 3 > height * 4:
        h = height
        w = max(1, height * 4 // 3)
    else:
        w = width
        h = max(1, width * 3 // 4)
    return (width - w) // 2, (height - h) // 2, w, h


def sample(window_picture, width, height):
    """The window's picture read back at width x height: the window pixel at the centre of
    each picture pixel inside the 4:3 area."""
    win_w, win_h, pixels = window_picture
    ax, ay, aw, ah = fit_four_three(win_w, win_h)
    columns = [3 * (ax + (2 * x + 1) * aw // (2 * width)) for x in range(width)]
    rows = []
    for y in range(height):
        wy = ay + (2 * y + 1) * ah // (2 * height)
        line = pixels[wy * win_w * 3:(wy + 1) * win_w * 3]
        rows.append(b"".join(line[c:c + 3] for c in columns))
    return width, height, b"".join(rows)
