#!/usr/bin/env python3
"""tile_set: how many actions making a whole tile set in pixsmith takes, from the blank set it
starts with: the sixteen built-in tiles, and a "night" set of our own design.

Plans each set three ways, plays each plan through tbrun with a save at the end, checks that
the saved file is the set, and prints the actions of each way (the save not counted):

  old    the original keys alone: arrows, Enter, Z, X, C and a number, U and a number
  keys   every key, the new ones too (Ctrl+F fill, mirrors, Ctrl+C and Ctrl+V, PgUp, PgDn, End)
  mouse  the mouse and the keys: a click on the colour bar for a colour, a drag or a click for
         each line, rectangle or cell (the tools of Ctrl+E, Ctrl+L, Ctrl+R), the Replace tool
         (Ins) and the Swap tool (Ins again; a click or a drag), the mirrors and turns (F5 to F10), copy and paste,
         a right click in the sheet (Tab) to paste any tile, End for the next tile, a press of
         the middle button that takes the colour of the cell it starts a stroke on (a ramp
         going on from where another ended), a click on a word of "Sym off 4 8 2" for a
         symmetry (Del for the next)

The mouse way is planned backwards, as a painter's plan: the last stroke is one whose cells all
have its colour in the finished tile; the stroke before may also cross cells that a later one
paints (a few weights of a colour's and a tool's change against the cells painted, the best
plan kept), and also after a first filled rectangle laid as a ground under the rest; a ramp
that leaves the next stroke's colour where that stroke can start saves its colour click. Each tile starts blank, in rings, or from a tile made before (pasted, from the
sheet, perhaps turned, mirrored, with a colour replaced or two swapped); the likeliest starts
are painted, and the few best editors after each tile go on to the next (a beam), in a few
orders of the tiles. A drag counts as one action, as a click does.

usage: bench/tile_set.py [--build DIR] [--keep DIR] [--workers N] [--set SET] [--way WAY] [--plan-only]
  --keep DIR     writes each plan's script to DIR/SET-WAY.txt
  --workers N    plans made side by side (3)
  --set SET      only this set (built-in or night), for quick iterations
  --way WAY      only this way (old, keys or mouse)
  --plan-only    counts the plan's actions without playing it through tbrun
"""

import argparse
import multiprocessing
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cursor_keys  # noqa: E402  (the old and the keyboard ways, and the run through tbrun)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZE = 10
ALL = (1 << 100) - 1


def bit(x, y):
    return 1 << ((y - 1) * SIZE + x - 1)


def cells_of(mask):
    return [(i % SIZE + 1, i // SIZE + 1) for i in range(100) if mask >> i & 1]


def line_cells(x0, y0, x1, y1):
    """The cells the editor's line takes from (x0, y0) to (x1, y1)."""
    steps = max(abs(x1 - x0), abs(y1 - y0))
    cells = [(x0, y0)]
    for i in range(1, steps + 1):
        def at(a, b):
            num = (b - a) * 2 * i + (steps if b > a else -steps)
            return a + int(num / (2 * steps))  # C++ division truncates towards zero
        cells.append((at(x0, x1), at(y0, y1)))
    return cells


def mask_of(cells):
    m = 0
    for x, y in cells:
        m |= bit(x, y)
    return m


def candidates():
    """Every stroke of the mouse: (tool, from, to, cells)."""
    found = {}
    for y0 in range(1, SIZE + 1):
        for x0 in range(1, SIZE + 1):
            for y1 in range(y0, SIZE + 1):
                for x1 in range(x0, SIZE + 1):
                    filled = mask_of((x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1))
                    found.setdefault(filled, ("filled", (x0, y0), (x1, y1)))
                    if x1 - x0 >= 2 and y1 - y0 >= 2:
                        ring = mask_of((x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)
                                       if x in (x0, x1) or y in (y0, y1))
                        found.setdefault(ring, ("box", (x0, y0), (x1, y1)))
    for y0 in range(1, SIZE + 1):
        for x0 in range(1, SIZE + 1):
            for y1 in range(1, SIZE + 1):
                for x1 in range(1, SIZE + 1):
                    if (x0, y0) < (x1, y1) and x0 != x1 and y0 != y1:
                        m = mask_of(line_cells(x0, y0, x1, y1))
                        found.setdefault(m, ("line", (x0, y0), (x1, y1)))
    return [(tool, a, b, m) for m, (tool, a, b) in found.items()]


def ramps():
    """Ramps along rows, columns and diagonals, three cells or more: (from, to, cell indices)."""
    found = []
    for y0 in range(1, SIZE + 1):
        for x0 in range(1, SIZE + 1):
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (-1, -1), (1, -1), (-1, 1)):
                for n in range(2, SIZE):
                    x1, y1 = x0 + dx * n, y0 + dy * n
                    if 1 <= x1 <= SIZE and 1 <= y1 <= SIZE:
                        cells = line_cells(x0, y0, x1, y1)
                        order = [((y - 1) * SIZE + x - 1, k) for k, (x, y) in enumerate(cells)]
                        found.append(((x0, y0), (x1, y1), order, mask_of(cells), "ramp"))
    # Rings: a filled rectangle, one colour up a ring inwards, its cells row by row as the
    # editor paints them.
    for y0 in range(1, SIZE + 1):
        for x0 in range(1, SIZE + 1):
            for y1 in range(y0 + 2, SIZE + 1):
                for x1 in range(x0 + 2, SIZE + 1):
                    order = [((y - 1) * SIZE + x - 1, min(x - x0, x1 - x, y - y0, y1 - y))
                             for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)]
                    m = mask_of((x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1))
                    found.append(((x0, y0), (x1, y1), order, m, "rings"))
    return found


