#!/usr/bin/env python3
"""mouse_clicks: how many clicks win a game of the Easy grid (10 x 10, 10 mines) by the mouse
alone, with chording and without.

In a fresh folder made by tbclear (whose options are the Easy grid), tbrun starts tblast at
12:00:00, ends the intro with a click and starts a game with a click on "Play Tumbleblast";
the same clicks lay the same mines every time. A first run loses that game (a left click on
square after square in reading order until a mine goes off) and the mines are read off the
loss screen, which shows them all. Then each way is planned and played through tbrun, and the
win screen must show after its last click:

  plain   a left click on every square without a mine
  chord   the right button tags mines and a left click on a number whose mines are tagged
          uncovers the rest of its neighbours; greedily, the chord that uncovers the most for
          its clicks (the click and the tags it still needs), else a left click on the hidden
          square that promises the best chord

The clicks that start the game (two) are not counted.

usage: bench/mouse_clicks.py [--build DIR] [--keep DIR]
  --keep DIR  keeps the folders, scripts and screens in DIR
"""

import argparse
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZE = 10
START = "{wait 6}{click 160 100}{wait 3}{click 150 99}{wait 1}"


def centre(square):
    return 10 * square[0] + 5, 10 * square[1] + 5


def run(build, work, name, script):
    """tbrun with tblast in a fresh folder of its own; the folder."""
    folder = os.path.join(work, name)
    os.makedirs(folder)
    subprocess.run([os.path.join(build, "reset", "tbclear"), "--dir", folder], check=True, capture_output=True)
    with open(os.path.join(work, name + ".txt"), "w") as f:
        f.write(script)
    subprocess.run([os.path.join(build, "tools", "tbrun"), "--time", "12:00:00", "--dir", folder, "tblast", "-"],
                   input=script.encode(), cwd=folder, capture_output=True, timeout=300)
    return folder


def mine_tile(build, work):
    """The built-in MINE tile's hundred colours, as drawn."""
    path = os.path.join(work, "BUILTIN.GFX")
    subprocess.run([os.path.join(build, "tools", "gfx_builtin"), path], check=True, capture_output=True)
    with open(path) as f:
        values = [float(v) for v in f.read().split()]
    return [int(round(v)) % 256 for v in values[1400:1500]]  # the 15th of sixteen tiles


def find_mines(build, work):
    squares = [(x, y) for y in range(1, SIZE + 1) for x in range(1, SIZE + 1)]
    script = START + "".join("{click %d %d}{wait 3}{text t%03d.txt}{frame f%03d.raw}" % (*centre(sq), n, n)
                             for n, sq in enumerate(squares))
    folder = run(build, work, "loss", script)
    mine = mine_tile(build, work)
    for n in range(len(squares)):
        text = os.path.join(folder, "t%03d.txt" % n)
        if os.path.exists(text) and "BLOWN TO PIECES!" in open(text, encoding="latin-1").read():
            with open(os.path.join(folder, "f%03d.raw" % n), "rb") as f:
                frame = f.read()
            return {sq for sq in squares
                    if [frame[(10 * sq[1] + dy) * 320 + 10 * sq[0] + dx] for dy in range(10) for dx in range(10)] == mine}
    raise RuntimeError("no loss: the clicks found no mine")


def neighbours(sq):
    x, y = sq
    return [(x + dx, y + dy) for dy in (-1, 0, 1) for dx in (-1, 0, 1)
            if (dx or dy) and 1 <= x + dx <= SIZE and 1 <= y + dy <= SIZE]


def plan_plain(mines):
    return [("click", sq) for y in range(1, SIZE + 1) for x in range(1, SIZE + 1) if (sq := (x, y)) not in mines]


def plan_chord(mines):
    safe = {(x, y) for y in range(1, SIZE + 1) for x in range(1, SIZE + 1)} - mines
    count = {sq: sum(n in mines for n in neighbours(sq)) for sq in safe}
    shown, tagged, clicks = set(), set(), []

    def chord_value(sq):
        """(squares a chord there uncovers, clicks it takes: the tags it needs and itself)."""
        gain = [n for n in neighbours(sq) if n in safe and n not in shown]
        need = [n for n in neighbours(sq) if n in mines and n not in tagged]
        return gain, need

    while shown != safe:
        best = None
        for sq in shown:
            if count[sq] == 0:
                continue
            gain, need = chord_value(sq)
            if len(gain) > len(need) + 1 and (best is None or len(gain) - len(need) > best[0]):
                best = (len(gain) - len(need), sq, gain, need)
        if best:
            _, sq, gain, need = best
            for m in need:
                clicks.append(("rclick", m))
                tagged.add(m)
            clicks.append(("click", sq))
            shown.update(gain)
            continue
        # No chord pays: uncover the hidden square whose chord would pay best later.
        def promise(sq):
            if count[sq] == 0:
                return -1
            gain, need = chord_value(sq)
            return len(gain) - len(need)
        sq = max(sorted(safe - shown), key=promise)
        clicks.append(("click", sq))
        shown.add(sq)
    return clicks


def play(build, work, name, clicks):
    script = START + "".join("{%s %d %d}" % (kind, *centre(sq)) for kind, sq in clicks) + "{wait 10}{text won.txt}"
    folder = run(build, work, name, script)
    with open(os.path.join(folder, "won.txt"), encoding="latin-1") as f:
        text = f.read()
    if "You have won the Easy playing" not in text:
        raise RuntimeError(name + ": no win screen after the last click")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--keep")
    args = parser.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="mouse_clicks.")
    os.makedirs(work, exist_ok=True)
    mines = find_mines(args.build, work)
    if len(mines) != 10:
        raise RuntimeError("%d mines on the loss screen, not 10" % len(mines))
    plain, chord = plan_plain(mines), plan_chord(mines)
    play(args.build, work, "plain", plain)
    play(args.build, work, "chord", chord)
    tags = sum(kind == "rclick" for kind, _ in chord)
    print("mines: %s" % " ".join("(%d,%d)" % sq for sq in sorted(mines)))
    print("plain: %d clicks" % len(plain))
    print("chord: %d clicks (%d tags, %d left clicks)" % (len(chord), tags, len(chord) - tags))
    if not args.keep:
        subprocess.run(["rm", "-rf", work])
    return 0


if __name__ == "__main__":
    sys.exit(main())
