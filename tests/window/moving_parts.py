"""The window's moving parts against the headless run: the pictures it showed (its frame log)
and the sound it played (recorded by SDL's disk audio driver), each compared with what tbrun
logged for the same stretch of the road.

Pictures: every picture that tbrun holds for at least one refresh interval within a stretch
must appear in the window's frame log within the same stretch, in the same order; and every
picture that tbrun shows for a refresh interval in all (a flashing bar's two pictures, each
held for a few milliseconds at a time) must appear in it at least once.

Sound, in two halves. The tones the window put on its speaker's timeline (its audio log) must be
tbrun's tones of the stretch: the same tones in the same order, each at its frequency and for its
length, each starting within 5 ms of its place once the stretch is lined up. And the recording
must be those tones: the samples are turned back into the speaker's square wave (the host's
filter undone) and must agree, sample by sample, with the wave the logged tones make as the
host's speaker makes it (the timer's frequency, the phase running on from tone to tone, each
buffer at the clock time the log gives it), silence included.

Only the Python standard library.
"""

import array
import math
import statistics

TOLERANCE = 0.005  # seconds a run of tones may be off its place
PIT_HZ = 1193182.0
LEVEL = 0.25       # the square wave's height, as the host's synthesis makes it


def read_frame_log(path):
    """(refresh interval, the host's start on the monotonic clock, [(seconds, hash)])."""
    interval, start, frames = 1 / 60, 0.0, []
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "#":
                fields = dict(zip(words[1::2], words[2::2]))
                interval = float(fields.get("refresh", interval))
                start = float(fields.get("monotonic", start))
                continue
            frames.append((float(words[0]), words[1]))
    return interval, start, frames


def read_pictures(path):
    """tbrun's {frames} log: [(seconds the picture began to show, hash)]."""
    with open(path) as f:
        return [(float(a), b) for a, b in (line.split() for line in f if line.strip())]


def read_tones(path):
    """tbrun's {sound} log: [(start seconds, hertz, duration seconds)]."""
    tones = []
    with open(path) as f:
        for line in f:
            words = line.split()
            if len(words) >= 3:
                tones.append((float(words[0]), int(words[1]), float(words[2])))
    return tones


def held(pictures, span):
    """The pictures shown within span (from, to): [(start, seconds held within span, hash)]."""
    lo, hi = span
    out = []
    for i, (start, h) in enumerate(pictures):
        end = pictures[i + 1][0] if i + 1 < len(pictures) else hi
        a, b = max(start, lo), min(end, hi)
        if b > a:
            out.append((a, b - a, h))
    return out


def check_pictures(name, pictures, span, window_frames, window_span, interval):
    """Lines saying how the stretch compares; the first word is "matched" or "DIFFERS"."""
    wanted = held(pictures, span)
    lasting = [h for _, d, h in wanted if d >= interval - 1e-9]
    total = {}
    for _, d, h in wanted:
        total[h] = total.get(h, 0) + d
    seen = [h for t, h in window_frames if window_span[0] <= t < window_span[1]]
    # In order: each lasting picture found after the one before it.
    missing, at = [], 0
    for n, h in enumerate(lasting):
        try:
            at = seen.index(h, at) + 1
        except ValueError:
            missing.append(n)
    briefly = [h for h, d in total.items() if d >= interval - 1e-9 and h not in seen]
    line = "%-34s %s: %d of %d pictures held a refresh or longer shown in order, %d kinds of " \
           "picture, %d window frames" % (
               name, "matched" if not missing and not briefly else "DIFFERS",
               len(lasting) - len(missing), len(lasting), len(total), len(seen))
    lines = [line]
    if missing:
        lines.append("  missing or out of order: pictures %s of %d (from %.3f s)" % (
            ", ".join(str(n + 1) for n in missing[:12]), len(lasting), span[0]))
    if briefly:
        lines.append("  never shown: %d pictures that tbrun shows for a refresh in all" % len(briefly))
    return not missing and not briefly, lines


def pit(freq):
    """The frequency the speaker sounds for a requested one."""
    return PIT_HZ / min(65536.0, round(PIT_HZ / freq))


def audible(freq, rate):
    return 0 < freq < 20000 and pit(freq) <= rate / 2


def blep(t, dt):
    """The host synthesis's softening of a square wave's edge at phase t for a step of dt."""
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


