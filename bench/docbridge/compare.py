#!/usr/bin/python3
"""Side by side on one generated .xlsx: the plug-in's Search and Replace of the shared-strings
part against python's zipfile doing the same (read the part and find the text; rewrite the
workbook with the part's text replaced, deflated at level 6). Prints MB/s of the part, the
processor time and the peak memory of each. The two sides run in turn, one run each at a time
(plug-in, python, plug-in, python, ...), so that a change in the machine's load falls on both;
the ratio is the median of the per-pair ratios. The python side always starts as
/usr/bin/python3: a shim earlier on PATH would add its own start-up to every run.

Usage: /usr/bin/python3 bench/docbridge/compare.py [--size 35000000] [--runs 5]
           [--build BUILD_DIR] [--plugin PATH_OF_ANOTHER_docbridge.ins] [--work DIR]
Build first: cmake -S . -B build-bench -G Ninja -DTOOLS_BENCH=ON && cmake --build build-bench
"""
import argparse
import os
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PART = 'xl/sharedStrings.xml'
MISSING = '不存在的文本'    # found nowhere: the whole part is searched
REPLACED = ('屠龙刀', '倚天剑')  # in every 97th string
PYTHON = '/usr/bin/python3'


def run_plugin(runner, plugin, args, runs):
    command = [runner] + args + ['--runs', str(runs)]
    if plugin:
        command += ['--plugin', plugin]
    out = subprocess.run(command, stdout=subprocess.PIPE, check=True).stdout.decode().strip()
    fields = dict(item.split('=', 1) for item in out.split()[1:])
    return {'seconds': float(fields['median_s']), 'cpu': float(fields['median_cpu_s']),
            'peak': float(fields['peak_mib']) - float(fields['baseline_mib']),
            'result': '%s/%s' % (fields['result'], fields['count']),
            'output': int(fields.get('output_bytes', 0))}


def peer(workbook, mode, runs):
    """python's zipfile in a child process, so that its peak memory is its own."""
    script = r'''
import resource, sys, time, zipfile
path, mode, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
search, replacement = sys.argv[4].encode(), sys.argv[5].encode()
out = path + '_peer.xlsx'
base = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
times, cpus, result = [], [], 0
for _ in range(runs):
    start, cpu = time.perf_counter(), time.process_time()
    with zipfile.ZipFile(path) as z:
        if mode == 'search':
            result = int(z.read('xl/sharedStrings.xml').find(search) >= 0)
        else:
            with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED, compresslevel=6) as w:
                for info in z.infolist():
                    data = z.read(info)
                    if info.filename == 'xl/sharedStrings.xml':
                        result = data.count(search)
                        data = data.replace(search, replacement)
                    w.writestr(info.filename, data)
    times.append(time.perf_counter() - start)
    cpus.append(time.process_time() - cpu)
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
times.sort(); cpus.sort()
import os
size = os.path.getsize(out) if os.path.exists(out) else 0
print(times[len(times) // 2], cpus[len(cpus) // 2], (peak - base) / 1024, result, size)
'''
    search = MISSING if mode == 'search' else REPLACED[0]
    out = subprocess.run([PYTHON, '-c', script, workbook, mode, str(runs), search, REPLACED[1]],
                         stdout=subprocess.PIPE, check=True).stdout.decode().split()
    if os.path.exists(workbook + '_peer.xlsx'):
        os.remove(workbook + '_peer.xlsx')
    return {'seconds': float(out[0]), 'cpu': float(out[1]), 'peak': float(out[2]), 'result': out[3],
            'output': int(out[4])}


def median(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2]


def paired(ours, theirs, runs):
    """Runs ours() and theirs() in turn, one run each, `runs` times: the medians of each side
    (peaks: the largest) and the median of the per-pair ratios of wall time."""
    mine, peers = [], []
    for _ in range(runs):
        mine.append(ours())
        if theirs:
            peers.append(theirs())

    def merge(results):
        merged = dict(results[-1])
        for key in ('seconds', 'cpu'):
            merged[key] = median(r[key] for r in results)
        merged['peak'] = max(r['peak'] for r in results)
        return merged

    ratio = median(a['seconds'] / b['seconds'] for a, b in zip(mine, peers)) if peers else None
    return merge(mine), merge(peers) if peers else None, ratio


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--size', type=int, default=35 * 1000 * 1000)
    parser.add_argument('--runs', type=int, default=5)
    parser.add_argument('--build', default=os.path.join(ROOT, 'build-bench'))
    parser.add_argument('--plugin', help='another docbridge.ins to measure with the same runner')
    parser.add_argument('--work', default='/tmp/docbridge-bench')
    args = parser.parse_args()

    runner = os.path.join(args.build, 'bench', 'docbridge', 'docbridge_run')
    if not os.path.exists(runner):
        sys.exit('build the benchmarks first (-DTOOLS_BENCH=ON): %s is missing' % runner)
    os.makedirs(args.work, exist_ok=True)
    workbook = os.path.join(args.work, 'strings_%d.xlsx' % args.size)
    if not os.path.exists(workbook):
        subprocess.run([PYTHON, os.path.join(HERE, 'make_workbook.py'), workbook, str(args.size)],
                       check=True)
    with zipfile.ZipFile(workbook) as z:
        part = z.getinfo(PART)
    mb = part.file_size / 1e6
    print('workbook  %s: part of %.1f MB (%.1f MB deflated), median of %d runs each'
          % (workbook, mb, part.compress_size / 1e6, args.runs))
    # The plug-in deflates large parts on several threads: its wall time depends on idle processors.
    print('machine   %d processors, load average %.1f %.1f %.1f' % ((os.cpu_count(),) + os.getloadavg()))
    label = 'plug-in' if not args.plugin else 'other plug-in'
    if args.plugin:
        print('other plug-in: %s' % args.plugin)
    search_flags = ['search', workbook, MISSING, '--flags']
    rows = [
        ('search, no match',) + paired(lambda: run_plugin(runner, args.plugin, search_flags + ['1'], 1),
                                       lambda: peer(workbook, 'search', 1), args.runs),
        ('search, case-insensitive, no match',) + paired(
            lambda: run_plugin(runner, args.plugin, search_flags + ['0'], 1), None, args.runs),
        ('replace',) + paired(lambda: run_plugin(runner, args.plugin, ['replace', workbook] + list(REPLACED), 1),
                              lambda: peer(workbook, 'replace', 1), args.runs),
    ]
    # Processor time says more than wall time on a shared machine; both are shown.
    print('%-36s %-16s %10s %9s %9s %9s %11s %9s %12s' % ('job', 'who', 'result', 'seconds', 'MB/s', 'cpu s',
                                                         'MB/cpu s', 'peak MiB', 'output B'))
    for job, ours, theirs, ratio in rows:
        for who, r in ((label, ours), ('python zipfile', theirs)):
            if r:
                print('%-36s %-16s %10s %9.3f %9.0f %9.3f %11.0f %9.1f %12s'
                      % (job, who, r['result'], r['seconds'], mb / r['seconds'], r['cpu'],
                         mb / max(r['cpu'], 1e-6), r['peak'], r['output'] or '-'))
        if theirs:
            print('%-36s ratio plug-in / python = %.2f (median of the pairs)' % ('', ratio))


if __name__ == '__main__':
    main()
