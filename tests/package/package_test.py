#!/usr/bin/env python3
"""The Debian package of make package, checked and played as a user gets it.

What ships is checked with Debian's own tools: desktop-file-validate on both menu entries,
appstreamcli validate on both metainfo files, lintian on the .deb (no error and no warning),
man --warnings on every manual page; and the icons' sizes and the metainfo's screenshots are
looked at. Then the package is installed, the game is started as its menu entry starts it
(the entry's Exec line, the launcher) on a private X server with a fresh HOME and
XDG_DATA_HOME, its time of day frozen at noon by the build's tb_frozen_clock preload (it still
sleeps as a player's copy does): the window must show the intro, the title and the quit
question as tbrun draws them, pixel for pixel, and the keys end it with status 0 after
answering N. The launcher must have made XDG_DATA_HOME/tumbleblast with the
default files and nothing else anywhere in HOME. The package is removed, and none of its files
may be left. Last, make install PREFIX=... and DESTDIR=... put the same under a prefix, whose
menu entries and launchers name that prefix.

usage: package_test.py [--build DIR] [--deb FILE]
Exit status 0 when every check passed, 1 when one did not, 2 when something needed is missing.
"""

import argparse
import glob
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the checkout
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from tests.window import window_test  # noqa: E402
from tests.window import xwindow  # noqa: E402

PACKAGE = "tumbleblast"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
# The one warning appstreamcli gives: the ids are not reverse domain names, since the maker
# has no domain to name.
APPSTREAM_KEPT = "cid-desktopapp-is-not-rdns"
APT = ["apt-get", "-y", "-o", "DPkg::Lock::Timeout=120"]
TOOLS = {"desktop-file-validate": "desktop-file-utils", "appstreamcli": "appstream",
         "lintian": "lintian", "man": "man-db", "dpkg-deb": "dpkg"}

failures = []


def check(name, ok, detail=""):
    print("%-44s %s%s" % (name, "ok" if ok else "FAILED", (": " + detail) if detail and not ok else ""))
    if not ok:
        failures.append(name)
    return ok


def run(command, **kw):
    kw.setdefault("timeout", 120)
    return subprocess.run(command, capture_output=True, text=True, **kw)


def show(text, indent="  "):
    for line in text.rstrip().splitlines():
        print(indent + line)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def files_of(root):
    """Every file and link under root, as paths relative to it."""
    found = []
    for folder, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(folder, n), root) for n in names]
    return sorted(found)


