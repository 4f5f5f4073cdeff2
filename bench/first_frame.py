#!/usr/bin/env python3
"""first_frame: how long tblast takes from exec to its first picture in the window.

Starts a private Xvfb, then runs tblast several times in a fresh play folder (files made by
tbclear) and, from the moment of exec, reads the window back as fast as the X tools allow:
the time the window is first seen, and the time it first shows something other than black
(the intro's stars). Prints the median, the range and how long one look takes (the figures
are that coarse). The program is told nothing: it runs as a player starts it, with the
dummy sound driver because Xvfb machines have no sound card.

usage: bench/first_frame.py [--build DIR] [--runs N] [--software]
  --software  asks SDL for its software renderer (SDL_RENDER_DRIVER=software)
"""

import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # no __pycache__ in the checkout
sys.path.insert(0, ROOT)  # the checkout, whose tests/ is a package
from tests.window import xwindow  # noqa: E402

LIMIT = 30.0


def one_run(build, folder, env):
    """(seconds to the window, seconds to the first picture, looks taken, seconds looking)."""
    began = time.monotonic()
    proc = subprocess.Popen([os.path.join(build, "game", "tblast")], cwd=folder, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window, seen = None, None
        looks, looking = 0, 0.0
        while time.monotonic() - began < LIMIT and proc.poll() is None:
            # The host makes its window once, so once found it is the one to read.
            if window is None:
                window = xwindow.find_window(env, "tblast")
                if window is None:
                    continue
                seen = time.monotonic() - began
            t = time.monotonic()
            picture = xwindow.capture(env, window)
            looks += 1
            looking += time.monotonic() - t
            if picture is not None and picture[2].strip(b"\0"):
                return seen, time.monotonic() - began, looks, looking
        raise RuntimeError("no picture in the tblast window within %.0f s" % LIMIT)
    finally:
        xwindow.end_process(proc)


def main():
    args = xwindow.bench_arguments(__doc__, ROOT, lambda p: p.add_argument("--runs", type=int, default=7))
    build = args.build

    def measure(work, env):
        windows, pictures, look_times = [], [], []
        for n in range(args.runs):
            folder = xwindow.play_folder(build, os.path.join(work, "run%d" % n))
            seen, first, looks, looking = one_run(build, folder, env)
            windows.append(seen)
            pictures.append(first)
            look_times.append(looking / max(looks, 1))
        ms = lambda v: "%.0f ms" % (v * 1000)  # noqa: E731
        print("tblast, %d runs%s: window seen after %s (%s to %s), first picture after %s (%s to %s); "
              "one look at the window takes %s" % (
                  args.runs, " (software renderer)" if args.software else "",
                  ms(statistics.median(windows)), ms(min(windows)), ms(max(windows)),
                  ms(statistics.median(pictures)), ms(min(pictures)), ms(max(pictures)),
                  ms(statistics.median(look_times))))
        return 0

    return xwindow.run_window_bench("first_frame", args.software, measure)


if __name__ == "__main__":
    sys.exit(main())
