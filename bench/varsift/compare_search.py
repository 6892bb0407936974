#!/usr/bin/python3
"""Side-by-side run: a full variable-engine search, as the window runs it (its own thread
count, the range 0 to 999, .txt files, comment lines skipped), against ripgrep counting the
lines that match the engine's pre-filter (`rg -uu -c -i --no-unicode`, ripgrep's own thread
count), over the same generated tree, whole process against whole process, the two run in
turn (A B A B ...). Prints the medians of each side and of the per-pair ratios, then compares
what both found: every file the engine found hits in must be one ripgrep lists, with no more
lines holding hits than ripgrep counts there, and in a sample of files every line with a hit
must be one of ripgrep's lines (the engine reports forms the pre-filter matches, and fewer
lines: comment lines and names out of range fall away).

Usage: /usr/bin/python3 bench/varsift/compare_search.py [--size 1G] [--threads N]
           [--tree DIR] [--build BUILD_DIR] [--runs 5]
--threads sets the engine's count; by default both sides take their own.
Build first: cmake -S . -B build-bench -G Ninja -DTOOLS_BENCH=ON && cmake --build build-bench
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.dirname(HERE))
import paired_runs  # noqa: E402

SAMPLE = 50


def tree_bytes(envir):
    total, files = 0, 0
    for folder, _, names in os.walk(envir):
        for name in names:
            total += os.path.getsize(os.path.join(folder, name))
            files += 1
    return total, files


def checked(result, command):
    if result["code"] not in (0, 1):  # rg: 1 = nothing matched
        sys.exit("failed (%d): %s" % (result["code"], " ".join(command)))
    return result


def rg_counts(text):
    """rg -c output: path -> matching lines."""
    counts = {}
    for line in text.splitlines():
        path, _, count = line.rpartition(":")
        if path:
            counts[path] = int(count)
    return counts


def engine_lines(dump):
    """The runner's dump: path -> the set of lines holding a hit."""
    lines = {}
    with open(dump, "rb") as f:
        for row in f:
            path, _, numbers = row.rstrip(b"\n").partition(b"\t")
            lines[path.decode(errors="surrogateescape")] = {int(n) for n in numbers.split()}
    return lines


def compare(runner, envir, pattern, engine_threads, rg_out):
    """What both sides found, from one more untimed run of the engine that keeps its hits."""
    with tempfile.NamedTemporaryFile(suffix=".hits") as dump:
        subprocess.run([runner, envir] + engine_threads + ["--dump", dump.name], stdout=subprocess.DEVNULL,
                       check=True)
        found = engine_lines(dump.name)
    counts = rg_counts(rg_out)
    missing = [path for path in found if path not in counts]
    over = [path for path in found if path in counts and len(found[path]) > counts[path]]
    engine_total = sum(len(numbers) for numbers in found.values())
    print("compare   engine: hits on %d lines in %d files; ripgrep: %d matching lines in %d files"
          % (engine_total, len(found), sum(counts.values()), len(counts)))
    print("          files with engine hits that ripgrep does not list: %d; files with more hit lines than"
          " ripgrep's matching lines: %d" % (len(missing), len(over)))
    sample = random.Random(7).sample(sorted(found), min(SAMPLE, len(found)))
    outside = 0
    for path in sample:
        # Each match as its line number alone ("12:").
        out = subprocess.run(["rg", "-uu", "-i", "--no-unicode", "-n", "--no-filename", "-o", "-r", "", "-e", pattern,
                              path], stdout=subprocess.PIPE, check=False).stdout.decode()
        rg_lines = {int(line.rstrip(":")) for line in out.splitlines() if line.strip()}
        outside += len(found[path] - rg_lines)
    print("          %d sampled files: %d lines with engine hits that ripgrep does not match"
          % (len(sample), outside))
    for path in (missing + over)[:5]:
        print("          differs: %s" % path)
    return not missing and not over and not outside


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--size", default="1G")
    parser.add_argument("--threads", type=int, default=0)
    parser.add_argument("--tree", default="/tmp/varsift-bench-tree")
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    runner = os.path.join(args.build, "bench", "varsift", "varsift_search_run")
    if not os.path.exists(runner):
        sys.exit("build the benchmarks first (-DTOOLS_BENCH=ON): %s is missing" % runner)
    tree = os.path.join(args.tree, args.size)
    envir = os.path.join(tree, "Mir200", "Envir")
    if not os.path.isdir(envir):
        subprocess.run(["/usr/bin/python3", os.path.join(HERE, "make_version_tree.py"), tree, "--size", args.size],
                       check=True)
    total, files = tree_bytes(envir)
    pattern = subprocess.run([runner, "--pattern"], stdout=subprocess.PIPE, check=True).stdout.decode().strip()

    engine_threads = [str(args.threads)] if args.threads else []
    engine_cmd = [runner, envir] + engine_threads
    # ASCII classes, as the engine's expression means them; -c counts matching lines.
    rg_cmd = ["rg", "-uu", "-c", "-i", "--no-unicode", "-e", pattern, envir]
    print("machine   %d processors; %s" % (os.cpu_count(), paired_runs.load()))
    paired_runs.run(rg_cmd, keep_output=False)  # warm the page cache for both
    mine, theirs, summary = paired_runs.alternate(lambda: checked(paired_runs.run(engine_cmd), engine_cmd),
                                                  lambda: checked(paired_runs.run(rg_cmd), rg_cmd), args.runs)
    engine, peer = summary["first"], summary["second"]
    # The runner's own figure: from the start of the search to its finish event, as the window
    # sees it; the process time adds loading the program and its libraries.
    search_seconds = paired_runs.median(float(r["out"].split("seconds")[1].split()[0]) for r in mine)
    mb = total / 1e6
    print("tree      %s: %d files, %.1f MB" % (envir, files, mb))
    print("engine    %s" % mine[-1]["out"].strip())
    print("runs      %d pairs, engine and ripgrep in turn; medians of whole processes" % args.runs)
    print("engine    %.3f s (%.3f s from start to finish event), cpu %.2f s, peak %.0f MiB"
          % (engine["seconds"], search_seconds, engine["cpu"], engine["peak"]))
    print("ripgrep   %.3f s, cpu %.2f s, peak %.0f MiB  (%s)"
          % (peer["seconds"], peer["cpu"], peer["peak"], " ".join(rg_cmd[:-2] + ["PATTERN", "ENVIR"])))
    print("ratio     engine / ripgrep = %.2f, median of the pairs (all: %s)"
          % (summary["ratio"], " ".join("%.2f" % r for r in summary["ratios"])))
    print("engine    %.0f MB/s" % (mb / engine["seconds"]))
    same = compare(runner, envir, pattern, engine_threads, theirs[-1]["out"])
    print("machine   after: %s" % paired_runs.load())
    sys.exit(0 if same else 1)


if __name__ == "__main__":
    main()
