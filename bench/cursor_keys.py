#!/usr/bin/env python3
"""cursor_keys: how many presses rebuilding the built-in CURSOR 1 to 4 in pixsmith takes,
from the blank set it starts with, the old way and with the tools beyond the original.

Plans each way as a player would work (the colours one after another, each cell reached by
the shortest walk from the last, a colour by whichever of C and its number, Z and X, or
PgUp and PgDn takes fewer keys), runs the plan through tbrun with a save at the end, checks
that the saved set holds the built-in CURSOR 1 to 4 and blank tiles besides, and prints the
presses of each way (the save at the end not counted). The ways:

  old       the original keys: arrows, Enter, Z, X, C and a number, U and a number
  keyboard  the same keys with the new ones: Ctrl+F fill, F5 and F6 mirrors, Ctrl+C and
            Ctrl+V, PgUp and PgDn
  mouse     the new keys, with a click for each cell and for each colour (on the colour bar)

usage: bench/cursor_keys.py [--build DIR] [--keep DIR]
  --keep DIR  writes each way's script to DIR/NAME.txt
"""

import argparse
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZE = 10
TILES = 4


def builtin_tiles(build, folder):
    path = os.path.join(folder, "BUILTIN.GFX")
    subprocess.run([os.path.join(build, "tools", "gfx_builtin"), path], check=True)
    with open(path) as f:
        numbers = [float(line) for line in f.read().split()]
    return [[int(v) for v in numbers[t * 100:(t + 1) * 100]] for t in range(16)]


def flood(cells, x, y, colour):
    old = cells[(y - 1) * SIZE + x - 1]
    if old == colour:
        return
    todo = [(x, y)]
    while todo:
        cx, cy = todo.pop()
        if not (1 <= cx <= SIZE and 1 <= cy <= SIZE) or cells[(cy - 1) * SIZE + cx - 1] != old:
            continue
        cells[(cy - 1) * SIZE + cx - 1] = colour
        todo += [(cx - 1, cy), (cx + 1, cy), (cx, cy - 1), (cx, cy + 1)]


