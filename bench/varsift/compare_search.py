#!/usr/bin/python3
"""Side-by-side run: a full variable-engine search against ripgrep's count of the lines
that match the engine's pre-filter, over the same generated tree and thread count.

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
        subprocess.run([sys.executable, os.path.join(HERE, "make_version_tree.py"), tree, "--size", args.size],
                       check=True)
    total, files = tree_bytes(envir)
    pattern = subprocess.run([runner, "--pattern"], stdout=subprocess.PIPE, check=True).stdout.decode().strip()

    engine_cmd = [runner, envir, str(args.threads)]
    # ASCII classes, as the engine's expression means them; -c counts matching lines.
    rg_cmd = ["rg", "-c", "-i", "--no-unicode", "--no-ignore", "--hidden", "-j", str(args.threads),
              "-e", pattern, envir]
    timed(rg_cmd)  # warm the page cache for both
    engine_times, search_times, rg_times = [], [], []
    engine_out = rg_out = ""
    for _ in range(args.runs):
        seconds, engine_out = timed(engine_cmd)
        engine_times.append(seconds)
        # The runner's own figure: from the start of the search to its finish event, as the
        # window sees it; the process time adds loading the program and its libraries.
        search_times.append(float(engine_out.split("seconds")[1].split()[0]))
        seconds, rg_out = timed(rg_cmd)
        rg_times.append(seconds)
    engine_best, rg_best = min(engine_times), min(rg_times)
    search_best = min(search_times)
    rg_lines = sum(int(line.rsplit(":", 1)[1]) for line in rg_out.splitlines() if ":" in line)
    mb = total / 1e6
    print("tree      %s: %d files, %.1f MB, %d threads" % (envir, files, mb, args.threads))
    print("engine    %.3f s search, %.3f s whole process (best of %d)  %s"
          % (search_best, engine_best, args.runs, engine_out.strip()))
    print("ripgrep   %.3f s whole process (best of %d)  %d matching lines" % (rg_best, args.runs, rg_lines))
    print("ratio     engine search / ripgrep = %.2f   (engine process / ripgrep = %.2f)"
          % (search_best / rg_best, engine_best / rg_best))
    print("engine    %.0f MB/s in all, %.0f MB/s per thread (search time)"
          % (mb / search_best, mb / search_best / args.threads))

if __name__ == "__main__":
    main()