class Recording:
    """The disk audio driver's samples, with the host's audio log: the tones put on the
    timeline and its stops, in order, and for each buffer the clock time of its first sample
    and the clock seconds from sample to sample."""

    def __init__(self, raw_path, log_path):
        self.rate, self.buffers, entries = 48000, [], []
        with open(log_path) as f:
            for line in f:
                words = line.split()
                if not words:
                    continue
                if words[0] == "#":
                    self.rate = int(dict(zip(words[1::2], words[2::2]))["rate"])
                elif words[0] == "buffer":
                    self.buffers.append((int(words[1]), float(words[2]), float(words[3])))
                elif words[0] == "tone":
                    entries.append([float(words[1]), float(words[2]), int(words[3])])
                elif words[0] == "stop":
                    # As the timeline stops: later tones vanish, a sounding one ends there.
                    t = float(words[1])
                    entries = [e for e in entries if e[0] < t]
                    for e in entries:
                        e[1] = min(e[1], t)
        self.entries = sorted((tuple(e) for e in entries if e[1] > e[0]), key=lambda e: e[0])
        self.samples = array.array("f")
        with open(raw_path, "rb") as f:
            self.samples.frombytes(f.read())
        if self.samples.itemsize != 4:
            raise RuntimeError("float samples are not 32-bit here")

    def _search(self, key, where):
        """The index of the last buffer whose first sample (key 0) or its time (key 1) is at
        most where."""
        lo, hi = 0, len(self.buffers) - 1
        while lo < hi:
            mid = (lo + hi + 1) // 2
            if self.buffers[mid][key] <= where:
                lo = mid
            else:
                hi = mid - 1
        return lo

    def time_of(self, n):
        """The host clock's time of sample n."""
        first, t0, step = self.buffers[self._search(0, n)]
        return t0 + (n - first) * step

    def index_of(self, t):
        """The first sample at or after host time t (the first of the next buffer where t falls
        in time that no buffer played, after a late buffer)."""
        i = self._search(1, t)
        first, t0, step = self.buffers[i]
        n = first + int(math.ceil((t - t0) / step - 1e-9))
        if i + 1 < len(self.buffers):
            n = min(n, self.buffers[i + 1][0])
        return min(len(self.samples), max(0, n))

    def tones(self, span):
        """The tones put on the timeline that start within span: [(start, hertz, seconds)]."""
        return [(a, f, b - a) for a, b, f in self.entries if span[0] <= a < span[1]]

    def square(self, first, last):
        """Samples first..last-1 turned back into the speaker's square wave: the host's one-pole
        high-pass (120 Hz) and low-pass (4.5 kHz) undone. Starts from rest, so first must lie in
        silence."""
        dt = 1.0 / self.rate
        rc_low, rc_high = 1 / (2 * math.pi * 4500.0), 1 / (2 * math.pi * 120.0)
        low_gain, high_gain = dt / (rc_low + dt), rc_high / (rc_high + dt)
        y = self.samples
        out = array.array("d", bytes(8 * max(0, last - first)))
        low = last_low = 0.0
        prev = y[first - 1] if first > 0 else 0.0
        for i in range(first, min(last, len(y))):
            yi = y[i]
            low = last_low + yi / high_gain - prev
            out[i - first] = last_low + (low - last_low) / low_gain
            last_low, prev = low, yi
        return out

    def active(self, first, last):
        """For each of samples first..last-1, the index of the logged tone that sounds in it (or
        None), as the host's speaker picks it: the one that started last of those under way at
        the sample's time."""
        out, k = [], 0
        entries = self.entries
        for n in range(first, last):
            t = self.time_of(n)
            # A buffer may start a little before the one before it ended: the clock goes back.
            while k > 0 and entries[k - 1][1] > t:
                k -= 1
            while k < len(entries) and entries[k][1] <= t:
                k += 1
            found = None
            j = k
            while j < len(entries) and entries[j][0] <= t:
                if t < entries[j][1]:
                    found = j
                j += 1
            out.append(found if found is not None and audible(entries[found][2], self.rate) else None)
        return out

    def wave(self, tones, phase, spread=0.0):
        """The square wave over samples sounding the given tones (indices, as active() gives
        them), from the given phase: [(lowest, highest)], the values the wave takes for phases
        within spread of the one it runs at; and the phase it ends with."""
        out = []
        for k in tones:
            step = pit(self.entries[k][2]) / self.rate
            values = [square_wave((phase + d) % 1.0, step) for d in ((0.0, -spread, spread) if spread else (0.0,))]
            out.append((min(values), max(values)))
            phase = (phase + step) % 1.0
        return out, phase


def square_wave(phase, step):
    """The host synthesis's square wave at a phase, its edges softened for a step of step."""
    return (LEVEL if phase < 0.5 else -LEVEL) + LEVEL * blep(phase, step) - LEVEL * blep((phase + 0.5) % 1.0, step)


