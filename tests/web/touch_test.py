#!/usr/bin/env python3
"""The browser edition on a phone: Chromium's mobile emulation, touch events only.

The site is served on 127.0.0.1 and opened in Debian's Chromium emulating a phone held
sideways (844 x 390 CSS pixels, three device pixels to one, touch) with the time of day
standing at 12:00:00, as the desktop browser test does. No key and no mouse event is sent: the
player's fingers are the DevTools protocol's touch events (Input.dispatchTouchEvent) on the
picture and on the row of keys the page shows under it, and the phone's keyboard is the page's
text field. Before each step the canvas must equal what tbrun draws after the same input
(a tap is a left click there, a long press a right click, a drag a drag of the left button,
an on-screen key its key). The road:

  1. the first tap starts the sound (the AudioContext runs); the intro, the title by a tap;
     More Options by the on-screen keys, the Easy grid chosen; a game won by taps (each square
     marked by a first tap and uncovered by a second, the aim for fingers) and three mines
     tagged by long presses, with the mines read off a loss as the window test reads them; the
     record's name typed in the text field, the list; the mines one up in Options; Quit and Y,
     the farewell, "Start again" focused; TBLAST.DAT as tbrun saved it;
  2. pixsmith.html: a colour by the on-screen keys, a finger's drag across 10 cells painting
     all 10, the tile set saved by the on-screen keys and the text field;
  3. Chromium reports the page installable (Page.getInstallabilityErrors), and the service
     worker's cache carries the build's version, and a new build's sw.js replaces it;
  4. the server stopped: the game's page reloads from the offline copy with its files (the
     record, the tile set); the options changed and the tab reloaded without Quit, the start
     notice offers them back and Restore makes them TBLAST.DAT; the sound switched off stays off.

usage: touch_test.py [--build DIR] [--web DIR] [--out DIR]
Exit status 0 when every check passed, 1 when one did not (pictures in build-web/touch-test/,
or in DIR/touch), 2 when a tool is missing.
"""

import argparse
import os
import re
import shutil
import signal
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
from tests.web import web_test as web  # noqa: E402  the server, the browser, the canvas and the comparisons
from tests.window import window_test as road  # noqa: E402
from tests.window import xwindow  # noqa: E402

CLOCK = web.CLOCK
NAME = "Fingers"
PHONE = {"width": 844, "height": 390, "pixelRatio": 3.0, "touch": True}
PHONE_AGENT = ("Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) "
               "Chrome/120.0 Mobile Safari/537.36")
LONG_PRESS = 0.7  # seconds a long press is held (the page takes 0.4 s)

# tbrun's key of an on-screen key's name.
TBRUN_KEYS = {"up": "{Up}", "down": "{Down}", "left": "{Left}", "right": "{Right}", "enter": "{Enter}",
              "esc": "{Esc}", "backspace": "{Backspace}"}


def tbrun_item(name):
    """What a finger's input is in a tbrun script."""
    kind, _, rest = name.partition(":")
    if kind in ("tap", "twotap"):
        return "{click %s %s}" % tuple(rest.split(":"))
    if kind == "long":
        return "{rclick %s %s}" % tuple(rest.split(":"))
    if kind == "drag":
        return "{drag %s %s %s %s}" % tuple(rest.split(":"))
    if kind == "key":
        return TBRUN_KEYS.get(rest, rest)
    if kind == "type":
        return rest
    raise ValueError(name)


def tbrun(build, program, folder, items, workdir):
    import subprocess
    command = [os.path.join(build, "tools", "tbrun"), "--time", CLOCK, "--still", "--dir", folder, program, "-"]
    return subprocess.run(command, input=road.script(items, tbrun_item).encode(), cwd=workdir, capture_output=True,
                          timeout=120).returncode


def headless(build, program, folder, plan, out, after=()):
    items = []
    for step in plan:
        items += [("keys", step.keys), ("wait", step.wait), ("shot", step.shot)]
    return tbrun(build, program, folder, items + list(after), out)


