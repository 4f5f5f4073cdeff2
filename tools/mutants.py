#!/usr/bin/env python3
"""Puts plausible slips into the code one at a time and says which ones the tests catch.

Each list (tests/mutants/*.txt by default) holds slips as blocks separated by blank lines:

    # a comment
    file: platform/screen.cpp
    old: the exact text, found exactly once in that file
    new: the slipped text (empty to drop the text)
    tests: an optional ctest -R pattern that limits the run

In old and new, \\n stands for a line break. Every slip is applied alone to a scratch copy of the
checkout (never to the checkout itself), built, and tested with ctest; the file is put back
before the next one. A slip is caught when a test fails (or a program that the build runs), missed
when every test passes, and "no build" when it does not compile.

    tools/mutants.py [LIST ...] [--only TEXT] [--workers N] [--jobs N] [--scratch DIR]
"""
import argparse
import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KEYS = ("file", "old", "new", "tests")


class Slip:
    def __init__(self, source, line, fields):
        self.source, self.line = source, line
        self.file = fields.get("file", "")
        self.old = fields.get("old", "").replace("\\n", "\n")
        self.new = fields.get("new", "").replace("\\n", "\n")
        self.tests = fields.get("tests", "")

    def name(self):
        return f"{os.path.basename(self.source)}:{self.line}"


def read_list(path):
    """The slips of one list, or an error naming the line that is not a slip's."""
    slips, fields, start = [], {}, 0
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, text in enumerate(lines + [""], 1):
        if text.strip() == "":
            if fields:
                if "file" not in fields or "old" not in fields or "new" not in fields:
                    sys.exit(f"{path}:{start}: a slip needs file, old and new")
                slips.append(Slip(path, start, fields))
            fields = {}
            continue
        if text.startswith("#"):
            continue
        key, colon, value = text.partition(":")
        if not colon or key not in KEYS:
            sys.exit(f"{path}:{number}: expected one of {', '.join(KEYS)}, found: {text}")
        if key in fields:
            sys.exit(f"{path}:{number}: {key} given twice in one slip")
        fields.setdefault("_", number)
        start = fields["_"]
        fields[key] = value[1:] if value.startswith(" ") else value
    return slips


def tracked_files():
    out = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                         cwd=ROOT, check=True, capture_output=True).stdout
    return [p for p in out.decode().split("\0") if p and os.path.isfile(os.path.join(ROOT, p))]


def sync(src):
    """Copies the checkout into src, leaving files whose content is unchanged untouched, so the
    scratch build stays incremental from one run to the next; a file the checkout no longer has
    (moved or deleted since the last run) goes, or a glob would build it twice."""
    paths = tracked_files()
    keep = set(paths)
    for folder, _, names in os.walk(src):
        for name in names:
            b = os.path.join(folder, name)
            if os.path.relpath(b, src) not in keep:
                os.remove(b)
    for path in paths:
        a, b = os.path.join(ROOT, path), os.path.join(src, path)
        if os.path.islink(a):  # a link stays a link (tumbleblast-pixsmith runs tumbleblast)
            target = os.readlink(a)
            if not (os.path.islink(b) and os.readlink(b) == target):
                if os.path.lexists(b):
                    os.remove(b)
                os.makedirs(os.path.dirname(b), exist_ok=True)
                os.symlink(target, b)
            continue
        with open(a, "rb") as f:
            data = f.read()
        if os.path.exists(b):
            with open(b, "rb") as f:
                if f.read() == data:
                    continue
        os.makedirs(os.path.dirname(b), exist_ok=True)
        shutil.copy2(a, b)
        os.utime(b)  # newer than the scratch build's objects whatever the checkout's time


def run(cmd, timeout, output=None):
    """The command's exit status ("timeout" when it ran too long); its output joins output."""
    try:
        done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        return "timeout"
    if output is not None:
        output.append(done.stdout.decode(errors="replace"))
    return done.returncode