# The editor's symmetries in the order Del goes round them: off, the four mirror images, all
# eight (the diagonals too), the diagonal from the top left alone.
OFF, MIRRORS, EIGHT, DIAGONAL = range(4)


def mirrors(i, mode):
    """Cell index i and its images, as the editor's symmetry paints them."""
    x, y = i % SIZE, i // SIZE
    mx, my = SIZE - 1 - x, SIZE - 1 - y
    images = [(x, y)]
    if mode in (MIRRORS, EIGHT):
        images += [(mx, y), (x, my), (mx, my)]
    if mode in (DIAGONAL, EIGHT):
        images.append((y, x))
    if mode == EIGHT:
        images += [(my, x), (y, mx), (my, mx)]
    found = []
    for cx, cy in images:
        if cy * SIZE + cx not in found:
            found.append(cy * SIZE + cx)
    return found


def symmetric_mask(m, mode):
    out = 0
    for i in range(100):
        if m >> i & 1:
            for j in mirrors(i, mode):
                out |= 1 << j
    return out


STROKES = candidates()
RAMPS = ramps()


def symmetric_ramp(a, b, order, m, tool, mode):
    steps = {}
    for i, k in order:
        for j in mirrors(i, mode):
            steps[j] = k  # a later cell of the ramp paints over an earlier one's image
    return a, b, sorted(steps.items()), symmetric_mask(m, mode), tool


SYMMETRIC_STROKES = {mode: list({symmetric_mask(m, mode): (tool, a, b, symmetric_mask(m, mode))
                                 for tool, a, b, m in reversed(STROKES)}.values())
                     for mode in (MIRRORS, EIGHT, DIAGONAL)}
SYMMETRIC_RAMPS = {mode: [symmetric_ramp(*r, mode) for r in RAMPS] for mode in (MIRRORS, EIGHT, DIAGONAL)}
TOOL_KEY = {"filled": "{Ctrl E}", "box": "{Ctrl R}", "line": "{Ctrl L}", "replace": "{Ins}"}
# The second press of a tool's key that gives the ramp, the rings, the swap.
SECOND = {"ramp": ("line", "{Ctrl L}"), "rings": ("filled", "{Ctrl E}"), "swap": ("replace", "{Ins}")}
# The orders the tiles may be made in: as they stand (End to the next), with MARKER straight
# after HIDDEN (it shares HIDDEN's ring), or so that each can start from a like tile before it:
# the cursor frames, the numbers by likeness, the squares, MARKER after HIDDEN.
ORDERS = [list(range(1, 17)), list(range(1, 15)) + [16, 15],
          [1, 2, 3, 4, 5, 7, 8, 10, 11, 6, 9, 12, 13, 14, 16, 15]]


# The symmetries' words under the tile ("Sym off 4 8 2"), where a click chooses one.
SYMMETRY_WORDS = {OFF: (52, 140), MIRRORS: (76, 140), EIGHT: (92, 140), DIAGONAL: (108, 140)}


