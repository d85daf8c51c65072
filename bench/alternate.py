#!/usr/bin/env python3
"""Times shell commands in alternation (A B A B ...) after one warm-up run each
and prints, per command, the median wall time, the median CPU time (user +
system of the whole process tree) and the peak resident set, tab-separated.

    bench/alternate.py RUNS COMMAND [COMMAND ...]

Alternating spreads the noise of a shared machine over all commands alike;
the CPU time does not count time spent waiting for a core."""
import os
import statistics
import subprocess
import sys
import time


def run(command):
    start = time.perf_counter()
    proc = subprocess.Popen(["sh", "-c", command], stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"failed ({status}): {command}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def main():
    runs = int(sys.argv[1])
    commands = sys.argv[2:]
    for c in commands:
        run(c)
    results = {c: [] for c in commands}
    for _ in range(runs):
        for c in commands:
            results[c].append(run(c))
    for c in commands:
        walls, cpus, peaks = zip(*results[c])
        print(f"{statistics.median(walls):.3f}\t{statistics.median(cpus):.3f}\t{max(peaks) / 1024:.0f}")


main()
