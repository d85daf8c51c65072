#!/usr/bin/env python3
"""Runs a command with its output discarded and prints its peak resident memory."""
import resource
import subprocess
import sys
import time

start = time.perf_counter()
status = subprocess.call(sys.argv[1:], stdout=subprocess.DEVNULL)
elapsed = time.perf_counter() - start
peak_kib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
print(f"{peak_kib / 1024:8.1f} MiB peak  {elapsed:7.3f} s  exit {status}  {' '.join(sys.argv[1:])}")
