#!/usr/bin/python3
"""Side by side on one generated .xlsx: the plug-in's Search and Replace of the shared-strings
part, loaded and called by a host process as the tools call it (docbridge_run), against
python's zipfile doing the same in a process of its own (read the part and find the text;
rewrite the workbook with the part's text replaced, deflated at level 6). Each run is a whole
process on both sides, timed from outside, with its processor time and peak memory as the
system counts them; the two sides run in turn (plug-in, python, plug-in, python, ...), so that
a change in the machine's load falls on both; the figures are the medians of each side and of
the per-pair ratios. The plug-in's own figure inside its process (from Initialize to Display)
is shown beside. Then the outputs are compared: the search's answer, the replace's count, and
the two rewritten workbooks part by part (names, order and unpacked bytes). The python side
always starts as /usr/bin/python3: a shim earlier on PATH would add its own start-up to every
run.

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
sys.path.insert(0, os.path.dirname(HERE))
import paired_runs  # noqa: E402

PART = 'xl/sharedStrings.xml'
MISSING = '不存在的文本'    # found nowhere: the whole part is searched
REPLACED = ('屠龙刀', '倚天剑')  # in every 97th string
PYTHON = '/usr/bin/python3'
PEER = r'''
import sys, zipfile
path, mode, search, replacement, out = sys.argv[1:6]
search, replacement = search.encode(), replacement.encode()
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
print(result)
'''


def plugin_command(runner, plugin, args):
    return [runner] + args + ['--runs', '1'] + (['--plugin', plugin] if plugin else [])


def plugin_run(command):
    result = paired_runs.run(command)
    if result['code'] != 0:
        sys.exit('failed (%d): %s' % (result['code'], ' '.join(command)))
    fields = dict(item.split('=', 1) for item in result['out'].split()[1:])
    result['inside'] = float(fields['median_s'])
    result['result'] = '%s/%s' % (fields['result'], fields['count'])
    result['count'] = int(fields['count'])
    result['found'] = fields['result'] == '1'
    return result


def peer_run(command):
    result = paired_runs.run(command)
    if result['code'] != 0:
        sys.exit('failed (%d): %s' % (result['code'], ' '.join(command)))
    result['result'] = result['out'].strip()
    return result


def same_workbooks(ours, theirs):
    """Both rewritten workbooks hold the same parts in the same order with the same bytes."""
    with zipfile.ZipFile(ours) as a, zipfile.ZipFile(theirs) as b:
        names = [i.filename for i in a.infolist()]
        if names != [i.filename for i in b.infolist()]:
            return 'parts differ: %s against %s' % (names, [i.filename for i in b.infolist()])
        differing = [name for name in names if a.read(name) != b.read(name)]
        return 'parts differ in bytes: %s' % differing if differing else None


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
    ours_out = os.path.join(args.work, 'replaced_plugin.xlsx')
    theirs_out = os.path.join(args.work, 'replaced_python.xlsx')
    print('workbook  %s: part of %.1f MB (%.1f MB deflated), %d runs of each side in turn, whole processes'
          % (workbook, mb, part.compress_size / 1e6, args.runs))
    # The plug-in deflates large parts on several threads: its wall time depends on idle processors.
    print('machine   %d processors; %s' % (os.cpu_count(), paired_runs.load()))
    label = 'plug-in' if not args.plugin else 'other plug-in'
    if args.plugin:
        print('other plug-in: %s' % args.plugin)

    def peer_command(mode, text):
        return [PYTHON, '-c', PEER, workbook, mode, text, REPLACED[1], theirs_out]

    search = ['search', workbook, MISSING, '--flags']
    jobs = [
        ('search, no match', plugin_command(runner, args.plugin, search + ['1']), peer_command('search', MISSING)),
        ('search, case-insensitive, no match', plugin_command(runner, args.plugin, search + ['0']), None),
        ('replace', plugin_command(runner, args.plugin, ['replace', workbook] + list(REPLACED) + ['--output', ours_out]),
         peer_command('replace', REPLACED[0])),
    ]
    print('%-36s %-16s %10s %9s %9s %9s %11s %9s %10s' % ('job', 'who', 'result', 'seconds', 'MB/s', 'cpu s',
                                                         'MB/cpu s', 'peak MiB', 'inside s'))
    same = True
    for job, ours_cmd, theirs_cmd in jobs:
        if theirs_cmd:
            mine, theirs, summary = paired_runs.alternate(lambda: plugin_run(ours_cmd), lambda: peer_run(theirs_cmd),
                                                          args.runs)
        else:
            mine, theirs = [plugin_run(ours_cmd) for _ in range(args.runs)], []
            summary = {'first': {key: paired_runs.median(r[key] for r in mine) for key in ('seconds', 'cpu', 'peak')}}
        inside = paired_runs.median(r['inside'] for r in mine)
        for who, figures, last, extra in ((label, summary['first'], mine[-1], '%10.3f' % inside),
                                          ('python zipfile', summary.get('second'), theirs[-1] if theirs else None,
                                           '%10s' % '-')):
            if figures:
                print('%-36s %-16s %10s %9.3f %9.0f %9.3f %11.0f %9.1f %s'
                      % (job, who, last['result'], figures['seconds'], mb / figures['seconds'], figures['cpu'],
                         mb / max(figures['cpu'], 1e-6), figures['peak'], extra))
        if not theirs:
            continue
        print('%-36s ratio plug-in / python = %.2f (median of the pairs; all: %s)'
              % ('', summary['ratio'], ' '.join('%.2f' % r for r in summary['ratios'])))
        # The outputs of the last run of each side.
        if job.startswith('search'):
            differs = None if mine[-1]['found'] == (theirs[-1]['result'] == '1') else 'the answers differ'
        elif mine[-1]['count'] != int(theirs[-1]['result']):
            differs = 'counts differ: %d against %s' % (mine[-1]['count'], theirs[-1]['result'])
        else:
            differs = same_workbooks(ours_out, theirs_out)
        print('%-36s outputs: %s' % ('', differs or 'the same'
                                     + (' (both workbooks: every part with the same bytes)' if job == 'replace' else '')))
        same = same and not differs
    for path in (ours_out, theirs_out):
        if os.path.exists(path):
            os.remove(path)
    print('machine   after: %s' % paired_runs.load())
    sys.exit(0 if same else 1)


if __name__ == '__main__':
    main()
