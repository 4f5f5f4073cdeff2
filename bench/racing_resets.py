#!/usr/bin/env python3
"""Racing saves with the real reset tool: figures for saves that never lose anything.

    python3 bench/racing_resets.py [--build build] [--rounds 1000]

1. Two loops of tbclear in one folder, ROUNDS runs each, while a reader reads TBLAST.HIS all
   the while: how many runs failed, and how many reads saw no whole file.
2. ROUNDS rounds of two tbclear runs at once, one of them killed (SIGKILL) at a random moment:
   how many survivors failed, and after how many rounds a data file was not whole.
3. ROUNDS rounds of two tbclear --missing at once in a folder emptied before each (as two
   launchers started together on a new account): how many runs failed, and how many rounds
   left a file that was not whole.
Both files are always the defaults, so "whole" means byte for byte those.
"""
import argparse
import os
import random
import signal
import subprocess
import tempfile
import threading
import time

DAT = b'10\r\n10\r\n10\r\n200\r\n1\r\n0\r\n1\r\n0\r\n""\r\n'
HIS = b'999\r\n"Pim"\r\n' * 4


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def loops(tbclear, folder, rounds):
    failed = [0, 0]
    torn = [0, 0]  # reads of no whole file, reads in all
    done = threading.Event()

    def loop(i):
        for _ in range(rounds):
            if subprocess.run([tbclear], cwd=folder, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode != 0:
                failed[i] += 1

    def reader():
        while not done.is_set():
            torn[1] += 1
            if read(os.path.join(folder, "TBLAST.HIS")) != HIS:
                torn[0] += 1

    subprocess.run([tbclear], cwd=folder, stdout=subprocess.DEVNULL, check=True)
    threads = [threading.Thread(target=loop, args=(i,)) for i in range(2)]
    watcher = threading.Thread(target=reader)
    watcher.start()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    done.set()
    watcher.join()
    return failed, torn


def kills(tbclear, folder, rounds):
    rng = random.Random(20)
    survivors_failed = rounds_not_whole = 0
    for _ in range(rounds):
        runs = [subprocess.Popen([tbclear], cwd=folder, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL) for _ in range(2)]
        time.sleep(rng.uniform(0, 0.004))
        victim = rng.randrange(2)
        try:
            runs[victim].send_signal(signal.SIGKILL)
        except ProcessLookupError:
            pass
        for i, run in enumerate(runs):
            status = run.wait()
            if i != victim and status != 0:
                survivors_failed += 1
        if read(os.path.join(folder, "TBLAST.DAT")) != DAT or read(os.path.join(folder, "TBLAST.HIS")) != HIS:
            rounds_not_whole += 1
    return survivors_failed, rounds_not_whole


def missing(tbclear, folder, rounds):
    failed = rounds_not_whole = 0
    for _ in range(rounds):
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        runs = [subprocess.Popen([tbclear, "--missing"], cwd=folder, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL) for _ in range(2)]
        failed += sum(run.wait() != 0 for run in runs)
        if (sorted(os.listdir(folder)) != ["TBLAST.DAT", "TBLAST.HIS"]
                or read(os.path.join(folder, "TBLAST.DAT")) != DAT or read(os.path.join(folder, "TBLAST.HIS")) != HIS):
            rounds_not_whole += 1
    return failed, rounds_not_whole


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--rounds", type=int, default=1000)
    args = parser.parse_args()
    tbclear = os.path.abspath(os.path.join(args.build, "reset", "tbclear"))
    with tempfile.TemporaryDirectory() as folder:
        began = time.monotonic()
        failed, torn = loops(tbclear, folder, args.rounds)
        print(f"two loops of {args.rounds} runs: {failed[0]} and {failed[1]} runs failed; "
              f"{torn[0]} of {torn[1]} reads saw no whole TBLAST.HIS ({time.monotonic() - began:.1f} s)")
    with tempfile.TemporaryDirectory() as folder:
        began = time.monotonic()
        survivors_failed, not_whole = kills(tbclear, folder, args.rounds)
        print(f"{args.rounds} rounds of two runs, one killed: {survivors_failed} survivors failed; "
              f"{not_whole} rounds left a file that was not whole ({time.monotonic() - began:.1f} s)")
    with tempfile.TemporaryDirectory() as folder:
        began = time.monotonic()
        failed, not_whole = missing(tbclear, folder, args.rounds)
        print(f"{args.rounds} rounds of two tbclear --missing at once: {failed} runs failed; "
              f"{not_whole} rounds left the folder without both whole files ({time.monotonic() - began:.1f} s)")


if __name__ == "__main__":
    main()