def check_contents(deb, tree):
    """What the package holds, checked with the tools of the field."""
    run(["dpkg-deb", "-x", deb, tree], check=True)
    entries = sorted(glob.glob(os.path.join(tree, "usr/share/applications/*.desktop")))
    check("two menu entries", len(entries) == 2, " ".join(map(os.path.basename, entries)))
    for entry in entries:
        r = run(["desktop-file-validate", entry])
        check("desktop-file-validate " + os.path.basename(entry), r.returncode == 0 and not r.stdout.strip(),
              r.stdout + r.stderr)

    metainfo = sorted(glob.glob(os.path.join(tree, "usr/share/metainfo/*.metainfo.xml")))
    check("two metainfo files", len(metainfo) == 2)
    shots = os.path.join(tree, "usr/share/tumbleblast/screenshots")
    for path in metainfo:
        r = run(["appstreamcli", "validate", "--no-net", path])
        bad = [l for l in r.stdout.splitlines() if re.match(r"[EW]:", l) and APPSTREAM_KEPT not in l]
        if bad or "E:" in r.stdout:
            show(r.stdout)
        else:  # its "Validation failed" stands for the one warning kept on purpose
            show(f"appstreamcli: valid but for the accepted warning {APPSTREAM_KEPT}")
        check("appstreamcli validate " + os.path.basename(path), not bad and "E:" not in r.stdout, "; ".join(bad))
        with open(path, encoding="utf-8") as f:
            images = re.findall(r"<image[^>]*>[^<]*/([^/<]+)</image>", f.read())
        sizes = {name: png_size(os.path.join(shots, name)) if os.path.exists(os.path.join(shots, name)) else None
                 for name in images}
        check("screenshots of " + os.path.basename(path), images and all(s == (1600, 1200) for s in sizes.values()),
              repr(sizes))

    palettes = [os.path.join(tree, "usr/share/tumbleblast/palettes", name)
                for name in ("tumbleblast-vga.gpl", "tumbleblast-vga.pal")]
    check("the VGA palette for paint programs", all(os.path.isfile(p) for p in palettes), repr(palettes))

    icons = {}
    for size in ICON_SIZES:
        for name in ("tumbleblast", "tumbleblast-pixsmith"):
            path = os.path.join(tree, "usr/share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, name))
            icons[path] = png_size(path) if os.path.exists(path) else None
    check("icons at %s pixels" % ", ".join(map(str, ICON_SIZES)),
          all(icons[p] is not None and icons[p][0] == icons[p][1] == int(p.split("/")[-3].split("x")[0])
              for p in icons), repr(icons))

    r = run(["lintian", "--display-info", deb], timeout=300)
    print("lintian %s:" % os.path.basename(deb))
    show(r.stdout or "(nothing to say)")
    bad = [l for l in r.stdout.splitlines() if re.match(r"[EW]:", l)]
    check("lintian: no error, no warning", not bad, "; ".join(bad))

    pages = sorted(glob.glob(os.path.join(tree, "usr/share/man/man6/*.6.gz")))
    check("manual pages", len(pages) >= 3, " ".join(map(os.path.basename, pages)))
    for page in pages:
        r = run(["man", "--warnings", "-l", page], env=dict(os.environ, MANWIDTH="80"))
        check("man --warnings " + os.path.basename(page), r.returncode == 0 and not r.stderr.strip()
              and "NAME" in r.stdout, r.stderr)


def installed():
    r = run(["dpkg-query", "-W", "-f=${Status}", PACKAGE])
    return r.returncode == 0 and "install ok installed" in r.stdout


def purge():
    return run(APT + ["purge", PACKAGE], timeout=300)


def play(build, work):
    """The installed game started as its menu entry starts it, played to its end with keys."""
    with open("/usr/share/applications/tumbleblast.desktop", encoding="utf-8") as f:
        command = re.search(r"^Exec=(.*)$", f.read(), re.M).group(1).split()
    check("menu entry starts an installed launcher", os.access(command[0], os.X_OK), command[0])
    home, data, tmp = (os.path.join(work, n) for n in ("home", "data", "tmp"))
    for folder in (home, data, tmp):
        os.makedirs(folder)

    # What the window must show, drawn by tbrun with the same keys and the same clock.
    out = os.path.join(work, "headless")
    folder = xwindow.play_folder(build, os.path.join(work, "defaults"))
    intro = window_test.Step("intro", "intro", [], 8, shape=[window_test.cells(23, 17, 24)])
    plan = [intro,
            window_test.Step("title", "title with the main menu", ["space"], 4),
            window_test.Step("quit", "quit question (text screen)", ["Down"] * 5 + ["Enter"], 1),
            window_test.Step("farewell", "farewell (text screen)", ["n"], 1)]
    os.makedirs(out)
    items = [it for s in plan for it in (("keys", s.keys), ("wait", s.wait), ("shot", s.shot))]
    status = window_test.tbrun(build, folder, items + [("keys", ["space"]), ("wait", 1)], out)
    check("headless run of the same keys", status == 0, "status %d" % status)
    with open(os.path.join(folder, "TBLAST.DAT"), "rb") as f:
        default_dat = f.read()
    with open(os.path.join(folder, "TBLAST.HIS"), "rb") as f:
        default_his = f.read()

    with xwindow.Xvfb() as x:
        env = x.env(False, HOME=home, XDG_DATA_HOME=data, TMPDIR=tmp, TZ="UTC",
                    **window_test.frozen_clock(build))
        # As a desktop starts a program: a new session, no terminal, no folder of its own.
        with open(os.path.join(work, "launcher.out"), "wb") as stdout:
            proc = subprocess.Popen(command, cwd="/", env=env, stdin=subprocess.DEVNULL, stdout=stdout,
                                    stderr=subprocess.STDOUT, start_new_session=True)
        try:
            # SDL may make its window anew for the renderer it picks: the window is the one
            # that is still there half a second later.
            window, seen = None, None
            deadline = time.monotonic() + window_test.SCREEN_TIMEOUT
            while window is None and time.monotonic() < deadline and proc.poll() is None:
                found = xwindow.find_window(env, "tblast")
                window = found if found is not None and found == seen else None
                seen = found
                time.sleep(0.5 if found else 0.05)
            if not check("the installed game's window opened", window is not None):
                return
            xwindow.focus(env, window)
            for step in plan:
                time.sleep(0.3)
                xwindow.type_keys(env, [window_test.KEYS[k][1] for k in step.keys])
                want = xwindow.load_png(os.path.join(out, step.shot))
                if not check("window shows the " + step.name,
                             window_test.wait_for_screen(env, window, step, want, out)):
                    return
            time.sleep(0.3)
            xwindow.type_keys(env, ["space"])
            try:
                status = proc.wait(timeout=window_test.EXIT_TIMEOUT)
            except subprocess.TimeoutExpired:
                status = None
            check("the game ended with status 0 after the farewell's key", status == 0, repr(status))
        finally:
            if proc.poll() is None:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()

    with open(os.path.join(work, "launcher.out"), encoding="utf-8", errors="replace") as f:
        first = f.readline().rstrip("\n")
    place = os.path.join(data, "tumbleblast")
    check("the launcher said where the files are",
          first == "tumbleblast: wrote the default TBLAST.DAT TBLAST.HIS in " + place, repr(first))
    made = files_of(data)
    check("XDG_DATA_HOME holds the game's files alone",
          made == ["tumbleblast/TBLAST.DAT", "tumbleblast/TBLAST.HIS"], repr(made))
    with open(os.path.join(place, "TBLAST.DAT"), "rb") as f:
        dat = f.read()
    with open(os.path.join(place, "TBLAST.HIS"), "rb") as f:
        his = f.read()
    check("they are tbclear's, left as they were after N", dat == default_dat and his == default_his)
    check("nothing was written in HOME or TMPDIR", files_of(home) == [] and files_of(tmp) == [],
          repr(files_of(home) + files_of(tmp)))


def check_install(build, work):
    """make install with PREFIX, and with DESTDIR, as from a checkout."""
    prefix = os.path.join(work, "prefix")
    r = run(["make", "install", "BUILD=" + build, "PREFIX=" + prefix], cwd=ROOT, timeout=600)
    check("make install PREFIX=...", r.returncode == 0, r.stdout[-2000:] + r.stderr[-2000:])
    programs = ["tblast", "pixsmith", "tbclear", "tumbleblast", "tumbleblast-pixsmith",
                "gfx_builtin", "gfx_to_png", "png_to_gfx"]
    check("programs in PREFIX/bin", all(os.access(os.path.join(prefix, "bin", p), os.X_OK) for p in programs))
    with open(os.path.join(prefix, "share/applications/tumbleblast-pixsmith.desktop"), encoding="utf-8") as f:
        entry = f.read()
    check("menu entry names PREFIX's launcher", "\nExec=%s/bin/tumbleblast-pixsmith\n" % prefix in entry)
    # The launcher finds the programs beside it, whatever PATH holds.
    env = dict(os.environ, PATH="/usr/bin:/bin")
    r = run([os.path.join(prefix, "bin", "tumbleblast-pixsmith"), "--version"], env=env)
    check("installed launcher starts PREFIX's program", r.returncode == 0 and r.stdout.startswith("pixsmith (Tumbleblast) "),
          r.stdout + r.stderr)
    stage = os.path.join(work, "stage")
    r = run(["make", "install", "BUILD=" + build, "PREFIX=/usr"], cwd=ROOT, env=dict(os.environ, DESTDIR=stage),
            timeout=600)
    with open(os.path.join(stage, "usr/share/applications/tumbleblast.desktop"), encoding="utf-8") as f:
        entry = f.read()
    check("DESTDIR=... make install PREFIX=/usr", r.returncode == 0 and "\nExec=/usr/bin/tumbleblast\n" in entry
          and os.path.exists(os.path.join(stage, "usr/share/man/man6/tblast.6.gz")))


def main():
    # A time limit from outside leaves through the finally blocks, which remove the package.
    signal.signal(signal.SIGTERM, window_test.stop_on_term)
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--deb", default=None)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    debs = [args.deb] if args.deb else sorted(glob.glob(os.path.join(ROOT, "build-package", PACKAGE + "_*.deb")),
                                              key=os.path.getmtime)
    missing = xwindow.missing_tools(TOOLS)
    if missing:
        print("package test: missing tools; install them with: apt-get install -y " + " ".join(missing))
        return 2
    if os.geteuid() != 0:
        print("package test: it installs the package, so it runs as root")
        return 2
    if not debs or not os.access(os.path.join(build, "tools", "tbrun"), os.X_OK) \
            or not os.path.exists(window_test.frozen_clock(build)["LD_PRELOAD"]):
        print("package test: needs the package (make package) and a build (make build)")
        return 2
    deb = os.path.abspath(debs[-1])
    work = tempfile.mkdtemp(prefix="tb-package-")
    try:
        check_contents(deb, os.path.join(work, "contents"))
        if installed():
            print("package test: %s was installed (an earlier run stopped?): removing it first" % PACKAGE)
            purge()
        listed = [l.split(None, 5)[-1].split(" -> ")[0].lstrip(".") for l in
                  run(["dpkg-deb", "-c", deb], check=True).stdout.splitlines()]
        fresh_dirs = [p for p in listed if p.endswith("/") and not os.path.exists(p)]
        r = run(APT + ["install", deb], timeout=300)
        if check("apt-get install " + os.path.basename(deb), r.returncode == 0 and installed(), r.stdout[-2000:] + r.stderr):
            try:
                play(build, os.path.join(work, "play"))
            finally:
                r = purge()
                check("apt-get purge " + PACKAGE, r.returncode == 0 and not installed(), r.stderr)
            left = [p for p in listed if not p.endswith("/") and os.path.lexists(p)]
            left += [p for p in fresh_dirs if os.path.exists(p)]
            check("nothing of the package left", not left, " ".join(left))
            player = os.path.join(work, "play", "data", "tumbleblast", "TBLAST.HIS")
            check("the player's files stay", os.path.exists(player))
        check_install(build, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("package test: " + ("passed" if not failures else "FAILED: " + ", ".join(failures)))
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
