#!/usr/bin/env python3
"""peak_memory: the maximum resident set size of each program, as GNU time -v reports it.

tblast and pixsmith run in their windows on a private Xvfb for a few seconds (the intro's
animation, the editor waiting for a key) and are then closed as a window is closed; tbclear
runs once. Each runs in a fresh folder made by tbclear. For tblast over a whole played session
(intro, menus, a lost game, quit) see the last lines of tests/window/run_window_test.sh.

usage: bench/peak_memory.py [--build DIR] [--seconds S] [--software]
  --software  asks SDL for its software renderer (SDL_RENDER_DRIVER=software)
"""

import os
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # no __pycache__ in the checkout
sys.path.insert(0, ROOT)  # the checkout, whose tests/ is a package
from tests.window import xwindow  # noqa: E402

TIME = "/usr/bin/time"


def peak_kb(report):
    with open(report) as f:
        for line in f:
            if "Maximum resident set size" in line:
                return int(line.split(":")[1])
    raise RuntimeError("no maximum resident set size in " + report)


def children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


def measure_one(build, program, folder, env, seconds):
    """Peak kB of one run; a windowed program is closed after seconds (SIGTERM, which SDL
    turns into the window's close)."""
    report = os.path.join(folder, "time.txt")
    proc = subprocess.Popen([TIME, "-v", "-o", report, os.path.join(build, program)], cwd=folder,
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if seconds:
        time.sleep(seconds)
        for pid in children(proc.pid):
            os.kill(pid, signal.SIGTERM)
    xwindow.end_process(proc, terminate=False)
    return peak_kb(report)


def main():
    args = xwindow.bench_arguments(__doc__, ROOT, lambda p: p.add_argument("--seconds", type=float, default=4))
    build = args.build

    def measure(work, env):
        results = []
        for program, seconds in (("game/tblast", args.seconds), ("editor/pixsmith", args.seconds),
                                 ("reset/tbclear", 0)):
            folder = xwindow.play_folder(build, os.path.join(work, os.path.basename(program)))
            results.append((os.path.basename(program), measure_one(build, program, folder, env, seconds)))
        print("maximum resident set size%s: %s" % (" (software renderer)" if args.software else "",
                                                    ", ".join("%s %d kB" % r for r in results)))
        return 0

    return xwindow.run_window_bench("peak_memory", args.software, measure, {TIME: "time"})


if __name__ == "__main__":
    sys.exit(main())