def start_phone(profile):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = web.find_chromium()
    for arg in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + profile, "--autoplay-policy=user-gesture-required"):
        options.add_argument(arg)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_experimental_option("mobileEmulation", {"deviceMetrics": PHONE, "userAgent": PHONE_AGENT})
    driver_path = os.environ.get("CHROMEDRIVER") or shutil.which("chromedriver") or "/usr/bin/chromedriver"
    driver = webdriver.Chrome(service=Service(driver_path), options=options)
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    return driver


class Phone(web.Page):
    """The page under fingers: every input is a touch event."""

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "radiusX": 4, "radiusY": 4, "id": 1}]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    picture = None  # where the picture is on the page, read once for each step's input

    def point(self, x, y):
        """The page's point at the middle of picture pixel (x, y)."""
        if self.picture is None:
            self.picture = self.driver.execute_script(
                "const r = document.getElementById('picture').getBoundingClientRect(); "
                "return [r.left, r.top, r.width, r.height];")
        r = self.picture
        return r[0] + (x + 0.5) / 320 * r[2], r[1] + (y + 0.5) / 200 * r[3]

    def tap_at(self, x, y, hold=0.03):
        self.touch("touchStart", x, y)
        time.sleep(hold)
        self.touch("touchEnd", x, y)

    def tap_element(self, css):
        self.wait_for(lambda: self.driver.execute_script(
            "const e = document.querySelector(arguments[0]); return !!e && e.offsetParent !== null;", css), css)
        x, y = self.driver.execute_script(
            "const r = document.querySelector(arguments[0]).getBoundingClientRect(); "
            "return [r.left + r.width / 2, r.top + r.height / 2];", css)
        self.tap_at(x, y)

    def keys(self, names):
        self.picture = None  # the row of keys may have changed the picture's place
        for name in names:
            kind, _, rest = name.partition(":")
            if kind in ("tap", "twotap", "long"):
                x, y = self.point(*(int(v) for v in rest.split(":")))
                if kind == "long":
                    self.tap_at(x, y, LONG_PRESS)
                else:
                    self.tap_at(x, y)
                    if kind == "twotap":
                        time.sleep(0.03)
                        self.tap_at(x, y)
            elif kind == "drag":
                x1, y1, x2, y2 = (int(v) for v in rest.split(":"))
                (ax, ay), (bx, by) = self.point(x1, y1), self.point(x2, y2)
                self.touch("touchStart", ax, ay)
                for i in range(1, 13):
                    time.sleep(0.02)
                    self.touch("touchMove", ax + (bx - ax) * i / 12, ay + (by - ay) * i / 12)
                self.touch("touchEnd", bx, by)
            elif kind == "key":
                self.tap_element("#key-buttons button[data-key='%s']" % rest)
            elif kind == "type":
                self.wait_for(lambda: self.driver.execute_script(
                    "const f = document.getElementById('line'); return !f.hidden && document.activeElement === f;"),
                    "the text field, focused")
                self.driver.find_element("id", "line").send_keys(rest)
            else:
                raise ValueError(name)
            time.sleep(0.03)

    def start(self):
        self.tap_element("#notice")


def square_at(x, y):
    return "%d:%d" % (10 * x + 5, 10 * y + 5)


def easy_mines(build, work, before):
    """The mines of the game begun by the steps before (keys only), read off its loss screen as
    the window test reads the Hard game's."""
    keys, _ = road.losing_keys(build, work, before, 10, 10, tag="easy")
    folder = road.play_folder(build, os.path.join(work, "easy-loss"))
    items = [it for s in before for it in road.step_items(s)] + [("keys", keys), ("wait", 3), ("frame", "easy.raw")]
    road.tbrun(build, folder, items, work)
    with open(os.path.join(work, "easy.raw"), "rb") as f:
        frame = f.read()
    mine = road.mine_tile(build, work)
    mines = {(x, y) for x, y in road.snake(10, 10)
             if [frame[(10 * y + dy) * 320 + 10 * x + dx] for dy in range(10) for dx in range(10)] == mine}
    if len(mines) != 10:
        raise RuntimeError("%d mines on the Easy game's loss screen, not 10" % len(mines))
    return mines


