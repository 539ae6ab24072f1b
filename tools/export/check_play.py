#!/usr/bin/python3
"""End-to-end check of melvane-export --play: the test score played through
FluidSynth into a private JACK server with the dummy back end, recorded by
jack_rec from the server's monitor ports. The tool must exit 0 after about
the score's length, and each note's onset in the recording must lie within
30 ms of the tempo map.

check_play.py TOOL SCORE.lnf WORKDIR
Exits 77 (skipped) when the JACK programs are missing or the server does
not start."""
import array
import math
import os
import shutil
import signal
import struct
import subprocess
import sys
import time

# Onsets of the score at 120 beats per minute: four quarters, the chord,
# a whole-measure rest of 2/4, then A4; and their fundamentals.
EXPECTED = [0.0, 0.5, 1.0, 1.5, 2.0, 4.0]
PITCHES = [(261.63,), (329.63,), (392.0,), (523.25,), (261.63, 329.63, 392.0), (440.0,)]
LENGTH = 4.5
TOLERANCE = 0.030
# The recording's clock is the server's sample count, which on a busy
# machine falls a few per cent behind the steady clock the player keeps; a
# wrong tempo (100 instead of 120 beats a minute) is far outside this.
MAX_CLOCK_LAG = 0.08
# Timing is measured again when a run misses it: the machine the tests run
# on may be busy with other work for a while.
ATTEMPTS = 3

tool, score, work = sys.argv[1:4]
os.makedirs(work, exist_ok=True)

# A file that is no score or MIDI file is refused before any sound device
# opens.
for suffix in (".lnf", ".mid"):
    damaged = os.path.join(work, "damaged" + suffix)
    with open(damaged, "wb") as f:
        f.write(b"not a music file")
    refused = subprocess.run([tool, "--play", damaged], capture_output=True, text=True, timeout=60)
    if refused.returncode != 1 or not refused.stderr.strip():
        print("a damaged %s file gave exit %d: %s" % (suffix, refused.returncode, refused.stderr.strip()))
        sys.exit(1)
for program in ("jackd", "jack_wait", "jack_rec"):
    if shutil.which(program) is None:
        print("%s is not installed (package jackd2): skipped" % program)
        sys.exit(77)

name = "melvane-play-%d" % os.getpid()
env = dict(os.environ, JACK_DEFAULT_SERVER=name, JACK_NO_START_SERVER="1")
quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
# A short period keeps the synthesizer's timing within a few milliseconds;
# the monitor ports carry what reaches the playback ports. The dummy back
# end keeps time only while it gets the processor when it asks, so it runs
# with real-time priority where the system allows it.
DUMMY = ["-n", name, "-d", "dummy", "-r", "44100", "-p", "256", "-m"]


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def start_server():
    for mode in ("--realtime", "--no-realtime"):
        process = subprocess.Popen(["jackd", mode] + DUMMY, **quiet)
        if subprocess.run(["jack_wait", "-w", "-t", "5"], **quiet).returncode == 0 and process.poll() is None:
            return process
        stop(process)
    return None


def record(path):
    """Plays the score while jack_rec records; the tool's result and the
    seconds from the recorder's start to the tool's exit."""
    if os.path.exists(path):
        os.remove(path)
    # The recorder runs until it is stopped; its start is the recording's
    # time 0, give or take its own start-up.
    recorder = subprocess.Popen(["jack_rec", "-f", path, "-d", "120", "system:monitor_1"], **quiet)
    started = time.monotonic()
    time.sleep(0.3)
    result = subprocess.run([tool, "--play", score, "--audio-driver", "jack"], capture_output=True, text=True,
                            env=env, timeout=60)
    exited = time.monotonic() - started
    time.sleep(0.3)
    recorder.send_signal(signal.SIGINT)
    recorder.wait(10)
    return result, exited


