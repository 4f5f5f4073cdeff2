#!/usr/bin/python3
"""key_latency: from a key pressed through the X server to the window's changed picture.

Presses keys in a window by the X server's test extension and waits, for each, for the first
damage the window's picture takes after it (the X damage extension): the time from the press
to that moment. The window must be still between presses (a menu, a board at rest), so that
any damage is the key's answer. Used by bench/cpu_share.py for tblast and GNOME Mines.

usage (a window already open on DISPLAY): /usr/bin/python3 bench/key_latency.py WINDOW_ID KEY [KEY ...]
"""

import select
import statistics
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import damage, xtest


def press_latencies(window_id, keys, presses=40, gap=0.25, timeout=1.0):
    """Milliseconds from each press to the window's next damage; keys are pressed in turn."""
    d = display.Display()
    if not d.has_extension("DAMAGE") or not d.has_extension("XTEST"):
        raise RuntimeError("the X server has no DAMAGE or XTEST extension")
    d.damage_query_version()
    window = d.create_resource_object("window", window_id)
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    tracker = window.damage_create(damage.DamageReportNonEmpty)
    d.sync()
    codes = [d.keysym_to_keycode(XK.string_to_keysym(k)) for k in keys]
    out = []

    def drain(deadline):
        """Waits for a damage event until deadline; the moment it came, or None."""
        while True:
            while d.pending_events():
                e = d.next_event()
                if e.type == d.extension_event.DamageNotify:
                    seen = time.monotonic()
                    d.damage_subtract(tracker, 0, 0)
                    d.sync()
                    return seen
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([d.fileno()], [], [], left)

    time.sleep(gap)
    drain(time.monotonic() + 0.05)  # what was drawn before
    for n in range(presses):
        code = codes[n % len(codes)]
        began = time.monotonic()
        xtest.fake_input(d, X.KeyPress, code)
        d.sync()
        seen = drain(began + timeout)
        xtest.fake_input(d, X.KeyRelease, code)
        d.sync()
        if seen is not None:
            out.append((seen - began) * 1000)
        time.sleep(gap)
        drain(time.monotonic() + 0.02)
    return out


def summary(latencies, presses):
    if not latencies:
        return "no answer to %d presses" % presses
    return "median %.1f ms (%.1f to %.1f), %d of %d presses answered" % (
        statistics.median(latencies), min(latencies), max(latencies), len(latencies), presses)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        print(__doc__.split("\n\n")[-1], file=sys.stderr)
        sys.exit(2)
    found = press_latencies(int(sys.argv[1], 0), sys.argv[2:])
    print(summary(found, 40))
