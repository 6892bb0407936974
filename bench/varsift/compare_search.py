#!/usr/bin/python3
"""Side-by-side run: a full variable-engine search against ripgrep's count of the lines
that match the engine's pre-filter, over the same generated tree and thread count, whole
process against whole process, in pairs run one after the other.

Usage: /usr/bin/python3 bench/varsift/compare_search.py [--size 1G] [--threads N]
           [--tree DIR] [--build BUILD_DIR] [--runs 3]
Build first: cmake -S . -B build-bench -G Ninja -DTOOLS_BENCH=ON && cmake --build build-bench
"""
import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def tree_bytes(envir):
    total, files = 0, 0
    for folder, _, names in os.walk(envir):
        for name in names:
            total += os.path.getsize(os.path.join(folder, name))
            files += 1
    return total, files


def timed(command):
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    elapsed = time.perf_counter() - start
    if result.returncode not in (0, 1):  # rg: 1 = nothing matched
        sys.exit("failed: %s\n%s" % (" ".join(command), result.stderr.decode(errors="replace")))
    return elapsed, result.stdout.decode(errors="replace")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--size", default="1G")
    parser.add_argument("--threads", type=int, default=min(64, max(2, os.cpu_count() or 2)))
    parser.add_argument("--tree", default="/tmp/varsift-bench-tree")
    parser.add_argument("--build", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--runs", type=int, default=3)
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

    engine_cmd = [runner, envir, str(args.threads)]
    # ASCII classes, as the engine's expression means them; -c counts matching lines.
    rg_cmd = ["rg", "-c", "-i", "--no-unicode", "--no-ignore", "--hidden", "-j", str(args.threads),
              "-e", pattern, envir]
    timed(rg_cmd)  # warm the page cache for both
    # Paired runs, each a whole process on both sides; every figure printed below comes from
    # one and the same pair: the one with the median ratio.
    pairs = []
    for _ in range(args.runs):
        engine_seconds, engine_out = timed(engine_cmd)
        rg_seconds, rg_out = timed(rg_cmd)
        # The runner's own figure: from the start of the search to its finish event, as the
        # window sees it; the process time adds loading the program and its libraries.
        search_seconds = float(engine_out.split("seconds")[1].split()[0])
        pairs.append((engine_seconds / rg_seconds, engine_seconds, search_seconds, engine_out, rg_seconds, rg_out))
    pairs.sort(key=lambda pair: pair[0])
    ratio, engine_seconds, search_seconds, engine_out, rg_seconds, rg_out = pairs[len(pairs) // 2]
    rg_lines = sum(int(line.rsplit(":", 1)[1]) for line in rg_out.splitlines() if ":" in line)
    rg_files = sum(1 for line in rg_out.splitlines() if ":" in line)
    engine_hits = int(engine_out.split("hits")[1].split()[0])
    mb = total / 1e6
    print("tree      %s: %d files, %.1f MB, %d threads" % (envir, files, mb, args.threads))
    print("run       the pair with the median ratio of %d paired runs" % args.runs)
    print("engine    %.3f s whole process (%.3f s from start to finish event)  %s"
          % (engine_seconds, search_seconds, engine_out.strip()))
    print("ripgrep   %.3f s whole process  %d matching lines in %d files" % (rg_seconds, rg_lines, rg_files))
    # The two count different things: the engine its hits (variables found by its rules),
    # ripgrep the lines its pre-filter pattern matches; both are shown so a run that found
    # nothing on either side stands out.
    print("hits      engine %d hits, ripgrep %d matching lines" % (engine_hits, rg_lines))
    print("ratio     engine / ripgrep, whole process against whole process = %.2f  (all pairs: %s)"
          % (ratio, " ".join("%.2f" % pair[0] for pair in pairs)))
    print("engine    %.0f MB/s in all, %.0f MB/s per thread (whole process)"
          % (mb / engine_seconds, mb / engine_seconds / args.threads))


if __name__ == "__main__":
    main()
