#!/usr/bin/env python3
"""cpu_share: the processor share of the whole tblast process in the window, beside a DOS
emulator's and a native desktop game's, measured in the same run on a private Xvfb, and the time
from a key to the changed picture.

Runs build/bench/cpu_scenes (the game's own screens on the window host: the intro from the
start, the main menu, a game with the cursor animating, the win siren over and over, SECONDS
each) in a fresh play folder, then the reference: Debian's dosbox running a DOS program that
polls the keyboard through the BIOS until a key is pressed, assembled here with nasm, for as
long, its share read from /proc. Both with SDL's dummy sound driver (Xvfb machines have no sound
card). Then pixsmith left alone at its edit screen, and GNOME Mines (Debian's gnome-mines) at
rest on its board, each for as long. Last the key latency (bench/key_latency.py): 40 presses
through the X server's test extension, each timed to the window's next damage, in tblast's main
menu (Down and Up) and on GNOME Mines' board (its arrow keys move the keyboard's square). Prints
every share, each as a ratio to dosbox's, and the latencies.

With --renderers, instead runs the scenes once for each way SDL offers to draw (the window host's
own choice, then SDL_RENDER_DRIVER software, opengl and opengles2, each with
SDL_FRAMEBUFFER_ACCELERATION 0 and 1) and prints their shares and peak resident sets.

usage: bench/cpu_share.py [--build DIR] [--seconds S] [--renderers] [--software]
  --software  asks SDL for its software renderer (SDL_RENDER_DRIVER=software)
"""

import os
import re
import subprocess
import sys
import time

# Debian keeps games in /usr/games, which a root shell's PATH leaves out.
os.environ["PATH"] += os.pathsep + "/usr/games"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # no __pycache__ in the checkout
sys.path.insert(0, ROOT)  # the checkout, whose tests/ is a package
from tests.window import xwindow  # noqa: E402

# Mode 13h, then BIOS keyboard polls until a key comes, then back to text and out: a program
# that does nothing but wait for a key the way the game does.
POLL_ASM = """        org 100h
        mov ax, 0013h
        int 10h
poll:   mov ah, 01h
        int 16h
        jz poll
        mov ah, 00h
        int 16h
        mov ax, 0003h
        int 10h
        mov ax, 4C00h
        int 21h
"""

DOSBOX_CONF = """[sdl]
fullscreen=false
output=surface
[cpu]
cycles=auto
[autoexec]
mount c "{folder}"
c:
POLL.COM
exit
"""


def cpu_ticks(pid):
    """utime + stime of the whole process (all its threads), in clock ticks."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def dosbox_share(env, work, seconds):
    """dosbox's processor share while POLL.COM polls, after 3 s for it to start."""
    folder = os.path.join(work, "dos")
    os.makedirs(folder)
    with open(os.path.join(folder, "poll.asm"), "w") as f:
        f.write(POLL_ASM)
    subprocess.run(["nasm", "-f", "bin", "poll.asm", "-o", "POLL.COM"], cwd=folder, check=True, timeout=30)
    conf = os.path.join(folder, "dosbox.conf")
    with open(conf, "w") as f:
        f.write(DOSBOX_CONF.format(folder=folder))
    # HOME in the work folder: dosbox writes its own settings file there, not in the user's.
    log = open(os.path.join(work, "dosbox.log"), "wb")
    proc = subprocess.Popen(["dosbox", "-conf", conf, "-noconsole"], cwd=folder, env=dict(env, HOME=folder),
                            stdout=log, stderr=subprocess.STDOUT)
    try:
        time.sleep(3)
        ticks, began = cpu_ticks(proc.pid), time.monotonic()
        time.sleep(seconds)
        ticks, wall = cpu_ticks(proc.pid) - ticks, time.monotonic() - began
    finally:
        xwindow.end_process(proc)
        log.close()
    return ticks / os.sysconf("SC_CLK_TCK") / wall


def settled_share(command, cwd, env, seconds, title, settle=3.0, keys=None):
    """A program's processor share over seconds, after its window showed and settle seconds
    more (keys, if given, typed into it first); and, with keys, the window's id."""
    log = open(os.path.join(cwd, "share.log"), "ab")
    proc = subprocess.Popen(command, cwd=cwd, env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        window = None
        deadline = time.monotonic() + 30
        while window is None and time.monotonic() < deadline and proc.poll() is None:
            window = xwindow.find_window(env, title)
            time.sleep(0.1)
        if window is None:
            raise RuntimeError("%s opened no window titled %s" % (command[0], title))
        time.sleep(settle)
        if keys:
            xwindow.focus(env, window)
            xwindow.type_keys(env, keys)
            time.sleep(settle)
        ticks, began = cpu_ticks(proc.pid), time.monotonic()
        time.sleep(seconds)
        ticks, wall = cpu_ticks(proc.pid) - ticks, time.monotonic() - began
        return ticks / os.sysconf("SC_CLK_TCK") / wall, proc, window
    except BaseException:
        xwindow.end_process(proc)
        raise
    finally:
        log.close()


def latency(env, window, keys):
    """bench/key_latency.py's summary for a window (the system's Python, which has Xlib)."""
    run = subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "bench", "key_latency.py"), str(int(window, 0)
                          if isinstance(window, str) else window)] + keys, env=env, capture_output=True, text=True,
                         timeout=120)
    return (run.stdout.strip() or run.stderr.strip()[-300:])