def game_road(page, server, build, work, out):
    """Road 1, on the game's page."""
    # The same screens by keys, for tbrun to find the mines: the intro, the title, More Options,
    # Easy, back to the main menu, the game begun.
    by_keys = [road.Step("", "", [], 8), road.Step("", "", ["space"], 4), road.Step("", "", ["Down", "Down", "Enter"], 1),
               road.Step("", "", ["Enter"], 1), road.Step("", "", ["Down"] * 5 + ["Enter"], 1),
               road.Step("", "", ["Up", "Up", "Enter"], 1)]
    mines = easy_mines(build, work, by_keys)
    tagged = sorted(mines)[:3]
    free = [sq for sq in road.snake(10, 10) if sq not in mines]
    grid = (10, 10, 109, 109)
    plan = [
        road.Step("t-intro", "intro", [], 8, shape=[road.cells(23, 17, 24)]),
        road.Step("t-title", "title, by a tap", ["tap:160:100"], 4),
        road.Step("t-more", "more options, by the on-screen keys", ["key:down", "key:down", "key:enter"], 1),
        road.Step("t-easy", "Easy chosen, the bar flashed", ["key:enter"], 1),
        road.Step("t-back", "main menu, by a tap on the last item", ["tap:160:179"], 1),
        road.Step("t-game", "Easy game begun, by a tap on Play", ["tap:160:99"], 1, ignore=[grid]),
        road.Step("t-tags", "three mines tagged by long presses", ["long:" + square_at(*m) for m in tagged], 1,
                  ignore=[road.square(*tagged[-1])]),
    ]
    chunks = [free[i:i + 15] for i in range(0, len(free) - 1, 15)]
    last = free[-1]
    for n, chunk in enumerate(chunks, 1):
        if last in chunk:
            chunk = chunk[:-1]
        plan.append(road.Step("t-play%d" % n, "squares uncovered by two taps each, part %d" % n,
                              ["twotap:" + square_at(*sq) for sq in chunk], 1, ignore=[road.square(*chunk[-1])]))
    plan += [
        road.Step("t-won", "the game won by the last square's taps", ["twotap:" + square_at(*last)], 12),
        road.Step("t-name", "the record's name asked for, by a tap", ["tap:160:100"], 3),
        road.Step("t-named", "the name typed in the text field", ["type:" + NAME], 1),
        road.Step("t-list", "the list, by the on-screen Enter", ["key:enter"], 4),
        road.Step("t-menu", "main menu, by a tap", ["tap:160:100"], 2),
        road.Step("t-options", "options, by a tap on the item", ["tap:160:115"], 1),
        road.Step("t-mines", "one mine more, by the on-screen Right", ["key:right"], 1),
        road.Step("t-back2", "main menu, by a tap on Quit to Main Menu", ["tap:160:179"], 1),
        road.Step("t-quit", "the quit question, by a tap on Quit", ["tap:160:179"], 1),
        road.Step("t-farewell", "the farewell, by the on-screen Y", ["key:Y"], 1),
    ]
    folder = xwindow.play_folder(build, os.path.join(work, "phone1"))
    status = headless(build, "tblast", folder, plan, out, after=[("keys", ["tap:160:100"]), ("wait", 1)])
    if status != 0:
        return web.check(False, "headless run of the phone's road", "status %d" % status)
    expected_dat = open(os.path.join(folder, "TBLAST.DAT"), "rb").read()
    expected_his = open(os.path.join(folder, "TBLAST.HIS"), "rb").read()

    page.open(server.url + "index.html?clock=" + CLOCK)
    ok = web.check(page.driver.execute_script("return document.getElementById('keys').hidden === true"),
                   "no keys before the start")
    page.start()
    try:
        page.wait_for(lambda: page.driver.execute_script(
            "return !!TB.audio.context && TB.audio.context.state === 'running'"), "sound", 5)
        ok &= web.check(True, "the first tap starts the sound", "AudioContext running")
    except RuntimeError as e:
        ok &= web.check(False, "the first tap starts the sound", str(e))
    times = page.driver.execute_script("return [TB.times.ready, TB.times.started];")
    if not page.play(plan):
        return False
    time.sleep(0.3)
    page.keys(["tap:160:100"])
    try:
        page.wait_for(lambda: "has ended" in page.notice(), "offer to start again")
        focused = page.driver.execute_script("return document.activeElement && document.activeElement.id")
        ok &= web.check(focused == "again", "\"Start again\" has the focus", str(focused))
    except RuntimeError as e:
        ok &= web.check(False, "the end offers to start again", str(e))
    ok &= web.check(page.file("TBLAST.DAT") == expected_dat, "TBLAST.DAT after Y", "the headless run's")
    ok &= web.check(page.file("TBLAST.HIS") == expected_his, "TBLAST.HIS with the record", "the headless run's")
    first = page.driver.execute_script("return TB.times.firstPicture;")
    print("phone: start notice after %.0f ms, first picture %.0f ms after the tap" % (times[0], first - times[1]))
    return ok


