"""Whole-process runs of two commands in turn (A B A B ...), for the side-by-side comparisons
of the benchmarks: each run's wall time, processor time and peak memory as the system counts
them for that process alone, and the medians of each side and of the per-pair ratios, so that
a change in a shared machine's load falls on both sides alike."""
import os
import subprocess
import tempfile
import time


def run(command, keep_output=True):
    """Runs command as a process of its own; returns its wall and processor seconds, its peak
    resident memory in MiB, its exit code and (with keep_output) what it printed."""
    with tempfile.TemporaryFile() as out:
        start = time.perf_counter()
        process = subprocess.Popen(command, stdout=out, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.perf_counter() - start
        process.returncode = os.waitstatus_to_exitcode(status)
        text = ""
        if keep_output:
            out.seek(0)
            text = out.read().decode(errors="replace")
    return {"seconds": seconds, "cpu": usage.ru_utime + usage.ru_stime, "peak": usage.ru_maxrss / 1024.0,
            "code": process.returncode, "out": text}


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def alternate(first, second, runs, before=None):
    """Calls first() and second() in turn, runs times each (before(), when given, ahead of
    every call); each returns a run's figures. Returns both lists and a summary: the median of
    each side's seconds, cpu and peak, and the median and range of the per-pair ratios of wall
    time (first / second)."""
    mine, theirs = [], []
    for _ in range(runs):
        for side, results in ((first, mine), (second, theirs)):
            if before:
                before()
            results.append(side())
    ratios = [a["seconds"] / b["seconds"] for a, b in zip(mine, theirs)]
    summary = {"ratio": median(ratios), "ratios": ratios}
    for name, results in (("first", mine), ("second", theirs)):
        summary[name] = {key: median(r[key] for r in results) for key in ("seconds", "cpu", "peak")}
    return mine, theirs, summary


def load():
    """The machine's load as uptime gives it, for the line that quotes a figure."""
    return subprocess.run(["uptime"], stdout=subprocess.PIPE, check=False).stdout.decode().strip()