def scenes(build, work, env, seconds, name):
    """cpu_scenes' shares in a fresh play folder: {scene: share}, peak kB, the renderer."""
    folder = xwindow.play_folder(build, os.path.join(work, name))
    out = subprocess.run([os.path.join(build, "bench", "cpu_scenes"), str(seconds)], cwd=folder, env=env,
                         capture_output=True, text=True, timeout=10 * seconds + 120).stdout
    match = re.search(r"intro ([\d.]+), main menu ([\d.]+), game ([\d.]+), siren ([\d.]+); peak resident set "
                      r"(\d+) kB \(renderer ([^,]+),", out)
    if not match:
        raise RuntimeError("cpu_scenes printed no figures: %r" % out)
    shares = dict(zip(("intro", "main menu", "game", "siren"), map(float, match.groups()[:4])))
    return shares, int(match.group(5)), match.group(6)


def main():
    def options(parser):
        parser.add_argument("--seconds", type=float, default=20)
        parser.add_argument("--renderers", action="store_true")

    args = xwindow.bench_arguments(__doc__, ROOT, options)
    build = args.build

    def measure(work, env):
        if args.renderers:
            ways = [("the window host's choice", {})]
            for driver in ("software", "opengl", "opengles2"):
                for acceleration in ("0", "1"):
                    ways.append(("SDL_RENDER_DRIVER=%s SDL_FRAMEBUFFER_ACCELERATION=%s" % (driver, acceleration),
                                 {"SDL_RENDER_DRIVER": driver, "SDL_FRAMEBUFFER_ACCELERATION": acceleration}))
            for n, (label, extra) in enumerate(ways):
                shares, peak, renderer = scenes(build, work, dict(env, **extra), args.seconds, "way%d" % n)
                print("%-58s %s; peak %d kB (%s)" % (
                    label, ", ".join("%s %.4f" % kv for kv in shares.items()), peak, renderer))
            return 0
        shares, peak, renderer = scenes(build, work, env, args.seconds, "play")
        reference = dosbox_share(env, work, args.seconds)
        if not reference > 0:
            print("cpu_share: dosbox used no processor time: it did not run its program")
            print(open(os.path.join(work, "dosbox.log"), errors="replace").read()[-2000:])
            return 1
        print("CPU share of the whole process over %.0f s under Xvfb (renderer %s), and as a ratio to dosbox "
              "polling the keyboard (%.4f):" % (args.seconds, renderer, reference))
        for scene, share in shares.items():
            print("  %-10s %.4f  (%.3f of dosbox's)" % (scene, share, share / reference))
        print("  peak resident set %d kB" % peak)
        folder = xwindow.play_folder(build, os.path.join(work, "editor"))
        share, proc, _ = settled_share([os.path.join(build, "editor", "pixsmith")], folder, env, args.seconds,
                                       "pixsmith")
        xwindow.end_process(proc)
        print("  %-10s %.4f  (%.3f of dosbox's)" % ("pixsmith", share, share / reference))
        # GNOME Mines keeps its settings in the home folder: a fresh one in the work folder.
        home = os.path.join(work, "home")
        os.makedirs(home)
        mines_env = dict(env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                         XDG_DATA_HOME=os.path.join(home, ".local", "share"), GSETTINGS_BACKEND="memory")
        # Its first screen asks for a size: Enter takes the first, the small board.
        share, proc, window = settled_share(["dbus-run-session", "--", "gnome-mines"], home, mines_env,
                                            args.seconds, "Mines", keys=["Return"])
        try:
            print("  %-10s %.4f  (%.3f of dosbox's): GNOME Mines at rest on its board" % (
                "gnome-mines", share, share / reference))
            print("key to changed picture, 40 presses: GNOME Mines %s" % latency(mines_env, window, ["Right", "Left"]))
        finally:
            xwindow.end_process(proc)
        folder = xwindow.play_folder(build, os.path.join(work, "latency"))
        # The intro, a key for the title, and the main menu, where Down and Up move the bar.
        share, proc, window = settled_share([os.path.join(build, "game", "tblast")], folder, env, 1, "tblast",
                                            settle=6, keys=["space"])
        try:
            print("key to changed picture, 40 presses: tblast %s" % latency(env, window, ["Down", "Up"]))
        finally:
            xwindow.end_process(proc)
        return 0

    return xwindow.run_window_bench("cpu_share", args.software, measure,
                                    {"dosbox": "dosbox", "nasm": "nasm", "gnome-mines": "gnome-mines"})

if __name__ == "__main__":
    sys.exit(main())