PAINT_DRAG = "drag:15:35:105:35"  # row 3 of the enlarged tile, cell 1 to cell 10


def editor_road(page, server, build, work, out):
    """Road 2, on the editor's page."""
    plan = [
        road.Step("t-editor", "pixsmith's edit screen", [], 3),
        road.Step("t-colour", "colour 3, by the on-screen X", ["key:X"] * 3, 1),
        road.Step("t-painted", "a drag across 10 cells paints all 10", [PAINT_DRAG], 1),
        road.Step("t-saveas", "the save question, by the on-screen S", ["key:S"], 1),
        road.Step("t-saved", "saved as TOUCH, typed and the on-screen Enter", ["type:TOUCH", "key:enter"], 2),
        road.Step("t-banner", "the closing banner, by the on-screen Q", ["key:Q"], 2),
    ]
    folder = xwindow.play_folder(build, os.path.join(work, "phone2"))
    status = headless(build, "pixsmith", folder, plan, out, after=[("keys", ["tap:160:100"]), ("wait", 1)])
    if status != 0:
        return web.check(False, "headless run of the phone's editor", "status %d" % status)
    expected = open(os.path.join(folder, "TOUCH.GFX"), "rb").read()
    page.open(server.url + "pixsmith.html")
    page.start()
    ok = page.play(plan)
    ok &= web.check(page.file("TOUCH.GFX") == expected, "TOUCH.GFX saved by the on-screen keys", "the headless run's")
    page.keys(["tap:160:100"])
    return ok


def installable(page, server, site):
    """Road 3: what Chromium says of the web app, and the offline copy's cache."""
    page.driver.get(server.url + "index.html?clock=" + CLOCK)
    page.wait_for(lambda: page.driver.execute_script(
        "return !!navigator.serviceWorker && !!navigator.serviceWorker.controller"), "a service worker in control")
    errors = page.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}).get("installabilityErrors", [])
    ok = web.check(errors == [], "Chromium reports the page installable",
                   ", ".join(e.get("errorId", "?") for e in errors) or "no installability error")
    worker = os.path.join(site, "sw.js")
    text = open(worker).read()
    version = re.search(r"const CACHE = '([^']+)'", text).group(1)
    names = lambda: page.driver.execute_async_script("caches.keys().then(arguments[arguments.length - 1]);")
    ok &= web.check(names() == [version], "one cache, this build's", ", ".join(names()))
    # A new build: its sw.js names another version, which fills its own cache and drops this one.
    with open(worker, "w") as f:
        f.write(text.replace(version, "tumbleblast-nextbuild"))
    page.driver.execute_script("navigator.serviceWorker.getRegistration().then((r) => r.update());")
    try:
        page.wait_for(lambda: names() == ["tumbleblast-nextbuild"], "the next build's cache alone")
        ok &= web.check(True, "a new build replaces the cache", "tumbleblast-nextbuild")
    except RuntimeError as e:
        ok &= web.check(False, "a new build replaces the cache", "%s: %s" % (e, ", ".join(names())))
    return ok


