#!/usr/bin/python3
"""End-to-end check of melvane-export --play: the test score played through
FluidSynth into a private JACK server with the dummy back end, recorded by
jack_rec from the server's monitor ports; the tool must exit 0 after about
the score's length, and each note's onset in the recording must lie within
30 ms of the tempo map (taken relative to the first onset).

check_play.py TOOL SCORE.lnf WORKDIR
Exits 77 (skipped) when the JACK programs are missing or the server does
not start."""
import array
import os
import shutil
import signal
import subprocess
import struct
import sys
import time

# Onsets of the score at 120 beats per minute: four quarters, the chord,
# a whole-measure rest of 2/4, then A4.
EXPECTED = [0.0, 0.5, 1.0, 1.5, 2.0, 4.0]
LENGTH = 4.5
TOLERANCE = 0.030

tool, score, work = sys.argv[1:4]
os.makedirs(work, exist_ok=True)
for program in ("jackd", "jack_wait", "jack_rec"):
    if shutil.which(program) is None:
        print("%s is not installed (package jackd2): skipped" % program)
        sys.exit(77)

name = "melvane-play-%d" % os.getpid()
env = dict(os.environ, JACK_DEFAULT_SERVER=name, JACK_NO_START_SERVER="1")
quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
# A short period keeps the synthesizer's timing within a few milliseconds;
# the monitor ports carry what reaches the playback ports.
server = subprocess.Popen(["jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "44100", "-p", "256", "-m"],
                          **quiet)


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


try:
    if subprocess.run(["jack_wait", "-w", "-t", "10"], **quiet).returncode != 0:
        print("the JACK server did not start: skipped")
        sys.exit(77)
    recording = os.path.join(work, "play.wav")
    if os.path.exists(recording):
        os.remove(recording)
    # The recorder runs until it is stopped; its start is the recording's
    # time 0, give or take its own start-up.
    recorder = subprocess.Popen(["jack_rec", "-f", recording, "-d", "120", "system:monitor_1"], **quiet)
    recording_started = time.monotonic()
    time.sleep(0.3)
    result = subprocess.run([tool, "--play", score, "--audio-driver", "jack"], capture_output=True, text=True,
                            env=env, timeout=60)
    exited = time.monotonic() - recording_started
    time.sleep(0.3)
    recorder.send_signal(signal.SIGINT)
    recorder.wait(10)
finally:
    stop(server)

failures = []
if result.returncode != 0:
    failures.append("the tool exited %d: %s" % (result.returncode, result.stderr.strip()))

# The recorder was interrupted, so its header may not tell the data's
# length: the 16-bit mono samples run from the data chunk to the end.
with open(recording, "rb") as f:
    data = f.read()
fmt = data.find(b"fmt ") + 8
channels, rate = struct.unpack_from("<HI", data, fmt + 2)
bits = struct.unpack_from("<H", data, fmt + 14)[0]
if (channels, bits) != (1, 16):
    failures.append("jack_rec wrote %d channels of %d bits" % (channels, bits))
start = data.find(b"data") + 8
samples = array.array("h", data[start:start + (len(data) - start) // 2 * 2])

# Energy in 5 ms frames. An onset is a frame well above every frame of the
# 40 ms before it (a held chord's beating never rises that far), after a
# stretch without one.
hop = rate // 200
energy = [sum(s * s for s in samples[i:i + hop]) / hop for i in range(0, len(samples) - hop, hop)]
floor = max(energy) * 0.02 if energy else 0
onsets = []
for i in range(8, len(energy)):
    t = i * hop / rate
    if energy[i] > floor and energy[i] > 2.5 * max(energy[i - 8:i]) and (not onsets or t - onsets[-1] > 0.25):
        onsets.append(t)

if len(onsets) != len(EXPECTED):
    failures.append("onsets at %s, expected %d" % (["%.3f" % t for t in onsets], len(EXPECTED)))
else:
    for found, expected in zip(onsets, EXPECTED):
        if abs(found - onsets[0] - expected) > TOLERANCE:
            failures.append("onset at %.3f s, expected %.3f s" % (found - onsets[0], expected))
    # The tool ends with the score, not long after its last note.
    ended = exited - onsets[0]
    if not LENGTH - 0.1 <= ended <= LENGTH + 0.8:
        failures.append("the tool exited %.2f s after the first note, the score lasts %.1f s" % (ended, LENGTH))

for failure in failures:
    print(failure)
print("onsets %s; exited %.2f s after the first" %
      (", ".join("%.3f" % (t - onsets[0]) for t in onsets) if onsets else "none",
       exited - onsets[0] if onsets else exited))
sys.exit(1 if failures else 0)
