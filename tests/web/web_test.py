#!/usr/bin/env python3
"""The browser edition played in headless Chromium, against the headless host.

The pages of build-web/site are served on 127.0.0.1 and opened in Debian's Chromium (through
chromedriver and Selenium, a fresh empty profile) with the time of day standing at 12:00:00
(?clock=12:00:00), so that they draw the same stars and lay the same mines as tbrun started at
12:00:00. Keys are typed as real key events; before each key the canvas is read back at the
picture's own size (the centre of every picture pixel) and must equal what tbrun drew after the
same keys. The roads:

  1. the window test's road on the first visit (the files made by tbclear in the browser):
     intro, title, options, a game lost, the quit question, the farewell; the farewell stays
     on the canvas with the offer to start again, and TBLAST.DAT is the headless run's;
  2. a TBLAST.DAT uploaded through the page (a small grid), a game won, the record's name typed
     and the high-score list shown (tbrun with its clock standing, as the page's stands);
     Ctrl+F5 three times while the cursor animates: each picture is what the canvas showed;
  3. a tile set painted and saved in pixsmith.html, downloaded through the page's export and
     chosen in the game's Change Graphics, a game begun on it, and the options saved on quit;
     a tile sheet PNG imported as png_to_gfx reads it, and a file too short refused;
  4. a reload that keeps the files: the misc menu by a mouse click, the list with the record's
     name, the game on the tile set; Ctrl+F5's picture download and Ctrl+F8's sound switch;
     the AudioContext suspended in silence, and a tag's tone resuming it ahead of its sound;
  5. pixsmith.html reloaded with a pixel painted and not saved: AUTOSAVE.GFX holds it after the
     reload; a PNG declaring 16,000 x 16,000 pixels refused by its header;
  6. the page's "Reset scores and options", which gives tbclear's files and starts afresh.

usage: web_test.py [--build DIR] [--web DIR] [--out DIR]
Exit status 0 when every check passed, 1 when one did not (the canvas pictures, the headless
ones and maps of the differences are left in the out folder), 2 when a tool is missing.
"""

import argparse
import base64
import functools
import http.server
import os
import shutil
import signal
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ in the checkout
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
from tests.window import window_test as road  # noqa: E402  the window test's road, keys and comparisons
from tests.window import xwindow  # noqa: E402

SCREEN_TIMEOUT = 20.0   # seconds a screen may take to appear on the canvas
CLOCK = "12:00:00"
NAME = "Webster"

# The small grid of road 2: 3 x 3 with 6 mines, so three squares win it.
SMALL_DAT = b'3\r\n3\r\n6\r\n200\r\n1\r\n0\r\n1\r\n0\r\n""\r\n'

# How tbrun types a key and how Selenium does.
def selenium_key(name):
    from selenium.webdriver.common.keys import Keys
    named = {"Enter": Keys.ENTER, "Up": Keys.ARROW_UP, "Down": Keys.ARROW_DOWN, "Left": Keys.ARROW_LEFT,
             "Right": Keys.ARROW_RIGHT, "space": " ", "Backspace": Keys.BACKSPACE, "Esc": Keys.ESCAPE}
    return named.get(name, name)


def tbrun_key(name):
    if name.startswith("click:"):  # a left click at a picture point, "click:X:Y"
        return "{click %s %s}" % tuple(name.split(":")[1:])
    if name in road.KEYS:
        return road.KEYS[name][0]
    return "{%s}" % name if len(name) > 1 else name


def script(items):
    out = []
    for kind, value in items:
        if kind == "keys":
            out.extend(tbrun_key(k) for k in value)
        else:
            out.append("{%s %s}" % (kind, value))
    return "".join(out)


def tbrun(build, program, folder, items, workdir, still=False):
    import subprocess
    command = [os.path.join(build, "tools", "tbrun"), "--time", CLOCK, "--dir", folder]
    if still:
        command.append("--still")
    return subprocess.run(command + [program, "-"], input=script(items).encode(), cwd=workdir,
                          capture_output=True, timeout=120).returncode


def chars(text):
    return list(text)


# ---- The browser ---------------------------------------------------------------------------

