#!/usr/bin/env python3
"""The browser edition's figures, in headless Chromium (as the browser test starts it):

  download   the game page's files compressed (gzip -9, as a web server sends them)
  start      page load to the start notice (the program compiled, its files read), and the
             start key to the first picture
  idle       the CPU share of all of Chromium's processes started here (the browser, its
             renderers, the graphics and audio processes and the other utilities), from /proc,
             with a blank page, at the game's main menu, in a game with the cursor animating,
             on a page that only puts a square on a canvas like the game's ten times a second
             (Chromium's floor for the cursor's pictures) and at pixsmith's edit screen
             (targets: 0.01, 0.03 and 0.01 of a core)
  siren      the 1,480 tones of the win siren (a small grid won) against their 3.70 s: the
             program's wall time for them, the span the sound was scheduled over on the audio
             clock, and the audio clock's pace against the wall clock (target: within 2 %)
  sound      the siren as the page's speaker sounds it (rendered offline by the browser) against
             the window's speaker (build/bench/speaker_wave): levels and the difference

usage: /usr/bin/python3 bench/web_bench.py [--build DIR] [--web DIR] [--idle SECONDS] [--runs N]
                                          [--idle-runs N] [--only idle|siren]
--idle-runs repeats the five scenes and ends with each one's range; --only measures only the
five scenes, or only the siren and the sound.
Needs both builds (make build, make web) and the browser test's packages.
"""

import argparse
import array
import base64
import gzip
import math
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, ROOT)  # the checkout, whose tests/ is a package
from tests.web import web_test  # noqa: E402
from tests.web.web_test import road, xwindow  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")


def download_size(site):
    """The game page's files, whole and compressed."""
    total_raw = total_gz = 0
    rows = []
    for name in ("index.html", "page.css", "page.js", "tblast.js", "tblast.wasm"):
        data = open(os.path.join(site, name), "rb").read()
        packed = len(gzip.compress(data, 9))
        rows.append("%s %d B (%d B gzip)" % (name, len(data), packed))
        total_raw += len(data)
        total_gz += packed
    print("download: %d B, %d B compressed (gzip -9): %s" % (total_raw, total_gz, ", ".join(rows)))