def read_recording(path):
    """The samples and their rate. The recorder was interrupted, so its
    header may not tell the data's length: the 16-bit mono samples run from
    the data chunk to the end of the file."""
    with open(path, "rb") as f:
        data = f.read()
    fmt = data.find(b"fmt ") + 8
    channels, rate = struct.unpack_from("<HI", data, fmt + 2)
    bits = struct.unpack_from("<H", data, fmt + 14)[0]
    if (channels, bits) != (1, 16):
        raise ValueError("jack_rec wrote %d channels of %d bits" % (channels, bits))
    start = data.find(b"data") + 8
    return array.array("h", data[start:start + (len(data) - start) // 2 * 2]), rate


def find_onsets(samples, rate):
    """Each note found by its own pitch, so a note still sounding does not
    hide the next one: the magnitude at its fundamentals over 40 ms windows
    every 5 ms (at a quarter of the sample rate), and its onset where that
    magnitude last rose through a third of its peak. Times count from a
    tenth of a second before the first sound (the origin, also returned)."""
    rate //= 4
    signal_ = [sum(samples[i:i + 4]) / 4 for i in range(0, len(samples) - 3, 4)]
    loud = max((abs(v) for v in signal_), default=0)
    first = next((i for i, v in enumerate(signal_) if abs(v) > loud * 0.02), 0)
    window = rate * 40 // 1000
    hop = rate // 200
    origin = max(first - rate // 10, 0)

    def magnitudes(frequency):
        coefficient = 2 * math.cos(2 * math.pi * frequency / rate)
        result = []
        for begin in range(origin, len(signal_) - window, hop):
            s1 = s2 = 0.0
            for v in signal_[begin:begin + window]:
                s1, s2 = v + coefficient * s1 - s2, s1
            result.append(math.sqrt(max(s1 * s1 + s2 * s2 - coefficient * s1 * s2, 0.0)))
        return result

    series = {f: magnitudes(f) for f in {f for note in PITCHES for f in note}}
    onsets = []
    for index, note in enumerate(PITCHES):
        curve = [sum(series[f][k] for f in note) for k in range(len(series[note[0]]))]
        if onsets:
            low = int((onsets[-1] + 0.25) * 200)
            high = int((onsets[-1] + EXPECTED[index] - EXPECTED[index - 1] + 0.5) * 200)
        else:
            low, high = 0, 200
        high = min(high, len(curve))
        if low >= high:
            break
        peak = max(range(low, high), key=lambda k: curve[k])
        k = peak
        while k > low and curve[k - 1] >= curve[peak] / 3:
            k -= 1
        onsets.append(k / 200)
    return onsets, origin / rate


def check_timing(onsets, exited):
    """The onsets fitted to the tempo map by offset and rate: the rate near
    1 and every onset within 30 ms of its fitted place; the tool's exit
    about the score's length after the first note."""
    if len(onsets) != len(EXPECTED):
        return ["onsets at %s, expected %d" % (["%.3f" % t for t in onsets], len(EXPECTED))]
    failures = []
    n = len(EXPECTED)
    mean_x = sum(EXPECTED) / n
    mean_y = sum(onsets) / n
    rate = (sum((x - mean_x) * (y - mean_y) for x, y in zip(EXPECTED, onsets)) /
            sum((x - mean_x) ** 2 for x in EXPECTED))
    offset = mean_y - rate * mean_x
    if abs(rate - 1) > MAX_CLOCK_LAG:
        failures.append("the onsets run at %.3f times the tempo" % rate)
    for found, expected in zip(onsets, EXPECTED):
        if abs(found - (offset + rate * expected)) > TOLERANCE:
            failures.append("onset at %.3f s, expected %.3f s" % ((found - offset) / rate, expected))
    ended = exited - offset
    if not LENGTH - 0.1 <= ended <= LENGTH + 1.5:
        failures.append("the tool exited %.2f s after the first note, the score lasts %.1f s" % (ended, LENGTH))
    print("onsets %s at %.3f times the tempo; the tool exited %.2f s after the first" %
          (", ".join("%.3f" % ((t - offset) / rate) for t in onsets), rate, ended))
    return failures


# Each attempt has a server of its own, which starts without any sound of
# an earlier run.
for attempt in range(ATTEMPTS):
    server = start_server()
    if server is None:
        print("the JACK server did not start: skipped")
        sys.exit(77)
    try:
        path = os.path.join(work, "play.wav")
        result, exited = record(path)
    finally:
        stop(server)
    if result.returncode != 0:
        print("the tool exited %d: %s" % (result.returncode, result.stderr.strip()))
        sys.exit(1)
    samples, rate = read_recording(path)
    onsets, origin = find_onsets(samples, rate)
    failures = check_timing(onsets, exited - origin)
    for failure in failures:
        print(failure)
    if not failures:
        sys.exit(0)
sys.exit(1)