def check_tones(name, tones, span, recording, window_span):
    """The tones the window put on its timeline within window_span against tbrun's within span:
    (matched, lines)."""
    want = [t for t in tones if span[0] <= t[0] < span[1] and t[2] > 0]
    got = recording.tones(window_span)
    same = len(got) == len(want) and all(g[1] == w[1] and abs(g[2] - w[2]) < 1e-6 for g, w in zip(got, want))
    if not same or not want:
        lines = ["%-34s DIFFERS: %d tones on the window's speaker, %d in tbrun's log" % (name, len(got), len(want))]
        for n, (g, w) in enumerate(zip(got, want)):
            if g[1] != w[1] or abs(g[2] - w[2]) >= 1e-6:
                lines.append("  tone %d: %d Hz for %.4f s, tbrun %d Hz for %.4f s" % (n + 1, g[1], g[2], w[1], w[2]))
                break
        return False, lines
    shift = statistics.median(g[0] - w[0] for g, w in zip(got, want))
    worst = max(abs(g[0] - w[0] - shift) for g, w in zip(got, want))
    ok = worst <= TOLERANCE
    sounding = sum(1 for _, f, _ in want if audible(f, recording.rate))
    lines = ["%-34s %s: %d tones (%d sounding), each at its frequency and length, starting within %.1f ms "
             "of its place" % (name, "matched" if ok else "DIFFERS", len(want), sounding, worst * 1000)]
    if not ok:
        n = next(n for n, (g, w) in enumerate(zip(got, want)) if abs(g[0] - w[0] - shift) > TOLERANCE)
        lines.append("  from tone %d on (%d Hz, tbrun %.4f s, window %.4f s) %.1f ms off" % (
            n + 1, want[n][1], want[n][0], got[n][0], (got[n][0] - want[n][0] - shift) * 1000))
    return ok, lines


def check_recording(name, recording, window_span):
    """The recording over window_span against the wave of the logged tones: (matched, lines)."""
    rate = recording.rate
    first, last = recording.index_of(window_span[0]), recording.index_of(window_span[1])
    square = recording.square(first, last)
    tones = recording.active(first, last)
    off, sounding, silent_off, silent, short = {}, {}, 0, 0, set()
    carried, n = None, 0
    while n < len(tones):
        if tones[n] is None:
            silent += 1
            silent_off += abs(square[n]) > 0.1 * LEVEL
            n += 1
            continue
        end = n
        while end < len(tones) and tones[end] is not None:
            end += 1
        run = tones[n:end]
        # The phase the speaker carries into the run: where the wave before left it, unless that
        # does not fit the run's first milliseconds (a tone before it did not sound as logged),
        # then fitted on them.
        probe = run[:int(0.004 * rate)]

        def misfit(phase):
            wave, _ = recording.wave(probe, phase)
            return sum((low - square[n + i]) ** 2 for i, (low, _) in enumerate(wave))

        if carried is None or misfit(carried) > 0.01 * LEVEL * LEVEL * len(probe):
            coarse = min(range(100), key=lambda p: misfit(p / 100)) / 100
            carried = min(((coarse + q / 2000) % 1.0 for q in range(-20, 21)), key=misfit)
        # Agreement within a tenth of the wave's height, and within two thousandths of a period
        # where an edge falls between two samples.
        wave, carried = recording.wave(run, carried, 0.002)
        for i, (k, (low, high)) in enumerate(zip(run, wave)):
            sounding[k] = sounding.get(k, 0) + 1
            off[k] = off.get(k, 0) + (not (low - 0.1 * LEVEL <= square[n + i] <= high + 0.1 * LEVEL))
        n = end
    if not sounding:
        return False, ["%-34s DIFFERS: no sounding tone logged" % name]
    # Every sounding tone of the stretch, whole: the host's clock as the buffers follow it may
    # leave out a little of a tone, never most of it.
    logged = [k for k, (start, end, freq) in enumerate(recording.entries)
              if window_span[0] <= start < window_span[1] and audible(freq, rate)]
    for k in logged:
        if sounding.get(k, 0) < 0.9 * (recording.entries[k][1] - recording.entries[k][0]) * rate:
            off[k] = max(off.get(k, 0), 1)
            sounding[k] = max(sounding.get(k, 0), 1)
            short.add(k)
    wrong = [k for k in sounding if off[k] > 0.02 * sounding[k] or k in short]
    ok = not wrong and silent_off <= 0.001 * silent
    lines = ["%-34s %s: %d of %d sounding tones as logged, sample for sample; %d of %d silent samples off" % (
        name, "matched" if ok else "DIFFERS", len(sounding) - len(wrong), len(sounding), silent_off, silent)]
    for k in sorted(wrong)[:8]:
        s0, e0, f0 = recording.entries[k]
        lines.append("  %d Hz at %.4f s for %.1f ms: %s" % (
            f0, s0, (e0 - s0) * 1000, "cut short or not played" if k in short else
            "%d of %d samples off the wave" % (off[k], sounding[k])))
    return ok, lines