def chromium_processes():
    """Every Chromium process below this one: pid -> (its kind, CPU seconds so far)."""
    parents, stats = {}, {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            fields = open("/proc/%s/stat" % pid).read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents[int(pid)] = int(fields[1])
        stats[int(pid)] = (int(fields[11]) + int(fields[12])) / TICK
    mine, todo = set(), [os.getpid()]
    while todo:
        parent = todo.pop()
        for pid, ppid in parents.items():
            if ppid == parent and pid not in mine:
                mine.add(pid)
                todo.append(pid)
    out = {}
    for pid in mine:
        try:
            cmdline = open("/proc/%d/cmdline" % pid, "rb").read().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            continue
        if "chrom" not in cmdline.split(" ")[0] or "chromedriver" in cmdline.split(" ")[0]:
            continue
        kind = "browser"
        for word in cmdline.split():
            if word.startswith("--type="):
                kind = word[7:]
            if word.startswith("--utility-sub-type="):
                kind = word.split(".")[-1]
        out[pid] = (kind, stats[pid])
    return out


def chromium_share(seconds):
    """The CPU share of all of Chromium's processes over seconds, and by kind."""
    before, began = chromium_processes(), time.monotonic()
    time.sleep(seconds)
    after, wall = chromium_processes(), time.monotonic() - began
    kinds = {}
    for pid, (kind, cpu) in after.items():
        if pid in before:
            kinds[kind] = kinds.get(kind, 0.0) + (cpu - before[pid][1]) / wall
    total = sum(kinds.values())
    return total, ", ".join("%s %.4f" % kv for kv in sorted(kinds.items(), key=lambda kv: -kv[1]))


def start_game(page, server, query=""):
    page.open(server.url + "index.html?clock=" + web_test.CLOCK + query)
    page.keys(["space"])


def start_times(page, server, runs):
    ready, first = [], []
    for _ in range(runs):
        page.driver.get("about:blank")
        start_game(page, server)
        page.wait_for(lambda: page.driver.execute_script("return TB.times.firstPicture > 0"), "first picture")
        t = page.driver.execute_script("return TB.times")
        ready.append(t["ready"])
        first.append(t["firstPicture"] - t["started"])
    # The first load compiles the program; later ones find it in the browser's cache.
    print("start: first load to the start notice %.0f ms, start key to the first picture %.0f ms; "
          "%d loads more: %.0f ms (%.0f to %.0f) and %.0f ms (%.0f to %.0f)"
          % (ready[0], first[0], runs - 1, statistics.median(ready[1:]), min(ready[1:]), max(ready[1:]),
             statistics.median(first[1:]), min(first[1:]), max(first[1:])))


# Counts what wakes the page: the program's naps that ended (a timer, or a key), the animation
# frames, and the pictures put on the canvas.
COUNT_WAKES = """
if (!window.tbWakes) {
  window.tbWakes = {naps: 0, frames: 0, pictures: 0};
  const nap = TB.nap;
  TB.nap = (ms) => nap(ms).then(() => { tbWakes.naps++; });
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (f) => raf((t) => { tbWakes.frames++; f(t); });
  const present = TB.view.present.bind(TB.view);
  TB.view.present = (...a) => { tbWakes.pictures++; present(...a); };
}
return Object.assign({}, tbWakes);
"""


def page_metrics(page):
    """The page's main thread so far: its tasks' and scripts' seconds, from the DevTools protocol."""
    got = page.driver.execute_cdp_cmd("Performance.getMetrics", {})
    metrics = {m["name"]: m["value"] for m in got["metrics"]}
    return metrics.get("TaskDuration", 0.0), metrics.get("ScriptDuration", 0.0)


def scene(page, seconds, counted=True):
    """chromium_share over seconds, and what woke the page meanwhile (a second each)."""
    before = page.driver.execute_script(COUNT_WAKES) if counted else None
    tasks = page_metrics(page) if counted else None
    began = time.monotonic()
    total, kinds = chromium_share(seconds)
    if not counted:
        return total, kinds, ""
    after = page.driver.execute_script(COUNT_WAKES)
    wall = time.monotonic() - began
    done = page_metrics(page)
    rate = lambda key: (after[key] - before[key]) / wall
    audio = page.driver.execute_script("return TB.audio.context ? TB.audio.context.state : 'none'")
    return total, kinds, ("; a second: %.1f naps, %.1f animation frames, %.1f pictures; main thread %.4f "
                          "(script %.4f); AudioContext %s"
                          % (rate("naps"), rate("frames"), rate("pictures"), (done[0] - tasks[0]) / wall,
                             (done[1] - tasks[1]) / wall, audio))


# Chromium's own floor for the game's pictures: a page that does nothing but put a square of 10 × 10
# picture pixels on a canvas like the game's (desynchronized, its backing and its place on the page
# as the game's page left them) ten times a second, the cursor's rate.
FLOOR_PAGE = """<!doctype html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%; background: #000; }
canvas { position: absolute; display: block; }
</style></head><body><canvas id="c"></canvas><script>
const q = new URLSearchParams(location.search), c = document.getElementById('c');
c.width = +q.get('w'); c.height = +q.get('h');
Object.assign(c.style, {left: q.get('x') + 'px', top: q.get('y') + 'px', width: q.get('cw') + 'px', height: q.get('ch') + 'px'});
const g = c.getContext('2d', {desynchronized: true}), fx = c.width / 320, fy = c.height / 200;
let n = 0;
const draw = () => { g.fillStyle = ++n % 2 ? '#a00' : '#00a'; g.fillRect(100 * fx, 50 * fy, 10 * fx, 10 * fy); setTimeout(draw, 100); };
draw();
</script></body></html>"""

CANVAS_PLACE = """
const c = document.getElementById('picture'), r = c.getBoundingClientRect();
return {w: c.width, h: c.height, x: r.left, y: r.top, cw: r.width, ch: r.height};
"""


def floor(page, place, seconds, folder):
    """The floor page over seconds, on a canvas placed as place says."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "floor.html"), "w") as f:
        f.write(FLOOR_PAGE)
    server = web_test.Server(folder)
    try:
        page.driver.get(server.url + "floor.html?" + "&".join("%s=%s" % kv for kv in sorted(place.items())))
        time.sleep(3)
        return scene(page, seconds, counted=False)
    finally:
        page.driver.get("about:blank")
        server.close()


def idle(page, server, seconds):
    """The five scenes: a figure each, with what the page did meanwhile."""
    page.driver.execute_cdp_cmd("Performance.enable", {})
    page.driver.get("about:blank")
    time.sleep(3)
    shares = {}
    shares["blank"] = scene(page, seconds, counted=False)
    print("idle, all of Chromium's processes over %.0f s: a blank page %.4f (%s)" % ((seconds,) + shares["blank"][:2]))
    start_game(page, server)
    # The first visit fetches the offline copy; the scenes measure the page at rest after it.
    page.driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "if (navigator.serviceWorker) navigator.serviceWorker.ready.then(() => done(true)); else done(false);")
    page.driver.execute_script(COUNT_WAKES)
    time.sleep(9)
    page.keys(["space"])  # the intro ends: title and main menu
    time.sleep(6)
    shares["menu"] = scene(page, seconds)
    print("  the game's main menu %.4f (%s)%s" % shares["menu"])
    page.keys(["Enter"])  # Play: a game, its cursor animating
    time.sleep(3)
    shares["game"] = scene(page, seconds)
    print("  a game, its cursor animating %.4f (%s)%s" % shares["game"])
    place = page.driver.execute_script(CANVAS_PLACE)
    shares["floor"] = floor(page, place, seconds, os.path.join(page.out, "floor"))
    print("  Chromium's floor, a %d x %d canvas shown at %.0f x %.0f getting a square ten times a second %.4f (%s)"
          % ((place["w"], place["h"], place["cw"], place["ch"]) + shares["floor"][:2]))
    page.open(server.url + "pixsmith.html")
    page.driver.execute_cdp_cmd("Performance.enable", {})
    page.driver.execute_script(COUNT_WAKES)
    page.keys(["space"])
    time.sleep(5)
    shares["editor"] = scene(page, seconds)
    print("  pixsmith's edit screen %.4f (%s)%s" % shares["editor"])
    return {k: v[0] for k, v in shares.items()}


def siren(page, server, build, work):
    """A small grid won with the sound traced; the siren is the run of 1,480 tones of 2.5 ms."""
    intro = road.Step("intro", "intro", [], 8, shape=[road.cells(23, 17, 24)])
    title = road.Step("title", "title with the main menu", ["space"], 4)
    small = road.Step("small", "game begun on the small grid", ["Enter"], 1, ignore=[(10, 10, 39, 39)])
    keys = web_test.winning_keys(build, work, [intro, title, small])
    folder = os.path.join(work, "siren")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    with open(os.path.join(folder, "TBLAST.DAT"), "wb") as f:
        f.write(web_test.SMALL_DAT)
    shutil.copy(os.path.join(work, "defaults", "TBLAST.HIS"), folder)
    web_test.headless(build, "tblast", folder, [intro, title, small], work, still=True)
    page.open(server.url + "index.html?clock=" + web_test.CLOCK)
    upload = os.path.join(work, "small.dat")
    with open(upload, "wb") as f:
        f.write(web_test.SMALL_DAT)
    page.driver.find_element("id", "options-file").send_keys(upload)
    page.alert()
    page.keys(["space"])
    if not page.play([intro, title, small]):
        print("siren: the small grid's game did not begin as in tbrun")
        return
    page.driver.execute_script("TB.audio.trace = []")
    page.keys(keys)
    page.wait_for(lambda: page.driver.execute_script("return TB.audio.trace.length") >= 1480, "the siren", 30)
    # The audio clock's pace while it runs: it stands still once the speaker rests, two seconds
    # after the last tone.
    clock_now = "const c = TB.audio.context; return [c.currentTime, performance.now() / 1000]"
    pace = page.driver.execute_script(
        "const c = TB.audio.context; return c ? [c.currentTime, performance.now() / 1000, c.sampleRate,"
        " c.baseLatency || 0, c.outputLatency || 0] : null")
    time.sleep(1.5)
    pace2 = page.driver.execute_script(clock_now)
    time.sleep(2.5)
    trace = page.driver.execute_script("return TB.audio.trace")
    # The siren: 1,480 tones of one 2.5 ms unit in a row; a tone that came too late to join
    # the one before leaves a gap.
    best, run = [], []
    for entry in trace:
        if abs(entry[2] - entry[1] - 0.0025) < 1e-9:
            run.append(entry)
        else:
            run = []
        if len(run) > len(best):
            best = list(run)
    if len(best) < 1480:
        print("siren: only %d tones of 2.5 ms in a row were traced" % len(best))
        return
    tones = best[:1480]
    wall = tones[-1][0] - tones[0][0] + 0.0025
    scheduled = tones[-1][5] - tones[0][4]
    host = tones[-1][2] - tones[0][1]
    gaps = [b[1] - a[2] for a, b in zip(tones, tones[1:]) if b[1] != a[2]]
    clock = (pace2[0] - pace[0]) / (pace2[1] - pace[1])
    print("siren: 1480 tones, 3.7000 s of sound: program %.4f s wall (ratio %.4f); scheduled over %.4f s of the "
          "audio clock (ratio %.4f), %.4f s of the host's, %d gaps of %.4f s in all; audio clock %.4f of the "
          "wall clock's pace; %.0f Hz, output latency %.3f s"
          % (wall, wall / 3.7, scheduled, scheduled / 3.7, host, len(gaps), sum(gaps), clock, pace[2],
             pace[3] + pace[4]))


def pit_frequency(freq, rate):
    """The hertz the page plays for a requested frequency (0 for silence), as web_host.cpp."""
    if freq <= 0 or freq >= 20000:
        return 0.0
    hz = 1193182.0 / min(65536.0, round(1193182.0 / freq))
    return hz if hz <= rate / 2 else 0.0


def sound(page, server, build, rate=48000):
    import subprocess
    tones, t = [], 0.05
    for sweep in range(40):
        for f in range(100, 1001, 25):
            tones.append((t, t + 0.0025, f + 100 * (sweep + 1)))
            t += 0.0025
    text = "".join("%r %r %d\n" % tone for tone in tones)
    native = subprocess.run([os.path.join(build, "bench", "speaker_wave"), str(rate)], input=text.encode(),
                            capture_output=True, check=True).stdout
    ref = array.array("f", native)
    page.open(server.url + "index.html")
    got = page.driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "TB.audio.render(arguments[0], arguments[1]).then((samples) => {"
        "  const bytes = new Uint8Array(samples.buffer); let s = '';"
        "  for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));"
        "  done(btoa(s)); });",
        [[a, b, pit_frequency(f, rate)] for a, b, f in tones], rate)
    web = array.array("f", base64.b64decode(got))
    n = min(len(ref), len(web))
    rms = lambda xs: math.sqrt(sum(x * x for x in xs) / max(1, len(xs)))
    diff = rms([ref[i] - web[i] for i in range(n)])
    r, w = rms(ref[:n]), rms(web[:n])
    print("sound: the siren at %d Hz: window's speaker %.4f RMS, page's %.4f (level %+.2f dB); difference %.4f "
          "RMS, %.1f dB below the window's" % (rate, r, w, 20 * math.log10(w / r), diff, 20 * math.log10(r / diff)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--web", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--idle", type=float, default=10)
    parser.add_argument("--runs", type=int, default=6)
    parser.add_argument("--idle-runs", type=int, default=1)
    parser.add_argument("--only", choices=["idle", "siren"])
    args = parser.parse_args()
    build, site = os.path.abspath(args.build), os.path.join(os.path.abspath(args.web), "site")
    download_size(site)
    work = tempfile.mkdtemp(prefix="tb-webbench-")
    server = web_test.Server(site)
    driver = None
    try:
        os.makedirs(os.path.join(work, "downloads"))
        xwindow.play_folder(build, os.path.join(work, "defaults"))
        driver = web_test.start_browser(os.path.join(work, "profile"), os.path.join(work, "downloads"))
        page = web_test.Page(driver, work)
        if args.only is None:
            start_times(page, server, args.runs)
        runs = [idle(page, server, args.idle) for _ in range(max(1, args.idle_runs))] if args.only != "siren" else []
        if len(runs) > 1:
            print("idle, %d runs: %s" % (len(runs), ", ".join(
                "%s %.4f to %.4f" % (k, min(r[k] for r in runs), max(r[k] for r in runs)) for k in runs[0])))
        if args.only != "idle":
            siren(page, server, build, work)
            sound(page, server, build)
    finally:
        if driver is not None:
            driver.quit()
        server.close()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