def offline(page, server):
    """Road 4: no server; the offline copy, the files, and the options of the last visit."""
    url = server.url + "index.html?clock=" + CLOCK
    server.close()
    page.open(url)
    ok = web.check(True, "the game's page reloads offline")
    his = page.file("TBLAST.HIS") or b""
    ok &= web.check(NAME.encode() in his, "the record is still there", NAME)
    ok &= web.check(page.file("TOUCH.GFX") is not None, "the tile set is still there", "TOUCH.GFX")
    ok &= web.check("Restore" not in page.notice(), "no options to offer after Quit")
    mines = page.file("TBLAST.DAT").split(b"\r\n")[2]
    page.start()
    time.sleep(9)
    page.keys(["tap:160:100"])  # the intro's end
    time.sleep(4)
    page.keys(["tap:160:115", "key:right", "key:right"])  # Options: two mines more
    page.tap_element("#mute")
    time.sleep(1)
    page.driver.refresh()  # the tab goes without Quit
    page.wait_for(lambda: "Restore the options of your last visit?" in page.notice(), "the offer to restore")
    ok &= web.check(True, "the next visit offers the options back", page.notice())
    sound = page.driver.execute_script("return document.getElementById('mute').textContent")
    ok &= web.check(sound == "Sound off", "the sound switch is remembered", sound)
    page.tap_element("#restore-yes")
    page.wait_for(lambda: page.driver.execute_script("return document.getElementById('notice').hidden"),
                  "the game started")
    restored = page.file("TBLAST.DAT").split(b"\r\n")[2]
    ok &= web.check(int(float(restored)) == int(float(mines)) + 2, "Restore makes them TBLAST.DAT",
                    "mines %s, were %s" % (restored.decode(), mines.decode()))
    return ok


def main():
    signal.signal(signal.SIGTERM, web.stop_on_term)
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--web", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--out", default=None)
    args = parser.parse_args()
    build, site = os.path.abspath(args.build), os.path.join(os.path.abspath(args.web), "site")
    # Beside the desktop test's pictures when both are given one folder.
    out = os.path.abspath(os.path.join(args.out, "touch") if args.out else
                          os.path.join(os.path.abspath(args.web), "touch-test"))
    try:
        import selenium  # noqa: F401
    except ImportError:
        print("touch test: no Selenium for %s; install it with: apt-get install -y python3-selenium" % sys.executable)
        return 2
    if web.find_chromium() is None:
        print("touch test: no chromium on PATH (or in CHROMIUM)")
        return 2
    for need in (os.path.join(build, "tools", "tbrun"), os.path.join(site, "sw.js")):
        if not os.path.exists(need):
            print("touch test: %s is not built (make build, make web)" % need)
            return 2
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    work = tempfile.mkdtemp(prefix="tb-touch-")
    # A copy of the site, so that a new build's sw.js can be played without touching the build.
    shutil.copytree(site, os.path.join(work, "site"))
    site = os.path.join(work, "site")
    server = web.Server(site)
    driver = None
    ok = False
    try:
        driver = start_phone(os.path.join(work, "profile"))
        page = Phone(driver, out)
        ok = game_road(page, server, build, work, out)
        ok = editor_road(page, server, build, work, out) and ok
        ok = installable(page, server, site) and ok
        ok = offline(page, server) and ok
    except Exception as e:  # a road that went astray: say where, keep the page's picture
        print("touch test: %s: %s" % (type(e).__name__, e))
        if driver is not None:
            driver.save_screenshot(os.path.join(out, "astray-page.png"))
        ok = False
    finally:
        if driver is not None:
            driver.quit()
        server.close()
        shutil.rmtree(work, ignore_errors=True)
    print("touch test: " + ("passed" if ok else "FAILED"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