def point(x, y):
    return "%d %d" % (10 * x + 5, 10 * y + 5)


class Editor:
    """The editor as a plan drives it: the actions, the tool, the colour, the tiles."""

    def __init__(self):
        self.actions = []
        self.tool, self.colour, self.tile = "pen", 1, 1
        self.symmetry = OFF
        self.tiles = [[0] * 100 for _ in range(16)]
        self.copied = None

    def clone(self):
        other = Editor()
        other.actions = list(self.actions)
        other.tool, other.colour, other.tile = self.tool, self.colour, self.tile
        other.symmetry = self.symmetry
        other.tiles = [list(t) for t in self.tiles]
        other.copied = list(self.copied) if self.copied else None
        return other

    @property
    def cells(self):
        return self.tiles[self.tile - 1]

    def use(self, tool, colour):
        if tool == "any":
            # A click of any drawing tool paints the one cell in the colour.
            tool = self.tool if self.tool in ("pen", "filled", "box", "line", "ramp", "rings") else "filled"
        if tool in SECOND and self.tool != tool:
            # Ctrl+L gives the line, and a second the ramp; Ctrl+E the filled box, then the rings.
            first, k = SECOND[tool]
            self.actions += [k] * (1 if self.tool == first else 2)
            self.tool = tool
        elif tool != self.tool:
            self.actions.append(TOOL_KEY[tool])
            self.tool = tool
        if colour != self.colour:
            self.actions.append("{click %d 180}" % colour)
            self.colour = colour

    def taken_up(self, tool, a, b, mask, colour):
        """The ends a press of the middle button can start this stroke from, taking its colour
        from the cell pressed: a corner, or an end, that holds the colour now."""
        if colour == self.colour or a == b or tool not in ("filled", "box", "rings", "line", "ramp"):
            return None
        if tool == "ramp":
            ends = [(a, b)]  # a ramp goes up from where it is pressed
        elif tool == "line":
            ends = [(a, b)]
            back = mask_of(line_cells(*b, *a))
            if self.symmetry:
                back = symmetric_mask(back, self.symmetry)
            if back == mask:
                ends.append((b, a))
        else:
            ends = [(a, b), (b, a), ((a[0], b[1]), (b[0], a[1])), ((b[0], a[1]), (a[0], b[1]))]
        for p, q in ends:
            if self.cells[(p[1] - 1) * SIZE + p[0] - 1] == colour:
                return p, q
        return None

    def stroke(self, tool, a, b, mask, colour, order=None):
        taken = self.taken_up(tool, a, b, mask, colour)
        if taken:
            self.use(tool, self.colour)
            p, q = taken
            self.actions.append("{press middle %s}{move %s}{release middle %s}" % (point(*p), point(*q), point(*q)))
            self.colour = colour
        else:
            self.use(tool, colour)
            self.actions.append("{click %s}" % point(*a) if a == b else "{drag %s %s}" % (point(*a), point(*b)))
        if order:
            for i, k in order:
                self.cells[i] = min(colour + k, 256)
            return
        for x, y in cells_of(mask):
            self.cells[(y - 1) * SIZE + x - 1] = colour

    def replace(self, old, new):
        at = self.cells.index(old)
        self.use("replace", new)
        self.actions.append("{click %s}" % point(at % SIZE + 1, at // SIZE + 1))
        self.tiles[self.tile - 1] = [new if c == old else c for c in self.cells]

    def swap(self, old, new):
        """The Swap tool: old, under the click, and the current colour new exchanged; or a drag
        from old to new when both are in the tile."""
        at = self.cells.index(old)
        if new in self.cells and new != self.colour:
            # Both in the tile: a drag from one to the other, the colour left as it is.
            to = self.cells.index(new)
            self.use("swap", self.colour)
            self.actions.append("{drag %s %s}" % (point(at % SIZE + 1, at // SIZE + 1), point(to % SIZE + 1, to // SIZE + 1)))
        else:
            self.use("swap", new)
            self.actions.append("{click %s}" % point(at % SIZE + 1, at // SIZE + 1))
        self.tiles[self.tile - 1] = [new if c == old else old if c == new else c for c in self.cells]

    def paste_from_sheet(self, t):
        """Tab and a right click on tile t: t pasted over the tile being edited."""
        self.actions += ["{Tab}", "{rclick %d %d}" % sheet_point(t)]
        self.tiles[self.tile - 1] = list(self.tiles[t - 1])

    def key(self, k, change):
        self.actions.append(k)
        self.tiles[self.tile - 1] = change(self.cells)


def rotate_right(c):
    return [c[(SIZE - 1 - x) * SIZE + y] for y in range(SIZE) for x in range(SIZE)]


def rotate_left(c):
    return [c[x * SIZE + (SIZE - 1 - y)] for y in range(SIZE) for x in range(SIZE)]


def mirror_lr(c):
    return [c[y * SIZE + (x if x < SIZE // 2 else SIZE - 1 - x)] for y in range(SIZE) for x in range(SIZE)]


def mirror_tb(c):
    return [c[(y if y < SIZE // 2 else SIZE - 1 - y) * SIZE + x] for y in range(SIZE) for x in range(SIZE)]


PAINTED = {}


def painter(start, goal, care=ALL, symmetry=OFF):
    """painter_plan, remembered: the same tile from the same start recurs in every order."""
    key = (tuple(start), tuple(goal), care, symmetry)
    if key not in PAINTED:
        # The greedy choice weighs a change of colour and of tool against the cells a stroke
        # paints; a few weights, and the plan that takes the fewest actions.
        plans = [painter_plan(start, goal, care, symmetry, *w) for w in WEIGHTS]
        plans += underlaid(start, goal, care, symmetry)
        PAINTED[key] = min(plans, key=plan_cost)
    return PAINTED[key]


WEIGHTS = [(1, 1), (0.5, 1), (1.5, 0.5), (2, 2)]
UNDER_TRIED = 2


def underlaid(start, goal, care=ALL, symmetry=OFF):
    """Plans that first lay one filled rectangle under everything else: a ground of the colour
    most of its cells end in, for the later strokes to paint over. Painting backwards from the
    last stroke never finds these, since the ground is wrong until the strokes over it are made."""
    needed = sum(1 << i for i in range(100) if start[i] != goal[i]) & care
    grounds = []
    for tool, a, b, m in SYMMETRIC_STROKES[symmetry] if symmetry else STROKES:
        if tool != "filled" or (m & care).bit_count() < 12 or not m & needed:
            continue
        # Under a symmetry, with its images; only the cells this pass cares about count.
        cells = [i for i in range(100) if (m & care) >> i & 1]
        counts = {}
        for i in cells:
            counts[goal[i]] = counts.get(goal[i], 0) + 1
        c = max(counts, key=counts.get)
        wrong = len(cells) - counts[c]
        right_now = sum(1 for i in cells if start[i] == goal[i] != c)
        if wrong * 3 <= len(cells) and counts[c] - right_now > wrong:
            grounds.append((-(counts[c] - wrong), a, b, m, c))
    plans = []
    for _, a, b, m, c in sorted(grounds)[:UNDER_TRIED]:
        laid = [c if m >> i & 1 else start[i] for i in range(100)]
        rest = min((painter_plan(laid, goal, care, symmetry, *w) for w in WEIGHTS), key=plan_cost)
        plans.append([("filled" if a != b else "any", a, b, m, c)] + rest)
    return plans


def plan_cost(plan):
    """The actions of a plan on its own: a stroke each, a colour each change, a tool each
    change (two for the second press of a key)."""
    cost, tool, colour = 0, None, None
    for stroke in plan:
        cost += 1 + (stroke[4] != colour)
        colour = stroke[4]
        if stroke[0] != "any" and stroke[0] != tool:
            cost += 2 if stroke[0] in SECOND else 1
            tool = stroke[0]
    return cost


def painter_plan(start, goal, care=ALL, symmetry=OFF, colour_weight=1, tool_weight=1):
    """The strokes, last first reversed into their order, that turn start into goal on the
    cells of care: a greedy painter's plan. Each is (tool, a, b, mask, colour); the tool of a
    single cell is "any" (every drawing tool paints one cell on a click)."""
    by_colour = {}
    for i, c in enumerate(goal):
        by_colour[c] = by_colour.get(c, 0) | 1 << i
    needed = sum(1 << i for i in range(100) if start[i] != goal[i]) & care
    done = ~care & ALL  # cells whose end no stroke need care about
    plan = []
    tool, colour = None, None
    strokes = [s for s in (SYMMETRIC_STROKES[symmetry] if symmetry else STROKES) if s[3] & needed]
    ramps_left = []
    for r in (SYMMETRIC_RAMPS[symmetry] if symmetry else RAMPS):
        if r[3] & needed:
            # The cells of the ramp by the colour it would have to start with to give each its own.
            groups = {}
            for i, k in r[2]:
                groups[goal[i] - k] = groups.get(goal[i] - k, 0) | 1 << i
            ramps_left.append((r, list(groups.items())))
    takes = []  # the cells the stroke after this one can be pressed on
    while needed & ~done:
        best, best_score, best_size = None, 0, 0
        open_needed = needed & ~done
        kept = []
        for stroke in strokes:
            s_tool, a, b, m = stroke
            gain_cells = m & open_needed
            if not gain_cells:
                continue
            kept.append(stroke)
            open_cells = m & ~done
            low = open_cells & -open_cells
            c = goal[low.bit_length() - 1]
            if open_cells & ~by_colour[c]:
                continue
            single = a == b
            cost = 1 + colour_weight * (c != colour) + tool_weight * (not single and s_tool != tool)
            score = gain_cells.bit_count() / cost
            if score < best_score:
                continue
            size = m.bit_count()
            if score > best_score or size > best_size:
                best, best_score, best_size = ("any" if single else s_tool, a, b, m, c), score, size
        strokes = kept
        for ramp, groups in ramps_left:
            a, b, order, m, r_tool = ramp
            gain_cells = m & open_needed
            if not gain_cells:
                continue
            open_cells = m & ~done
            low = open_cells & -open_cells
            # The colour the ramp starts with for its first open cell, and whether every other
            # open cell then gets its own.
            c, cells = next((v, g) for v, g in groups if g & low)
            if c < 0 or open_cells & ~cells:
                continue
            # A ramp that leaves the colour of the stroke after it on a cell that stroke can be
            # pressed on saves that stroke its colour: the middle button takes it up.
            free = False
            if takes and c != colour:
                steps = dict(order)
                free = any(p in steps and c + steps[p] == colour for p in takes)
            cost = 1 + colour_weight * (c != colour and not free) + tool_weight * (tool != r_tool)
            score = gain_cells.bit_count() / cost
            if score > best_score:
                best, best_score, best_size = (r_tool, a, b, m, c, order), score, len(order)
        plan.append(best)
        if best[0] != "any":
            tool = best[0]
        colour = best[4]
        done |= best[3]
        takes = press_cells(best, symmetry)
    plan.reverse()
    return plan


def index(p):
    return (p[1] - 1) * SIZE + p[0] - 1


def press_cells(stroke, symmetry):
    """The cells a stroke can be pressed on and give the same cells: a ramp's start, a line's
    ends, a rectangle's corners."""
    tool, a, b, m = stroke[:4]
    if tool == "any":
        return []
    if tool == "ramp":
        return [index(a)]
    if tool == "line":
        back = mask_of(line_cells(*b, *a))
        if symmetry:
            back = symmetric_mask(back, symmetry)
        return [index(a)] + ([index(b)] if back == m else [])
    return [index(p) for p in (a, b, (a[0], b[1]), (b[0], a[1]))]


def paint(ed, goal, care=ALL, symmetry=OFF):
    strokes = painter(ed.cells, goal, care, symmetry)
    if strokes and ed.symmetry != symmetry:
        # Del to the next; a click on the word under the tile to any other.
        ed.actions.append("{Del}" if (symmetry - ed.symmetry) % 4 == 1 else "{click %d %d}" % SYMMETRY_WORDS[symmetry])
        ed.symmetry = symmetry
    for s in strokes:
        ed.stroke(*s)


def symmetric_cells(goal, mode):
    """The cells whose images under a symmetry all have their colour in goal."""
    return sum(1 << i for i in range(100) if len({goal[j] for j in mirrors(i, mode)}) == 1)


def eroded(mask):
    """The cells of mask whose neighbours left, right, above and below (those in the tile) are
    all in it too."""
    out = 0
    for i in range(100):
        x, y = i % SIZE, i // SIZE
        if mask >> i & 1 and all(not (0 <= x + dx < SIZE and 0 <= y + dy < SIZE) or mask >> ((y + dy) * SIZE + x + dx) & 1
                                 for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
            out |= 1 << i
    return out


def quadrant_mask(lr, tb):
    return mask_of((x, y) for y in range(1, SIZE + 1) for x in range(1, SIZE + 1)
                   if (not lr or x <= SIZE // 2) and (not tb or y <= SIZE // 2))


def flip_lr(c):
    return [c[y * SIZE + SIZE - 1 - x] for y in range(SIZE) for x in range(SIZE)]


def flip_tb(c):
    return [c[(SIZE - 1 - y) * SIZE + x] for y in range(SIZE) for x in range(SIZE)]


def recoloured(ed, goal):
    """ed with a colour replaced by one of the goal, or two colours exchanged once or twice:
    the few changes that put the most cells right (the cursor frames differ so)."""
    starts = []
    pairs = []
    for old in set(ed.cells):
        for new in set(goal):
            if old != new:
                gain = sum((c == old) * ((g == new) - (g == old)) for c, g in zip(ed.cells, goal))
                if gain > 2:
                    pairs.append((-gain, old, new))
    for _, old, new in sorted(pairs)[:3]:
        replaced = ed.clone()
        replaced.replace(old, new)
        starts.append(replaced)
    swaps = []
    colours = set(ed.cells) | set(goal)
    for old in set(ed.cells):
        for new in colours:
            if old < new or (old != new and new not in ed.cells):
                after = [new if c == old else old if c == new else c for c in ed.cells]
                gain = sum(a == g for a, g in zip(after, goal)) - sum(c == g for c, g in zip(ed.cells, goal))
                if gain >= 2:
                    swaps.append((-gain, old, new))
    for _, old, new in sorted(swaps)[:3]:
        swapped = ed.clone()
        swapped.swap(old, new)
        starts.append(swapped)
        for _, old2, new2 in sorted(swaps)[:3]:
            if {old2, new2}.isdisjoint({old, new}):
                twice = swapped.clone()
                twice.swap(old2, new2)
                starts.append(twice)
    return starts


def starts_of(ed, goal):
    """The editor after each way of starting the current tile from what it holds now: turned,
    rotated, recoloured."""
    starts = [ed]
    if len(set(ed.cells)) > 1:
        for k, turn in (("{F10}", rotate_right), ("{F9}", rotate_left), ("{F7}", flip_lr), ("{F8}", flip_tb)):
            turned = ed.clone()
            turned.key(k, turn)
            if turned.cells != ed.cells:
                starts.append(turned)
    for base in list(starts):
        starts += recoloured(base, goal)
    # A uniform tile (a blank one) filled all over from the cursor with Ctrl+F.
    if len(set(ed.cells)) == 1:
        for c in sorted(set(goal), key=goal.count, reverse=True)[:3]:
            if c != ed.cells[0]:
                filled = ed.clone()
                filled.use(filled.tool, c)
                filled.key("{Ctrl F}", lambda cells, c=c: [c] * 100)
                starts.append(filled)
        # Or rings over the whole tile, from the colour that puts the most cells right.
        ring = [min(x, SIZE - 1 - x, y, SIZE - 1 - y) for y in range(SIZE) for x in range(SIZE)]
        bases = {g - k for g, k in zip(goal, ring) if g - k >= 0}
        best = sorted(bases, key=lambda c: -sum(g == c + k for g, k in zip(goal, ring)))[:2]
        for c in best:
            if sum(g == c + k for g, k in zip(goal, ring)) > 20:
                ringed = ed.clone()
                ringed.use("rings", c)
                ringed.actions.append("{drag %s %s}" % (point(1, 1), point(SIZE, SIZE)))
                ringed.tiles[ringed.tile - 1] = [c + k for k in ring]
                starts.append(ringed)
    return starts


def whole_cost(start, goal):
    """The actions after painting the rest with no symmetry: how good a start is."""
    whole = start.clone()
    paint(whole, goal)
    return len(whole.actions), whole


def ways_to_make(starts, goal, keep=4, tried=12):
    """The editor after each way of making the current tile from the most promising starts."""
    # First a rough guess (the cells still wrong, some three to an action), then the painting.
    guess = sorted(range(len(starts)), key=lambda n: len(starts[n].actions) +
                   sum(a != b for a, b in zip(starts[n].cells, goal)) / 3)[:tried]
    scored = sorted((whole_cost(starts[n], goal) + (n,) for n in guess), key=lambda s: (s[0], s[2]))
    results = [whole for _, whole, _ in scored[:1]]
    cares = [(mode, symmetric_cells(goal, mode)) for mode in (MIRRORS, EIGHT, DIAGONAL)]
    # Also without the symmetric cells at the edge of what is not symmetric (MARKER's ramps cross
    # its flag, and a cell of a ramp may match its image by chance): those are left to the rest.
    cares += [(mode, e) for mode, care in cares if (e := eroded(care)) != care]
    for start in [starts[n] for _, _, n in scored[:keep]]:
        # A symmetry for what the images share, then none for the rest.
        for mode, care in cares:
            if bin(care).count("1") >= 16:
                both = start.clone()
                paint(both, goal, care, mode)
                paint(both, goal)
                results.append(both)
        for lr, tb in ((True, True), (True, False), (False, True)):
            mirrored = start.clone()
            paint(mirrored, goal, quadrant_mask(lr, tb))
            if lr:
                mirrored.key("{F5}", mirror_lr)
            if tb:
                mirrored.key("{F6}", mirror_tb)
            paint(mirrored, goal)
            results.append(mirrored)
    return results


def sheet_point(t):
    return 80 * ((t - 1) % 4) + 40, 8 + 48 * ((t - 1) // 4) + 20


def go_to(ed, t):
    """End or Home to a neighbour, the sheet (Tab and a click on the tile) otherwise."""
    if t == ed.tile + 1:
        ed.actions.append("{End}")
    elif t == ed.tile - 1:
        ed.actions.append("{Home}")
    else:
        ed.actions += ["{Tab}", "{click %d %d}" % sheet_point(t)]
    ed.tile = t


def plan_variant(args):
    """One way of ordering the work: the tile order, and whether every blank is first made the
    set's commonest colour at once (the colour, then Ctrl+A on the blank under the cursor)."""
    target, order, common = args
    ed = Editor()
    if common is not None:
        ed.use(ed.tool, common)
        ed.actions.append("{Ctrl A}")
        ed.tiles = [[common] * 100 for _ in range(16)]
    return make_all(ed, target, order).actions


def mouse_way(target, workers=3):
    """The fewest actions of the ways of ordering the work, planned side by side."""
    counts = {}
    for tile in target:
        for c in tile:
            counts[c] = counts.get(c, 0) + 1
    common = max(counts, key=counts.get)
    variants = [(target, order, start) for order in ORDERS for start in (None, common)]
    with multiprocessing.Pool(workers) as pool:
        return min(pool.map(plan_variant, variants), key=len)


def make_all(ed, target, order, beam=3):
    """The tiles in order, keeping the few best editors after each (the fewest actions; a way
    that costs one more may leave the tool, colour or copy that the next tile wants)."""
    eds = [ed]
    for n, t in enumerate(order):
        made = []
        for e in eds:
            made += make_next(e, target, order, n)
        made.sort(key=lambda e: len(e.actions))
        eds = []
        for e in made:
            state = (e.tool, e.colour, e.symmetry, tuple(e.copied or ()))
            if all((o.tool, o.colour, o.symmetry, tuple(o.copied or ())) != state for o in eds):
                eds.append(e)
            if len(eds) == beam:
                break
    return eds[0]


def make_next(ed, target, order, n):
    """The ways of making tile order[n] next."""
    t = order[n]
    goal = target[t - 1]
    choices = []
    previous = ed.tile
    ed = ed.clone()
    if n > 0:
        go_to(ed, t)
    choices += starts_of(ed, goal)
    if n > 0:
        # The tile before, copied before leaving it, pasted here.
        pasted = ed.clone()
        at = len(pasted.actions) - (1 if ed.actions[-1] in ("{End}", "{Home}") else 2)
        pasted.actions.insert(at, "{Ctrl C}")
        pasted.copied = list(pasted.tiles[previous - 1])
        pasted.actions.append("{Ctrl V}")
        pasted.tiles[t - 1] = list(pasted.copied)
        choices += starts_of(pasted, goal)
    if n > 0 and ed.copied and ed.copied != ed.tiles[previous - 1]:
        # A tile copied earlier, still there to paste.
        again = ed.clone()
        again.actions.append("{Ctrl V}")
        again.tiles[t - 1] = list(again.copied)
        choices += starts_of(again, goal)
    # Any tile made before, pasted from the sheet.
    likeness = lambda s: -sum(a == b for a, b in zip(ed.tiles[s - 1], goal))
    for s in sorted(order[:n], key=likeness)[:2]:
        if s != previous and ed.tiles[s - 1] != ed.cells:
            from_sheet = ed.clone()
            from_sheet.paste_from_sheet(s)
            choices += starts_of(from_sheet, goal)
    return ways_to_make(choices, goal)


def box(c, x0, y0, x1, y1, colour, filled=True):
    """Tile c with a rectangle painted on it, filled or its outline."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if filled or x in (x0, x1) or y in (y0, y1):
                c[(y - 1) * SIZE + x - 1] = colour
    return c


def night_target(builtin):
    """Our own set: dark hidden squares, glowing digits, a green flag, a cursor that pulses."""
    tiles = []
    for glow in (40, 41, 42, 41):  # the cursor's ring brightens and fades over its frames
        c = box([16] * 100, 1, 1, 10, 10, glow, filled=False)
        tiles.append(box(c, 2, 2, 9, 9, 114, filled=False))
    # The digits as the built-in ones are shaped, glowing on black.
    glow = {8: 31, 7: 44, 6: 52, 5: 34, 4: 36, 3: 40, 2: 47, 1: 53}
    for n in range(8, 0, -1):
        src = builtin[12 - n]
        tiles.append([16 if v == src[0] else glow[n] for v in src])
    tiles.append(box([16] * 100, 1, 1, 10, 10, 18, filled=False))  # REVEALED
    hidden = box([19] * 100, 1, 1, 10, 1, 21)  # lit from the top left
    box(hidden, 1, 1, 1, 10, 21)
    box(hidden, 2, 10, 10, 10, 17)
    box(hidden, 10, 2, 10, 10, 17)
    tiles.append(hidden)
    mine = box([16] * 100, 4, 4, 7, 7, 40)
    for x, y in line_cells(2, 2, 9, 9) + line_cells(9, 2, 2, 9):
        if mine[(y - 1) * SIZE + x - 1] == 16:
            mine[(y - 1) * SIZE + x - 1] = 42
    tiles.append(mine)
    marker = box(list(hidden), 4, 2, 4, 9, 31)  # a white pole and a green flag
    tiles.append(box(marker, 5, 2, 8, 5, 47))
    return tiles


def choose_tile(plan, t):
    """The keyboard ways choose a tile with U and its number; with the new keys the next one is End."""
    if plan.tools and t == plan.tile + 1:
        plan.press("{End}")
        plan.tile = t
    else:
        old_choose_tile(plan, t)


old_choose_tile = cursor_keys.Plan.choose_tile
cursor_keys.Plan.choose_tile = choose_tile


def run(build, folder, name, actions, target):
    plan = cursor_keys.Plan()
    plan.presses = actions
    return cursor_keys.check(build, folder, name, plan, target)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--keep")
    parser.add_argument("--workers", type=int, default=3, help="plans made side by side")
    parser.add_argument("--set", choices=("built-in", "night"))
    parser.add_argument("--way", choices=("old", "keys", "mouse"))
    parser.add_argument("--plan-only", action="store_true")
    args = parser.parse_args()
    cursor_keys.TILES = 16
    ok = True
    with tempfile.TemporaryDirectory() as folder:
        builtin = cursor_keys.builtin_tiles(args.build, folder)
        ways = (("old", lambda t: cursor_keys.old_way(t).presses),
                ("keys", lambda t: cursor_keys.new_way(t, False).presses),
                ("mouse", lambda t: mouse_way(t, args.workers)))
        for set_name, target in (("built-in", builtin), ("night", night_target(builtin))):
            if args.set and set_name != args.set:
                continue
            for way, plan in ways:
                if args.way and way != args.way:
                    continue
                actions = plan(target)
                if args.plan_only:
                    good, script = True, " ".join(actions)
                else:
                    good, script = run(args.build, folder, set_name + " " + way, actions, target)
                ok = ok and good
                clicks = sum(1 for k in actions if k.startswith(("{click", "{drag", "{press")))
                print("%-9s %-6s %5d actions (%d keys, %d clicks and drags)%s" % (
                    set_name, way, len(actions), len(actions) - clicks, clicks, "" if good else "  NOT MADE"))
                if args.keep:
                    os.makedirs(args.keep, exist_ok=True)
                    with open(os.path.join(args.keep, "%s-%s.txt" % (set_name, way)), "w") as f:
                        f.write(script + "\n")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