class Server:
    """The site's static files on 127.0.0.1, on a free port, in a thread."""

    def __init__(self, folder):
        handler = functools.partial(Quiet, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def find_chromium():
    for name in (os.environ.get("CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


def start_browser(profile, downloads):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = find_chromium()
    for arg in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--window-size=1024,768", "--user-data-dir=" + profile,
                # The start notice's key is what a player's gesture is; nothing else needs it.
                "--autoplay-policy=user-gesture-required"):
        options.add_argument(arg)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium will not start as root otherwise
    options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                              "download.prompt_for_download": False})
    driver_path = os.environ.get("CHROMEDRIVER") or shutil.which("chromedriver") or "/usr/bin/chromedriver"
    driver = webdriver.Chrome(service=Service(driver_path), options=options)
    driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    return driver


# The picture on the canvas, as RGB at the program's size. The canvas is exactly as large as it
# is shown and holds the picture scaled as the window scales it (seams between pixels blended):
# when every one of its bytes is what the host makes of the picture it keeps, that picture is
# the canvas's; else the canvas sampled at the middle of each picture pixel, which differs.
READ_CANVAS = """
const source = TB.view.source, canvas = document.getElementById('picture');
if (!source.width || !canvas.width) return null;
const w = source.width, h = source.height, fx = canvas.width / w, fy = canvas.height / h;
const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
const out = new Uint8Array(w * h * 3);
const bytes = Module._malloc(data.length);
HEAPU8.set(data, bytes);
const kept = Module._tb_web_canvas_picture(bytes, canvas.width, canvas.height, w, h);
Module._free(bytes);
if (kept) {
  for (let i = 0, o = 0; o < out.length; i += 4, o += 3) {
    out[o] = HEAPU8[kept + i]; out[o + 1] = HEAPU8[kept + i + 1]; out[o + 2] = HEAPU8[kept + i + 2];
  }
} else {
  for (let y = 0; y < h; y++) {
    const row = Math.floor((y + 0.5) * fy) * canvas.width;
    for (let x = 0; x < w; x++) {
      const i = (row + Math.floor((x + 0.5) * fx)) * 4, o = (y * w + x) * 3;
      out[o] = data[i]; out[o + 1] = data[i + 1]; out[o + 2] = data[i + 2];
    }
  }
  out[0] ^= 1;  // never taken for the picture
}
let text = '';
for (let i = 0; i < out.length; i += 8192) text += String.fromCharCode.apply(null, out.subarray(i, i + 8192));
return [w, h, btoa(text)];
"""

READ_FILE = """
try { return btoa(String.fromCharCode.apply(null, FS.readFile('/tb/' + arguments[0]))); }
catch (e) { return null; }
"""