class Plan:
    """The editor as a plan runs it: the presses so far, the cursor, the colour, the tiles."""

    def __init__(self, mouse=False, tools=False):
        self.mouse, self.tools = mouse, tools
        self.presses = []
        self.x, self.y, self.colour, self.tile = 1, 1, 1, 1
        self.tiles = [[0] * 100 for _ in range(16)]
        self.copied = None

    def copy(self):
        other = Plan(self.mouse, self.tools)
        other.presses = list(self.presses)
        other.x, other.y, other.colour, other.tile = self.x, self.y, self.colour, self.tile
        other.tiles = [list(t) for t in self.tiles]
        other.copied = list(self.copied) if self.copied else None
        return other

    def press(self, *keys):
        self.presses += keys

    @property
    def cells(self):
        return self.tiles[self.tile - 1]

    def choose_tile(self, t):
        self.press("U", *str(t), "{Enter}")
        self.tile = t

    def colour_keys(self, c):
        """The fewest keys that make c the colour."""
        ways = [["C", *str(c), "{Enter}"]]
        step = c - self.colour
        ways.append(["X"] * step if step > 0 else ["Z"] * -step)
        if self.tools:
            # PgUp and PgDn step 24 while the colour stays within 0 to 256.
            for key, page in (("{PgUp}", 24), ("{PgDn}", -24)):
                at, pages = self.colour, []
                while 0 <= at + page <= 256:
                    at += page
                    pages.append(key)
                    rest = c - at
                    ways.append(pages + (["X"] * rest if rest > 0 else ["Z"] * -rest))
        return min(ways, key=len)

    def set_colour(self, c):
        if c == self.colour:
            return
        if self.mouse:
            self.press("{click %d 180}" % c)
        else:
            self.press(*self.colour_keys(c))
        self.colour = c

    def paint(self, x, y):
        if self.mouse:
            self.press("{click %d %d}" % (10 * x + 5, 10 * y + 5))
        else:
            dx, dy = x - self.x, y - self.y
            self.press(*(["{Right}"] * dx if dx > 0 else ["{Left}"] * -dx))
            self.press(*(["{Down}"] * dy if dy > 0 else ["{Up}"] * -dy))
            self.press("{Enter}")
        self.x, self.y = x, y
        self.cells[(y - 1) * SIZE + x - 1] = self.colour

    def paint_cells(self, wanted):
        """Paints each cell of wanted ({(x, y): colour}), a colour at a time, the nearest
        colour and the nearest cell first."""
        left = dict(wanted)
        while left:
            colours = set(left.values())
            c = min(colours, key=lambda k: (len(self.colour_keys(k)) if not self.mouse else 0, k))
            if self.colour in colours:
                c = self.colour
            self.set_colour(c)
            todo = [p for p, k in left.items() if k == c]
            while todo:
                p = min(todo, key=lambda q: (abs(q[0] - self.x) + abs(q[1] - self.y), q[1], q[0]))
                self.paint(*p)
                todo.remove(p)
                del left[p]

    def fix(self, target, where=lambda x, y: True):
        self.paint_cells({(x, y): target[(y - 1) * SIZE + x - 1]
                          for y in range(1, SIZE + 1) for x in range(1, SIZE + 1)
                          if where(x, y) and self.cells[(y - 1) * SIZE + x - 1] != target[(y - 1) * SIZE + x - 1]})

    def fill(self):
        self.press("{Ctrl F}")
        flood(self.cells, self.x, self.y, self.colour)

    def mirror(self):
        self.press("{F5}", "{F6}")
        c = self.cells
        for y in range(1, SIZE + 1):
            for x in range(1, SIZE // 2 + 1):
                c[(y - 1) * SIZE + SIZE - x] = c[(y - 1) * SIZE + x - 1]
        for y in range(1, SIZE // 2 + 1):
            for x in range(1, SIZE + 1):
                c[(SIZE - y) * SIZE + x - 1] = c[(y - 1) * SIZE + x - 1]

    def paste(self):
        self.press("{Ctrl V}")
        self.tiles[self.tile - 1] = list(self.copied)


def quadrant(x, y):
    return x <= SIZE // 2 and y <= SIZE // 2


def old_way(target):
    plan = Plan()
    for t in range(1, TILES + 1):
        if t > 1:
            plan.choose_tile(t)
        plan.fix(target[t - 1])
    return plan


def with_mirrors(plan, target):
    """The top-left quarter, mirrored onto the rest, then the cells that differ."""
    plan.fix(target, quadrant)
    plan.mirror()
    plan.fix(target)


def new_way(target, mouse):
    plan = Plan(mouse=mouse, tools=True)
    for t in range(1, TILES + 1):
        goal = target[t - 1]
        choices = []
        # A blank start: the quarter's commonest colour over the whole tile first.
        fresh = plan.copy()
        if t > 1:
            fresh.choose_tile(t)
        quarter = [goal[(y - 1) * SIZE + x - 1] for y in range(1, 6) for x in range(1, 6)]
        fresh.set_colour(max(set(quarter), key=quarter.count))
        fresh.fill()
        for finish in (lambda p: p.fix(goal), lambda p: with_mirrors(p, goal)):
            p = fresh.copy()
            finish(p)
            choices.append(p)
        # A copy of the tile before, then what differs.
        if t > 1:
            pasted = plan.copy()
            pasted.press("{Ctrl C}")
            pasted.copied = list(pasted.cells)
            pasted.choose_tile(t)
            pasted.paste()
            for finish in (lambda p: p.fix(goal), lambda p: with_mirrors(p, goal)):
                p = pasted.copy()
                finish(p)
                choices.append(p)
        plan = min(choices, key=lambda p: len(p.presses))
    return plan


def check(build, folder, name, plan, target):
    """Runs the plan and the save through tbrun: whether the saved set is as wanted, and the
    script."""
    script = "{gap 0.02}" + "".join(plan.presses) + "SOUT{Enter}{wait 0.5}"
    out = os.path.join(folder, "OUT.GFX")
    if os.path.exists(out):
        os.remove(out)
    run = subprocess.run([os.path.join(build, "tools", "tbrun"), "--dir", folder, "pixsmith", "-"],
                         input=script.encode(), capture_output=True)
    if run.returncode != 3:
        print("%s: tbrun ended with %d: %s" % (name, run.returncode, run.stderr.decode()), file=sys.stderr)
        return False, script
    with open(out) as f:
        saved = [float(v) for v in f.read().split()]
    wanted = [v for t in target for v in t] + [0] * (1600 - 100 * TILES)
    return saved == wanted, script


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--keep")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        target = builtin_tiles(args.build, folder)[:TILES]
        ok = True
        for name, plan in (("old", old_way(target)), ("keyboard", new_way(target, False)),
                           ("mouse", new_way(target, True))):
            good, script = check(args.build, folder, name, plan, target)
            ok = ok and good
            clicks = sum(1 for k in plan.presses if k.startswith("{click"))
            print("%-9s %5d presses (%d keys, %d clicks)%s" % (
                name, len(plan.presses), len(plan.presses) - clicks, clicks, "" if good else "  NOT REBUILT"))
            if args.keep:
                os.makedirs(args.keep, exist_ok=True)
                with open(os.path.join(args.keep, name + ".txt"), "w") as f:
                    f.write(script + "\n")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
