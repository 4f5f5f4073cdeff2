#!/usr/bin/env python3
"""The browser edition on a phone: what it downloads and how soon it shows its first picture.

  weight  the files of the game's page (what the first picture needs), then the rest that the
          service worker keeps for offline play, raw, gzip -9 and Brotli (quality 11, node's
          zlib), as a static host serves them precompressed
  start   in Chromium's mobile emulation (390 x 844, portrait, touch, as touch_test.py starts
          it), page load to the start notice and the first tap to the first picture; on a
          first visit (a fresh profile, from the network) and on the visit after (from the
          offline copy)

usage: /usr/bin/python3 bench/phone_bench.py [--web DIR] [--runs N]
Needs make web and the browser test's packages (and node, which emscripten brings).
"""

import argparse
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, ROOT)  # the checkout, whose tests/ is a package
from tests.web import touch_test  # noqa: E402
from tests.web import web_test as web  # noqa: E402

PAGE = ["index.html", "page.css", "page.js", "tblast.js", "tblast.wasm", "manifest.webmanifest", "tblast-192.png",
        "sw.js"]
BROTLI = "process.stdout.write(String(require('zlib').brotliCompressSync(require('fs').readFileSync(0), " \
         "{params: {[require('zlib').constants.BROTLI_PARAM_QUALITY]: 11}}).length))"


def sizes(site, names):
    raw = gz = br = 0
    for name in names:
        data = open(os.path.join(site, name), "rb").read()
        raw += len(data)
        gz += len(gzip.compress(data, 9))
        br += int(subprocess.run(["node", "-e", BROTLI], input=data, capture_output=True, check=True).stdout)
    return raw, gz, br


def weight(site):
    cached = open(os.path.join(site, "sw.js")).read().split("const FILES = [")[1].split("]")[0]
    offline = [n.strip(" '") for n in cached.split(",") if n.strip(" '") not in ("./",) + tuple(PAGE)]
    for what, names in (("the game's page", PAGE), ("the rest of the offline copy", offline)):
        raw, gz, br = sizes(site, names)
        print("%-30s %4d kB raw, %4d kB gzip -9, %4d kB Brotli (%s)"
              % (what, raw / 1000, gz / 1000, br / 1000, ", ".join(names)))


def start(site, runs):
    phone = dict(touch_test.PHONE, width=390, height=844)
    touch_test.PHONE.update(phone)
    first, later = [], []
    for _ in range(runs):
        work = tempfile.mkdtemp(prefix="tb-phone-")
        server = web.Server(site)
        driver = touch_test.start_phone(os.path.join(work, "profile"))
        try:
            page = touch_test.Phone(driver, work)
            for visit, out in ((0, first), (1, later)):
                page.open(server.url + "index.html?clock=12:00:00")
                if visit:
                    page.wait_for(lambda: driver.execute_script("return !!navigator.serviceWorker.controller"),
                                  "the offline copy in control")
                page.start()
                page.wait_for(lambda: driver.execute_script("return TB.times.firstPicture > 0"), "the first picture")
                t = driver.execute_script("return [TB.times.ready, TB.times.firstPicture - TB.times.started];")
                out.append(t)
                time.sleep(0.5)  # the offline copy fills meanwhile
                driver.get("about:blank")
        finally:
            driver.quit()
            server.close()
            shutil.rmtree(work, ignore_errors=True)
    for what, values in (("first visit", first), ("from the offline copy", later)):
        notice = [v[0] for v in values]
        picture = [v[1] for v in values]
        print("%-22s start notice %3.0f ms (%3.0f to %3.0f), tap to first picture %3.0f ms (%3.0f to %3.0f)"
              % (what, statistics.median(notice), min(notice), max(notice), statistics.median(picture),
                 min(picture), max(picture)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--web", default=os.path.join(ROOT, "build-web"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    site = os.path.join(os.path.abspath(args.web), "site")
    if not os.path.exists(os.path.join(site, "sw.js")):
        print("phone bench: %s is not built (make web)" % site)
        return 2
    weight(site)
    start(site, args.runs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