class Page:
    def __init__(self, driver, out):
        self.driver, self.out = driver, out

    def open(self, url):
        self.driver.get(url)
        self.wait_for(lambda: self.driver.execute_script(
            "return typeof TB === 'object' && !document.getElementById('notice').hidden && "
            "document.getElementById('notice').className === 'start'"), "the start notice")

    def wait_for(self, test, what, timeout=SCREEN_TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if test():
                return True
            time.sleep(0.05)
        raise RuntimeError("no %s after %.0f s" % (what, timeout))

    def keys(self, names):
        """Types the keys; "click:X:Y" clicks the left button on picture point (X, Y)."""
        from selenium.webdriver.common.action_chains import ActionChains
        for name in names:
            if name.startswith("click:"):
                x, y = (int(v) for v in name.split(":")[1:])
                canvas = self.driver.find_element("id", "picture")
                box = self.driver.execute_script("const r = arguments[0].getBoundingClientRect(); "
                                                 "return [r.width, r.height];", canvas)
                dx = (x + 0.5) / 320 * box[0] - box[0] / 2
                dy = (y + 0.5) / 200 * box[1] - box[1] / 2
                ActionChains(self.driver).move_to_element_with_offset(canvas, int(dx), int(dy)).click().perform()
            else:
                ActionChains(self.driver).send_keys(selenium_key(name)).perform()

    def canvas(self):
        got = self.driver.execute_script(READ_CANVAS)
        return None if got is None else (got[0], got[1], base64.b64decode(got[2]))

    def file(self, name):
        got = self.driver.execute_script(READ_FILE, name)
        return None if got is None else base64.b64decode(got)

    def notice(self):
        return self.driver.execute_script(
            "const n = document.getElementById('notice'); return n.hidden ? '' : n.textContent;")

    def alert(self, text=None):
        """Answers the page's next prompt or confirmation: text for a prompt, else yes."""
        from selenium.webdriver.support.ui import WebDriverWait
        from selenium.webdriver.support import expected_conditions
        alert = WebDriverWait(self.driver, 10).until(expected_conditions.alert_is_present())
        if text is not None:
            alert.send_keys(text)
        alert.accept()

    def screen(self, step, want):
        """Reads the canvas until it shows the screen; True when it did in time."""
        began = time.monotonic()
        got, found = None, None
        while time.monotonic() - began < SCREEN_TIMEOUT:
            got = self.canvas()
            if got is not None and (got[0], got[1]) == (want[0], want[1]):
                found = road.differences(got, want, step)
                if not found:
                    ignored, notes = road.left_out(want[0], want[1], step)
                    print("%-38s matched: %d of %d pixels equal%s, after %.1f s"
                          % (step.name, want[0] * want[1] - ignored, want[0] * want[1], notes,
                             time.monotonic() - began))
                    return True
            time.sleep(0.05)
        print("%-38s DIFFERS after %.0f s" % (step.name, SCREEN_TIMEOUT))
        if got is None or found is None:
            print("  the canvas could not be read at %d x %d" % (want[0], want[1]))
            if got is not None:
                xwindow.save_png(got, os.path.join(self.out, step.shot[:-4] + "-canvas.png"))
        else:
            road.report(step, got, want, found, self.out)
            os.replace(os.path.join(self.out, step.shot[:-4] + "-window.png"),
                       os.path.join(self.out, step.shot[:-4] + "-canvas.png"))
        self.driver.save_screenshot(os.path.join(self.out, step.shot[:-4] + "-page.png"))
        return False

    def play(self, plan):
        """Types each step's keys and waits for its screen; False at the first that differs.
        Keys come no sooner than tbrun typed them after the step before (its wait), so that
        none falls into a flush that the headless run's keys missed."""
        typed = time.monotonic()
        wait = 0
        for step in plan:
            time.sleep(max(0.3, typed + wait - time.monotonic()))
            self.keys(step.keys)
            typed, wait = time.monotonic(), step.wait
            if not self.screen(step, xwindow.load_png(os.path.join(self.out, step.shot))):
                return False
        return True


def check(ok, what, detail=""):
    print("%-38s %s%s" % (what, "ok" if ok else "FAILED", (": " + detail) if detail else ""))
    return ok


def headless(build, program, folder, plan, out, still=False, after=()):
    """tbrun with the plan's keys, each screen shot once settled; its exit status."""
    items = []
    for step in plan:
        items += [("keys", step.keys), ("wait", step.wait), ("shot", step.shot)]
    items += list(after)
    return tbrun(build, program, folder, items, out, still)


# ---- The roads -----------------------------------------------------------------------------

def winning_keys(build, work, before):
    """The keys that win the small grid after the steps before: to the top-left square, then
    Enter on each square without a mine (found square by square with tbrun), stopping at the
    Enter that wins."""
    prefix = [it for s in before for it in (("keys", s.keys), ("wait", s.wait))]
    squares = []
    for y in range(1, 4):
        xs = range(1, 4) if y % 2 else range(3, 0, -1)
        squares += [(x, y) for x in xs]

    def moves(path):
        keys, at = ["Up", "Up", "Left", "Left"], (1, 1)
        for x, y in path:
            keys += ["Right" if x > at[0] else "Left"] * abs(x - at[0])
            keys += ["Down"] * (y - at[1])
            at = (x, y)
            keys.append("Enter")
        return keys

    def outcome(path, n):
        folder = os.path.join(work, "win%d" % n)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        with open(os.path.join(folder, "TBLAST.DAT"), "wb") as f:
            f.write(SMALL_DAT)
        shutil.copy(os.path.join(work, "defaults", "TBLAST.HIS"), folder)
        text = os.path.join(work, "win%d.txt" % n)
        tbrun(build, "tblast", folder, prefix + [("keys", moves(path)), ("wait", 12), ("text", text)],
              work, still=True)
        screen = open(text, encoding="latin-1").read() if os.path.exists(text) else ""
        return "lost" if "BLOWN TO PIECES!" in screen else "won" if "custom playing" in screen else "on"

    free = []
    for n, square in enumerate(squares):
        result = outcome(free + [square], n)
        if result == "won":
            return moves(free + [square])
        if result == "on":
            free.append(square)
    raise RuntimeError("the small grid could not be won")


def road_plan(columns, rows, losing):
    return road.short_road(columns, rows, losing)


def first_visit(page, server, build, work, out):
    """Road 1: the window test's road in a fresh browser, against tbrun."""
    columns, rows = road.read_settings(xwindow.play_folder(build, os.path.join(work, "defaults")))
    loss = road.losing_keys(build, work, road.steps(columns, rows), columns, rows)
    plan = road.short_road(columns, rows, loss)
    folder = xwindow.play_folder(build, os.path.join(work, "headless1"))
    status = headless(build, "tblast", folder, plan, out, after=[("keys", ["space"]), ("wait", 1)])
    if status != 0:
        return check(False, "headless run of road 1", "status %d" % status)
    expected_dat = open(os.path.join(folder, "TBLAST.DAT"), "rb").read()
    print("road 1: %d keys to the loss, found by tbrun" % len(loss[0]))
    page.open(server.url + "index.html?clock=" + CLOCK)
    page.keys(["space"])  # the start notice's key, which the game never sees
    if not page.play(plan):
        return False
    farewell = plan[-1]
    time.sleep(0.3)
    page.keys(["space"])
    ok = True
    try:
        page.wait_for(lambda: "has ended" in page.notice(), "offer to start again")
        ok &= check(True, "the end offers to start again", page.notice().strip())
    except RuntimeError as e:
        ok &= check(False, "the end offers to start again", str(e))
    want = xwindow.load_png(os.path.join(out, farewell.shot))
    ok &= check(road.differences(page.canvas(), want, farewell) == [], "the farewell stays on the canvas")
    # The program has ended; the page still fits its last picture to a new window size.
    size = page.driver.get_window_size()
    canvas_width = "return document.getElementById('picture').width"
    before = page.driver.execute_script(canvas_width)
    page.driver.set_window_size(size["width"] - 200, size["height"] - 100)
    time.sleep(0.5)
    width = page.driver.execute_script(canvas_width)
    ok &= check(road.differences(page.canvas(), want, farewell) == [] and width < before,
                "the farewell follows a smaller window", "canvas %d pixels wide, was %d" % (width, before))
    page.driver.set_window_size(size["width"], size["height"])
    time.sleep(0.5)
    ok &= check(page.file("TBLAST.DAT") == expected_dat, "TBLAST.DAT after Y", "the headless run's")
    return ok


def record(page, build, work, out, downloads):
    """Road 2: a small grid uploaded, won, the record's name and the list."""
    intro = road.Step("intro2", "intro (after the upload)", [], 8, shape=[road.cells(23, 17, 24)])
    title = road.Step("title2", "title with the main menu", ["space"], 4)
    keys = winning_keys(build, work, [intro, title, road.Step("", "", ["Enter"], 1)])
    plan = [
        intro, title,
        road.Step("small", "game begun on the uploaded grid", ["Enter"], 1,
                  ignore=[(10, 10, 39, 39)]),
        road.Step("won", "the small grid won", keys, 12),
        road.Step("name", "the record's name asked for", ["space"], 3),
        road.Step("named", "the record's name typed", chars(NAME), 1),
        road.Step("list", "the high-score list", ["Enter"], 4),
        road.Step("menu2", "main menu after the list", ["space"], 2),
    ]
    folder = os.path.join(work, "headless2")
    os.makedirs(folder)
    with open(os.path.join(folder, "TBLAST.DAT"), "wb") as f:
        f.write(SMALL_DAT)
    shutil.copy(os.path.join(work, "defaults", "TBLAST.HIS"), folder)
    status = headless(build, "tblast", folder, plan, out, still=True, after=[("wait", 1)])
    if status != 3:
        return check(False, "headless run of road 2", "status %d" % status)
    upload = os.path.join(work, "small.dat")
    with open(upload, "wb") as f:
        f.write(SMALL_DAT)
    page.driver.find_element("id", "options-file").send_keys(upload)
    page.alert()  # the game starts again with these options
    ok = check(page.file("TBLAST.DAT") == SMALL_DAT, "TBLAST.DAT uploaded through the page")
    page.driver.find_element("id", "again").click()
    # While the cursor animates the program often has its next picture drawn, waiting for its
    # pass's time: Ctrl+F5 saves the one on the canvas.
    ok &= page.play(plan[:3]) and shots(page, downloads, 3)
    ok &= page.play(plan[3:])
    his = page.file("TBLAST.HIS") or b""
    ok &= check(his == open(os.path.join(folder, "TBLAST.HIS"), "rb").read(), "TBLAST.HIS with the record",
                "the headless run's")
    return ok


PAINT = (["u"] + chars("14") + ["Enter", "c"] + chars("44") + ["Enter"]
         + ["Enter", "Right", "Enter", "Right", "Enter", "Down", "Enter", "Down", "Enter"])


def tile_set(page, server, build, work, out, downloads):
    """Road 3: a tile set painted in pixsmith.html, exported, chosen in the game."""
    edit = [
        road.Step("editor", "pixsmith's edit screen", [], 3),
        road.Step("painted", "HIDDEN painted in yellow", PAINT, 2),
        road.Step("saveas", "the save question", ["s"], 1),
        road.Step("saved", "saved as MINE", chars("MINE") + ["Enter"], 2),
        road.Step("banner", "pixsmith's closing banner", ["q"], 2),
    ]
    folder = os.path.join(work, "headless3")
    shutil.copytree(os.path.join(work, "headless2"), folder)
    status = headless(build, "pixsmith", folder, edit, out, after=[("keys", ["space"]), ("wait", 1)])
    if status != 0:
        return check(False, "headless run of pixsmith", "status %d" % status)
    expected_gfx = open(os.path.join(folder, "MINE.GFX"), "rb").read()
    page.open(server.url + "pixsmith.html")
    page.keys(["space"])
    ok = page.play(edit)
    page.keys(["space"])
    ok &= check(page.file("MINE.GFX") == expected_gfx, "MINE.GFX saved in pixsmith", "the headless run's")
    page.wait_for(lambda: "has ended" in page.notice(), "the editor's end")

    page.driver.find_element("id", "export-button").click()
    page.driver.find_element("xpath", "//div[@id='tile-sets']/button[text()='MINE.GFX']").click()
    path = os.path.join(downloads, "MINE.GFX")
    try:
        page.wait_for(lambda: os.path.exists(path) and open(path, "rb").read() == expected_gfx, "download")
        ok &= check(True, "MINE.GFX exported as a download")
    except RuntimeError as e:
        ok &= check(False, "MINE.GFX exported as a download", str(e))

    ok &= imports(page, build, work, folder)

    game = [
        road.Step("intro3", "intro", [], 8, shape=[road.cells(23, 17, 24)]),
        road.Step("title3", "title with the main menu", ["space"], 4),
        road.Step("graphics", "change graphics", ["Down"] * 4 + ["Enter"], 1),
        road.Step("external", "the tile set's name asked for", ["y", "e"], 1),
        road.Step("chosen", "MINE chosen", chars("MINE") + ["Enter"], 2),
        road.Step("mine", "game begun on MINE", ["Up"] * 4 + ["Enter"], 1,
                  ignore=[(10, 10, 39, 39)]),
        road.Step("gaveup", "the game given up", ["Esc"], 6, ignore=[(10, 10, 39, 39)]),
        road.Step("menu3", "main menu after giving up", ["space"], 2),
        road.Step("quit3", "the quit question", ["Down"] * 5 + ["Enter"], 1),
        road.Step("farewell3", "farewell (options saved)", ["y"], 1),
    ]
    status = headless(build, "tblast", folder, game, out, still=True, after=[("keys", ["space"]), ("wait", 1)])
    if status != 0:
        return check(False, "headless run of road 3", "status %d" % status)
    page.open(server.url + "index.html?clock=" + CLOCK)
    page.keys(["space"])
    ok &= page.play(game)
    page.keys(["space"])
    ok &= check(page.file("TBLAST.DAT") == open(os.path.join(folder, "TBLAST.DAT"), "rb").read(),
                "TBLAST.DAT names MINE", "the headless run's")
    return ok


def imports(page, build, work, folder):
    """The page's import: a tile sheet PNG (gfx_to_png's picture of MINE.GFX) comes in as
    png_to_gfx makes it; a file too short for a tile set is refused and leaves nothing."""
    import subprocess
    sheet, expected = os.path.join(work, "sheet.png"), os.path.join(work, "SHEET.GFX")
    subprocess.run([os.path.join(build, "tools", "gfx_to_png"), os.path.join(folder, "MINE.GFX"), sheet], check=True)
    subprocess.run([os.path.join(build, "tools", "png_to_gfx"), sheet, expected], check=True)
    page.driver.find_element("id", "import-file").send_keys(sheet)
    page.alert("SHEET")
    try:
        page.wait_for(lambda: page.file("SHEET.GFX") is not None, "SHEET.GFX", 10)
    except RuntimeError:
        pass
    ok = check(page.file("SHEET.GFX") == open(expected, "rb").read(), "a tile sheet PNG imported",
               "png_to_gfx's SHEET.GFX")
    # The game's Change Graphics lists the folder's tile sets: the headless run's folder holds
    # the same ones as the page's.
    shutil.copy(expected, os.path.join(folder, "SHEET.GFX"))
    short = os.path.join(work, "short.gfx")
    with open(short, "wb") as f:
        f.write(b"16\r\n" * 10)
    page.driver.find_element("id", "import-file").send_keys(short)
    page.alert("SHORT")
    page.wait_for(lambda: "short.gfx" in page.driver.execute_script(
        "return document.getElementById('status').textContent"), "a word on the import", 10)
    status = page.driver.execute_script("return document.getElementById('status').textContent")
    ok &= check("Input past end of file" in status and page.file("SHORT.GFX") is None,
                "a short tile set refused", status)
    return ok


def reload(page, build, work, out, downloads):
    """Road 4: the page reloaded; the files are still there."""
    plan = [
        road.Step("intro4", "intro after the reload", [], 8, shape=[road.cells(23, 17, 24)]),
        road.Step("title4", "title with the main menu", ["space"], 4),
        # The mouse: a click on Misc moves the bar there and acts as Enter.
        road.Step("misc4", "misc menu, by a click on its item", ["click:160:148"], 1),
        road.Step("list4", "the list with the record's name", ["Down", "Down", "Enter"], 4),
        road.Step("menu4", "main menu", ["space", "Down", "Down", "Enter"], 2),
        road.Step("mine4", "game begun on MINE after the reload", ["Up"] * 4 + ["Enter"], 1,
                  ignore=[(10, 10, 39, 39)]),
    ]
    folder = os.path.join(work, "headless3")
    status = headless(build, "tblast", folder, plan, out, still=True)
    if status != 3:
        return check(False, "headless run of road 4", "status %d" % status)
    page.driver.refresh()
    page.wait_for(lambda: page.driver.execute_script(
        "return typeof TB === 'object' && document.getElementById('notice').className === 'start'"),
        "the start notice after the reload")
    names = page.driver.execute_script("return TB.files.names()")
    ok = check(all(n in names for n in ("MINE.GFX", "TBLAST.DAT", "TBLAST.HIS")), "files kept over the reload",
               ", ".join(names))
    page.keys(["space"])
    ok &= page.play(plan)
    ok &= host_keys(page, downloads)
    return ok


# Notes what the canvas shows as Ctrl+F5 goes down, in the same moment as the program saves it.
CANVAS_AT_SHOT = """
if (!window.tbCanvasAtShot) {
  window.tbCanvasAtShot = [];
  const read = new Function(arguments[0]);
  window.addEventListener('keydown', (e) => { if (e.key === 'F5' && e.ctrlKey) tbCanvasAtShot.push(read()); }, true);
}
"""


def shots(page, downloads, count):
    """Ctrl+F5 count times: each picture downloaded (SHOT0001.PNG on, in a folder of their own
    as the page counts them afresh when it is loaded again) is what the canvas showed as the key
    went down."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    folder = tempfile.mkdtemp(prefix="shots-", dir=downloads)
    page.driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder})
    page.driver.execute_script(CANVAS_AT_SHOT, READ_CANVAS)
    page.driver.execute_script("tbCanvasAtShot.length = 0")
    first = 1 + page.driver.execute_script("return TB.view.shots")
    same = 0
    try:
        for n in range(first, first + count):
            ActionChains(page.driver).key_down(Keys.CONTROL).send_keys(Keys.F5).key_up(Keys.CONTROL).perform()
            shot = os.path.join(folder, "SHOT%04d.PNG" % n)
            page.wait_for(lambda: os.path.exists(shot) and os.path.getsize(shot) > 0, os.path.basename(shot), 10)
            time.sleep(0.2)
            picture = xwindow.load_png(shot)
            got = page.driver.execute_script("return tbCanvasAtShot[arguments[0]]", n - first)
            same += got is not None and (picture[0], picture[1]) == (320, 200) == (got[0], got[1]) \
                and picture[2] == base64.b64decode(got[2])
            time.sleep(0.13)  # on to another moment of the cursor's
    except RuntimeError as e:
        return check(False, "Ctrl+F5 downloads the picture", str(e))
    finally:
        page.driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    return check(same == count, "Ctrl+F5 downloads the picture", "%d of %d as the canvas showed it" % (same, count))


def host_keys(page, downloads):
    """Ctrl+F5 downloads the picture; Ctrl+F8 turns the sound off and on; the
    sound rests in silence and the next tone wakes it in time."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    def chord(key):
        ActionChains(page.driver).key_down(Keys.CONTROL).send_keys(key).key_up(Keys.CONTROL).perform()

    ok = shots(page, downloads, 1)
    label = lambda: page.driver.execute_script("return document.getElementById('mute').textContent")
    chord(Keys.F8)
    off = label()
    chord(Keys.F8)
    ok &= check(off == "Sound off" and label() == "Sound on", "Ctrl+F8 turns the sound off and on")
    return ok & resting_sound(page)


def resting_sound(page):
    """Two seconds after the last tone the AudioContext is suspended; T (a tag's two tones)
    resumes it, and its first tone waits for the running clock (not scheduled on the clock that
    stands still). The page plays a tone LATENCY, 50 ms, after its time, so a resume quicker than
    that keeps it on time: the figures are printed; a loaded machine may take longer."""
    state = lambda: page.driver.execute_script("return TB.audio.context && TB.audio.context.state")
    try:
        page.wait_for(lambda: state() == "suspended", "rest of the AudioContext", 8)
    except RuntimeError as e:
        return check(False, "the sound rests in silence", str(e))
    page.driver.execute_script("TB.audio.trace = []")
    page.keys(["t"])
    try:
        page.wait_for(lambda: page.driver.execute_script("return TB.audio.trace.length") >= 2, "the tag's tones", 5)
    except RuntimeError as e:
        return check(False, "the next tone wakes the sound", str(e))
    first = page.driver.execute_script("return TB.audio.trace[0]")
    held = first[0] - first[1]  # from the tone's time to its scheduling, on the host's clock
    return check(first[7] == "running" and first[3] > 0 and held < 0.25,
                 "the next tone wakes the sound", "%s, scheduled %.1f ms after its time, %.1f ms ahead of its sound"
                 % (first[7], held * 1000, (first[4] - first[6]) * 1000))


def leaving(page, server, work):
    """Road 5: pixsmith's unsaved tiles kept when its tab is reloaded, as when its window is
    closed; and Import weighs a tile sheet by its header before the browser decodes it."""
    page.open(server.url + "pixsmith.html")
    page.keys(["space"])
    time.sleep(3)  # the edit screen
    page.keys(["x", "Enter"])  # colour 2 on the first pixel of CURSOR 1
    time.sleep(1.5)
    page.driver.refresh()
    page.wait_for(lambda: page.driver.execute_script(
        "return typeof TB === 'object' && document.getElementById('notice').className === 'start'"),
        "the start notice after the reload")
    expected = b"2\r\n" + b"0\r\n" * 1599
    ok = check(page.file("AUTOSAVE.GFX") == expected, "unsaved tiles kept in AUTOSAVE.GFX over a reload",
               repr((page.file("AUTOSAVE.GFX") or b"")[:12]))

    # A header declaring 16,000 x 16,000 pixels and nothing after it: refused by its size.
    huge = os.path.join(work, "huge.png")
    with open(huge, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR" + (16000).to_bytes(4, "big") * 2 + b"\x08\x06\x00\x00\x00"
                + b"\x00" * 4)
    page.driver.find_element("id", "import-file").send_keys(huge)
    page.alert("HUGE")
    status = lambda: page.driver.execute_script("return document.getElementById('status').textContent")
    page.wait_for(lambda: "huge.png" in status(), "a word on the import", 10)
    ok &= check("16000 x 16000 pixels; a tile sheet is 325 x 325" in status() and page.file("HUGE.GFX") is None,
                "a huge sheet refused by its header", status())
    page.open(server.url + "index.html?clock=" + CLOCK)  # the game's page, for the reset
    return ok


def reset(page, build, work):
    """Road 6: the page's reset: tbclear's files, and the game afresh."""
    page.driver.find_element("id", "reset").click()
    page.alert()
    defaults = os.path.join(work, "defaults")
    ok = check(page.file("TBLAST.HIS") == open(os.path.join(defaults, "TBLAST.HIS"), "rb").read()
               and page.file("TBLAST.DAT") == open(os.path.join(defaults, "TBLAST.DAT"), "rb").read(),
               "reset gives tbclear's files")
    status = page.driver.execute_script("return document.getElementById('status').textContent")
    ok &= check("resetted" in status, "reset says so", status)
    return ok


def stop_on_term(signum, frame):
    sys.exit(124)  # a time limit from outside: leave through the finally blocks


def main():
    signal.signal(signal.SIGTERM, stop_on_term)
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--web", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--out", default=None)
    args = parser.parse_args()
    build, site = os.path.abspath(args.build), os.path.join(os.path.abspath(args.web), "site")
    out = os.path.abspath(args.out or os.path.join(os.path.abspath(args.web), "web-test"))
    try:
        import selenium  # noqa: F401
    except ImportError:
        print("web test: no Selenium for %s; install it with: apt-get install -y python3-selenium" % sys.executable)
        return 2
    if find_chromium() is None:
        print("web test: no chromium on PATH (or in CHROMIUM); install it with: apt-get install -y chromium "
              "chromium-driver")
        return 2
    for need in (os.path.join(build, "tools", "tbrun"), os.path.join(build, "reset", "tbclear")):
        if not os.access(need, os.X_OK):
            print("web test: %s is not built (make build)" % need)
            return 2
    for need in ("index.html", "pixsmith.html", "tblast.wasm", "pixsmith.wasm"):
        if not os.path.exists(os.path.join(site, need)):
            print("web test: %s is not built (make web)" % os.path.join(site, need))
            return 2
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    work = tempfile.mkdtemp(prefix="tb-web-")
    server = Server(site)
    driver = None
    ok = False
    try:
        downloads = os.path.join(work, "downloads")
        os.makedirs(downloads)
        driver = start_browser(os.path.join(work, "profile"), downloads)
        page = Page(driver, out)
        ok = first_visit(page, server, build, work, out)
        ok = ok and record(page, build, work, out, downloads)
        ok = ok and tile_set(page, server, build, work, out, downloads)
        ok = ok and reload(page, build, work, out, downloads)
        ok = ok and leaving(page, server, work)
        ok = ok and reset(page, build, work)
    except Exception as e:  # a road that went astray: say where, keep the page's picture
        print("web test: %s: %s" % (type(e).__name__, e))
        if driver is not None:
            driver.save_screenshot(os.path.join(out, "astray-page.png"))
        ok = False
    finally:
        if driver is not None:
            for entry in driver.get_log("browser") if hasattr(driver, "get_log") else []:
                if entry.get("level") == "SEVERE":
                    print("  browser console: %s" % entry.get("message"))
            driver.quit()
        server.close()
        shutil.rmtree(work, ignore_errors=True)
    print("web test: " + ("passed" if ok else "FAILED"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