class Worker:
    def __init__(self, scratch, jobs):
        self.src, self.build = os.path.join(scratch, "src"), os.path.join(scratch, "build")
        self.jobs = jobs

    def prepare(self):
        sync(self.src)
        if run(["cmake", "-S", self.src, "-B", self.build], 600) != 0:
            sys.exit(f"cmake failed in {self.build}")
        if self.compile() != 0:
            sys.exit(f"the unchanged checkout does not build in {self.build}")
        if self.test("") != 0:
            sys.exit("the tests fail on the unchanged checkout: mend them first")

    def compile(self, output=None):
        return run(["cmake", "--build", self.build, "-j", str(self.jobs)], 1200, output)

    def test(self, pattern):
        cmd = ["ctest", "--test-dir", self.build, "-j", str(self.jobs), "--timeout", "60",
               "--stop-on-failure"]
        return run(cmd + (["-R", pattern] if pattern else []), 900)

    def attempt(self, slip):
        path = os.path.join(self.src, slip.file)
        try:
            with open(path, encoding="utf-8") as f:
                original = f.read()
        except OSError:
            return "no file"
        count = original.count(slip.old)
        if count != 1:
            return "not found" if count == 0 else f"found {count} times"
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original.replace(slip.old, slip.new))
            output = []
            if self.compile(output) != 0:
                # The build also runs the programs (the icons and screenshots are played):
                # a slip that breaks them there is caught, one that does not compile is not.
                errors = (": error:", "undefined reference")
                compiled = bool(output) and not any(m in output[-1] for m in errors)
                return "caught" if compiled else "no build"
            result = self.test(slip.tests)
            return "missed" if result == 0 else "caught"
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)


def check(slips):
    """Each slip against the checkout as it is: its file there and its text in it once, so that
    a list never drifts from the code it slips into."""
    stale = []
    for slip in slips:
        try:
            with open(os.path.join(ROOT, slip.file), encoding="utf-8") as f:
                count = f.read().count(slip.old)
        except OSError:
            count = None
        if count != 1:
            found = "no file" if count is None else "not found" if count == 0 else f"found {count} times"
            stale.append(f"{slip.source}:{slip.line}: {found} in {slip.file}: {slip.old[:60]!r}")
    print("\n".join(stale) if stale else f"{len(slips)} slips, each found once in its file")
    return 1 if stale else 0


def main():
    parser = argparse.ArgumentParser(description="Which slips in the code do the tests catch?")
    parser.add_argument("lists", nargs="*", help="lists of slips (default: tests/mutants/*.txt)")
    parser.add_argument("--only", default="", help="only the slips whose file or text holds this")
    parser.add_argument("--check", action="store_true",
                        help="only check that each slip's text is found once in its file (no build)")
    parser.add_argument("--workers", type=int, default=1, help="scratch copies tried at once")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2,
                        help="parallel build and test jobs of each copy")
    key = hashlib.sha1(ROOT.encode()).hexdigest()[:10]
    scratch = os.path.join(tempfile.gettempdir(), f"tb-mutants-{key}")
    parser.add_argument("--scratch", default=scratch,
                        help="where the scratch copies and their builds live (kept between runs)")
    args = parser.parse_args()

    lists = args.lists or sorted(os.path.join(ROOT, "tests", "mutants", n)
                                 for n in os.listdir(os.path.join(ROOT, "tests", "mutants"))
                                 if n.endswith(".txt"))
    slips = [s for path in lists for s in read_list(path)
             if not args.only or args.only in s.file or args.only in s.old or args.only in s.new]
    if not slips:
        sys.exit("no slips to try")

    if args.check:
        return check(slips)

    workers = [Worker(os.path.join(args.scratch, str(i)), args.jobs)
               for i in range(max(1, min(args.workers, len(slips))))]
    began = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(len(workers)) as pool:
        list(pool.map(Worker.prepare, workers))
    free = list(workers)
    results = {}

    def one(slip):
        worker = free.pop()
        try:
            return slip, worker.attempt(slip)
        finally:
            free.append(worker)

    with concurrent.futures.ThreadPoolExecutor(len(workers)) as pool:
        for slip, outcome in pool.map(one, slips):
            results[slip] = outcome
            shown = slip.new.replace("\n", "\\n")[:60]
            print(f"{outcome:>10}  {slip.name():<22} {slip.file}: {shown}", flush=True)

    tally = {}
    for outcome in results.values():
        tally[outcome] = tally.get(outcome, 0) + 1
    caught, missed = tally.get("caught", 0), tally.get("missed", 0)
    print(f"\n{caught} caught, {missed} missed of {caught + missed} slips that build"
          + "".join(f"; {n} {k}" for k, n in sorted(tally.items()) if k not in ("caught", "missed"))
          + f" ({time.monotonic() - began:.0f} s)")
    for slip, outcome in results.items():
        if outcome not in ("caught", "missed", "no build"):
            print(f"  {slip.name()}: {outcome} in {slip.file}: {slip.old[:60]!r}")
    plain = all(o in ("caught", "missed", "no build") for o in results.values())
    return 0 if missed == 0 and plain else 1


if __name__ == "__main__":
    sys.exit(main())
