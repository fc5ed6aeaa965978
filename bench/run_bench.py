#!/usr/bin/env python3
"""The kalipto benchmark behind `make bench`.

Generates with bench/gen_corpus.py two corpora of documented headers, 25
files a megabyte (a large one and one a tenth of its size, by default 100 MB
and 10 MB), a copy of the small one with one UTF-8 line in each header, and
with bench/make_corpus one header of the large size that holds a single
class of short members. It then times, alternating and after a warm-up
round:

  kalipto  over the corpus, into a fresh output folder;
  cat      of every input file to /dev/null: the cost of reading them;
  cp -r    of the folder kalipto wrote into a fresh folder: the cost of
           creating and writing those files;

and on the large corpus also

  re-run   kalipto again into the folder of its first run, after sync: every
           page is already there;
  changed  kalipto once more into that folder over the same corpus with one
           header edited (one class comment longer): one page differs;
  limit    bench/floor_pages, which reads the headers whole into memory and
           creates in a fresh folder files of the names and sizes of
           kalipto's last run, one open, write and close each: the least
           that the tool's reads and creates can cost.

It counts, once each, kalipto's user-mode instructions (valgrind's
cachegrind; these machines have no hardware counters) on both corpora, the
UTF-8 copy and the one-class header, and those of the check over the large
corpus with its output to /dev/null; and, with strace -f -y, the calls on
page files (those whose path or descriptor names a page) on a first run and
on a re-run of the large corpus, per page.

It prints medians of wall, user and system time, kalipto's peak resident
memory, input and output sizes and throughput, then each figure with its
target, PASS or FAIL: instructions per input byte, the check's instructions
against a first run's, calls per page, peak resident memory on the large
corpus (first run and re-run) and on the one-class header against its size,
and the wall-time ratios

  kalipto / limit                    first run on the large corpus
  re-run / first run                 identical pages
  changed / first run                one header changed
  R = kalipto / (cat + cp)           on the large corpus
  S = kalipto(large) / kalipto(small)

Then it runs the linking benchmark, if it was built. The exit status is 0
whatever the figures: this reports, it does not test.

Environment knobs: BENCH_RUNS (timed runs of each command, default 5),
BENCH_SIZE_MB (large corpus, default 100), BENCH_SMALL_MB (default a tenth of
the large one), BENCH_SEED (default 1), BENCH_CRLF=1 for corpora with CR LF
line ends, BENCH_LINK=0 to skip the linking benchmark, BENCH_COUNT=0 to skip
counting instructions and calls, BENCH_BEFORE=PATH to measure a second build
of kalipto (an earlier one) in the same rounds and print its figures in a
column of their own beside this build's.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

R_TARGET = 1.2
S_TARGET = 11.0
FLOOR_TARGET = 1.15       # first run / the limit program
RERUN_TARGET = 0.36       # re-run over identical pages / first run
CHANGED_TARGET = 0.55     # re-run after one header changed / first run
DENSE_TARGET = 1.25       # peak RSS / input for one header of one class of short members
RSS_TARGET_MB = 21        # peak RSS of a run over the large corpus, first run and re-run
INSTRUCTIONS_TARGET = 8   # user-mode instructions per input byte
CHECK_TARGET = 0.6        # the check's instructions / a first run's, large corpus
FIRST_CALLS_TARGET = 3    # calls on page files per page, first run, to three places
RERUN_CALLS_TARGET = 4    # the same, re-run over identical pages


def env_number(name, default, kind=float):
    value = os.environ.get(name, "")
    if not value:
        return default
    try:
        return kind(value)
    except ValueError:
        sys.exit(f"run_bench: {name}={value!r} is not a number")


class Sample:
    def __init__(self, wall, user, system, maxrss_kb):
        self.wall = wall
        self.user = user
        self.system = system
        self.maxrss_kb = maxrss_kb


# The launcher that runs each timed command from a process of its own
# (bench/measured_run.c): set by main.
LAUNCHER = None


def run_timed(argv, cwd=None, stdout=subprocess.DEVNULL):
    """Runs argv to completion through the launcher and returns the wall,
    user and system times and peak resident set of that command alone."""
    with tempfile.TemporaryFile() as errors, \
            tempfile.NamedTemporaryFile("r", suffix=".figures") as figures:
        proc = subprocess.run([LAUNCHER, figures.name] + argv, cwd=cwd, stdout=stdout,
                              stderr=errors)
        errors.seek(0)
        err = errors.read(2000).decode("latin-1")
        if proc.returncode != 0:
            sys.exit(f"run_bench: {' '.join(argv[:3])} ... failed ({proc.returncode}):"
                     f" {err.strip()}")
        got = dict(item.split("=") for item in figures.read().split())
    return Sample(float(got["wall"]), float(got["user"]), float(got["system"]),
                  int(got["maxrss_kb"]))


def remove(path):
    if os.path.lexists(path):
        subprocess.run(["rm", "-rf", path], check=True)


def settle():
    """Writes dirty pages out between measurements, so that no command pays
    for the writes of the one before."""
    subprocess.run(["sync"], check=False)


def folder_size(path):
    total = 0
    count = 0
    with os.scandir(path) as entries:
        for entry in entries:
            if entry.is_file(follow_symlinks=False):
                total += entry.stat(follow_symlinks=False).st_size
                count += 1
    return total, count


def made_before(folder, want):
    """Whether |folder| holds what its stamp says was made with |want|."""
    try:
        with open(os.path.join(folder, ".made")) as f:
            return f.read() == want
    except OSError:
        return False


def headers_of(folder):
    return sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".h"))


def make_corpus(generator, work, size_mb, seed, crlf):
    """Generates the corpus of size_mb megabytes with bench/gen_corpus.py,
    25 files a megabyte, unless the same one is already there. Returns its
    folder and sorted file list."""
    files = max(1, round(25 * size_mb))
    ends = "-crlf" if crlf else ""
    folder = os.path.join(work, f"corpus-{files}files-seed{seed}{ends}")
    want = f"{files} {seed} {crlf} {os.path.getmtime(generator)}\n"
    if not made_before(folder, want):
        remove(folder)
        argv = [sys.executable, generator, folder, "--files", str(files), "--seed", str(seed)]
        if crlf:
            argv.append("--crlf")
        subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(folder, ".made"), "w") as f:
            f.write(want)
    return folder, headers_of(folder)


UTF8_LINE = "// (c) Jos\u00e9".encode("utf-8")


def utf8_copy(work, folder, files):
    """A copy of the corpus in |folder| with the line "// (c) José", in
    UTF-8, after the first line of each header, so that every header is read
    as UTF-8 and decoded. Returns the copy's folder and sorted file list."""
    copy = folder + "-utf8"
    want = f"{os.path.getmtime(os.path.join(folder, '.made'))}\n"
    if not made_before(copy, want):
        remove(copy)
        os.makedirs(copy)
        for path in files:
            with open(path, "rb") as f:
                text = f.read()
            newline = b"\r\n" if b"\r\n" in text[:200] else b"\n"
            at = text.index(b"\n") + 1
            with open(os.path.join(copy, os.path.basename(path)), "wb") as f:
                f.write(text[:at] + UTF8_LINE + newline + text[at:])
        with open(os.path.join(copy, ".made"), "w") as f:
            f.write(want)
    return copy, headers_of(copy)


def make_dense(generator, work, size_mb, seed):
    """Generates with bench/make_corpus one header of size_mb megabytes that
    holds a single class of short members, unless it is already there."""
    label = f"{size_mb:g}".replace(".", "_")
    folder = os.path.join(work, f"dense-{label}mb-seed{seed}")
    want = f"{size_mb:g} {seed} {os.path.getmtime(generator)}\n"
    if not made_before(folder, want):
        remove(folder)
        subprocess.run([generator, "--out", folder, "--mb", f"{size_mb:g}", "--seed", str(seed),
                        "--one-class", "1", "--dense", "1"], check=True,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(folder, ".made"), "w") as f:
            f.write(want)
    return folder, headers_of(folder)


def edited_copy(work, files):
    """A folder that reads as the corpus with one header edited: links to
    every header but the middle one, which is copied with one line added to
    its first class comment. Returns the folder's pattern."""
    folder = os.path.join(work, "runs", "edited")
    remove(folder)
    os.makedirs(folder)
    middle = files[len(files) // 2]
    for path in files:
        target = os.path.join(folder, os.path.basename(path))
        if path != middle:
            os.symlink(path, target)
            continue
        with open(path, "rb") as f:
            text = f.read()
        newline = b"\r\n" if b"\r\n" in text[:200] else b"\n"
        opening = newline + b"/**" + newline
        at = text.index(opening) + len(opening)
        with open(target, "wb") as f:
            f.write(text[:at] + b" * Revisto nesta vers\xe3o." + newline + text[at:])
    return os.path.join(folder, "*.h")


def run_floor(floor, pages, out, files):
    """Runs the limit program over the headers and pages of a run; returns
    the figures it measured for reading and creating the files alone."""
    remove(out)
    settle()
    done = subprocess.run([floor, pages, out] + files, check=True, capture_output=True,
                          text=True)
    figures = dict(item.split("=") for item in done.stdout.split())
    remove(out)
    return Sample(float(figures["wall"]), float(figures["user"]), float(figures["system"]), 0)


def bench_corpus(tools, work, folder, files, runs, reruns):
    """Times each build of kalipto in tools["kalipto"], cat and cp over one
    corpus, alternating, after one warm-up round, and with |reruns| also
    each build's re-runs and the limit program. Returns the samples of each
    command (those of kalipto's, by build), the input size and each build's
    output figures."""
    builds = tools["kalipto"]
    runs_dir = os.path.join(work, "runs")
    out = os.path.join(runs_dir, "out")
    copy = os.path.join(runs_dir, "copy")
    remove(runs_dir)
    os.makedirs(runs_dir)
    pattern = os.path.join(folder, "*.h")
    edited = edited_copy(work, files) if reruns else None
    samples = {"limit": [], "cat": [], "cp": []}
    for name in builds:
        samples[name] = {"kalipto": [], "re-run": [], "changed": []}
    output = {}
    for round_no in range(runs + 1):
        taken = {name: {} for name in builds}
        for name, kalipto in builds.items():
            remove(out)
            os.mkdir(out)
            settle()
            taken[name]["kalipto"] = run_timed([kalipto, pattern], cwd=out)
            output.setdefault(name, folder_size(out))
            if reruns:
                settle()
                taken[name]["re-run"] = run_timed([kalipto, pattern], cwd=out)
                settle()
                taken[name]["changed"] = run_timed([kalipto, edited], cwd=out)
        if reruns:
            taken["limit"] = run_floor(tools["floor"], out, os.path.join(runs_dir, "floor"),
                                       files)
        settle()
        taken["cat"] = run_timed(["cat"] + files)
        remove(copy)
        settle()
        taken["cp"] = run_timed(["cp", "-r", out, copy])
        remove(copy)
        if round_no > 0:  # the first round warms up
            for command, sample in taken.items():
                if command in builds:
                    for run, build_sample in sample.items():
                        samples[command][run].append(build_sample)
                else:
                    samples[command].append(sample)
    remove(runs_dir)
    input_bytes = sum(os.path.getsize(f) for f in files)
    return samples, input_bytes, output


def bench_one_class(kalipto, work, files):
    """Runs kalipto once over the one-class header; returns its peak
    resident memory in bytes and the input size."""
    out = os.path.join(work, "runs-oneclass")
    remove(out)
    os.makedirs(out)
    settle()
    sample = run_timed([kalipto] + files, cwd=out)
    remove(out)
    return sample.maxrss_kb * 1024, sum(os.path.getsize(f) for f in files)


def count_instructions(work, argv, stdout=subprocess.DEVNULL):
    """The user-mode instructions of one run of |argv|, counted by cachegrind
    in a fresh folder; None without valgrind. The check's exit status, 2 on
    a finding, is not a failure here."""
    if shutil.which("valgrind") is None:
        return None
    out = os.path.join(work, "runs-count")
    remove(out)
    os.makedirs(out)
    counts = os.path.join(work, "cachegrind.out")
    subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=no",
                    f"--cachegrind-out-file={counts}"] + argv, cwd=out, check=False,
                   stdout=stdout, stderr=subprocess.DEVNULL)
    remove(out)
    try:
        with open(counts) as f:
            for line in f:
                if line.startswith("summary:"):
                    return int(line.split()[1])
    except OSError:
        return None
    finally:
        if os.path.exists(counts):
            os.remove(counts)
    return None


# Calls that name a file by path, whose first quoted argument is that path.
PATH_CALLS = {"open", "openat", "creat", "stat", "lstat", "newfstatat", "statx", "access",
              "faccessat", "faccessat2", "unlink", "unlinkat", "rename", "renameat",
              "renameat2", "truncate", "utimensat", "chmod", "fchmodat", "readlink",
              "readlinkat", "link", "linkat", "symlink", "symlinkat"}
PAGE_DESCRIPTOR = re.compile(r'<[^<>]*\.html>')
CALL = re.compile(r'^(?:\d+\s+)?(\w+)\((.*)$')
FIRST_PATH = re.compile(r'"((?:[^"\\]|\\.)*)"')


def page_calls(trace):
    """The calls of an strace -f -y log whose descriptor or path is a page."""
    calls = 0
    with open(trace, errors="replace") as f:
        for line in f:
            found = CALL.match(line)
            if not found:
                continue
            name, args = found.groups()
            if PAGE_DESCRIPTOR.search(args.split(",")[0]):
                calls += 1
            elif name in PATH_CALLS:
                path = FIRST_PATH.search(args)
                if path and path.group(1).endswith(".html"):
                    calls += 1
    return calls


def count_page_calls(kalipto, work, pattern):
    """Calls on page files per page, with strace, on a first run into a
    fresh folder and on a re-run over its identical pages; None without
    strace."""
    if shutil.which("strace") is None:
        return None
    out = os.path.join(work, "runs-strace")
    trace = os.path.join(work, "strace.log")
    remove(out)
    os.makedirs(out)
    figures = []
    for _ in ("first", "re-run"):
        subprocess.run(["strace", "-f", "-y", "-qq", "-o", trace, kalipto, pattern], cwd=out,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        figures.append(page_calls(trace))
    pages = folder_size(out)[1]
    remove(out)
    os.remove(trace)
    return [calls / pages for calls in figures]


def median(samples, field):
    return statistics.median(getattr(s, field) for s in samples)


def mb(n):
    return n / 1e6


def verdict(ok):
    return "PASS" if ok else "FAIL"


def row(label, value, target=None, ok=None, places=3):
    return (label, value, target, ok, places)


def per_byte(instructions, input_bytes):
    return None if instructions is None else instructions / input_bytes


def instruction_counts(build, kalipto, corpora, utf8_folder, dense_folder):
    """One build's instructions on each corpus and on the check, and its calls
    on page files per page."""
    counts = {}
    for label, folder in (("large", corpora["large"][0]), ("small", corpora["small"][0]),
                          ("utf8", utf8_folder), ("dense", dense_folder)):
        counts[label] = count_instructions(build, [kalipto, os.path.join(folder, "*.h")])
    counts["check"] = count_instructions(
        build, [kalipto, "--check", os.path.join(corpora["large"][0], "*.h")])
    counts["calls"] = count_page_calls(kalipto, build, os.path.join(corpora["large"][0], "*.h"))
    return counts


def figure_rows(name, results, counts, dense, sizes, inputs):
    """The figures of one build, each with its target and verdict."""
    large_mb, small_mb = sizes
    large_samples, large_input, _ = results["large"]
    small_samples, small_input, _ = results["small"]
    mine = large_samples[name]
    k_large = median(mine["kalipto"], "wall")
    k_small = median(small_samples[name]["kalipto"], "wall")
    base = median(large_samples["cat"], "wall") + median(large_samples["cp"], "wall")
    r = k_large / base
    s = k_large / k_small
    floor = k_large / median(large_samples["limit"], "wall")
    rerun = median(mine["re-run"], "wall") / k_large
    changed = median(mine["changed"], "wall") / k_large
    first_peak = max(x.maxrss_kb for x in mine["kalipto"]) * 1024
    rerun_peak = max(x.maxrss_kb for x in mine["re-run"]) * 1024
    dense_peak, dense_input = dense
    dense_ratio = dense_peak / dense_input
    rows = []
    if counts:
        for label, size, input_bytes in (("large", large_mb, large_input),
                                         ("small", small_mb, small_input)):
            value = per_byte(counts[label], input_bytes)
            if value is not None:
                rows.append(row(f"instructions / input byte, {size:g} MB", value,
                                f"<= {INSTRUCTIONS_TARGET:g}", value <= INSTRUCTIONS_TARGET))
        value = per_byte(counts["utf8"], inputs["utf8"])
        if value is not None:
            rows.append(row(f"instructions / input byte, {small_mb:g} MB as UTF-8", value))
        value = per_byte(counts["dense"], dense_input)
        if value is not None:
            rows.append(row("instructions / input byte, one class dense", value))
        if counts["check"] is not None and counts["large"] is not None:
            value = counts["check"] / counts["large"]
            rows.append(row(f"check / first run, instructions, {large_mb:g} MB", value,
                            f"<= {CHECK_TARGET:g}", value <= CHECK_TARGET))
        calls = counts["calls"]
        if calls is not None:
            rows.append(row("calls on page files / page, first run", calls[0],
                            f"<= {FIRST_CALLS_TARGET:.3f}",
                            round(calls[0], 3) <= FIRST_CALLS_TARGET))
            rows.append(row("calls on page files / page, re-run", calls[1],
                            f"<= {RERUN_CALLS_TARGET:.3f}",
                            round(calls[1], 3) <= RERUN_CALLS_TARGET))
    rows += [
        row(f"peak RSS MB, first run, {large_mb:g} MB", mb(first_peak), f"<= {RSS_TARGET_MB:g}",
            mb(first_peak) <= RSS_TARGET_MB, 1),
        row(f"peak RSS MB, re-run, {large_mb:g} MB", mb(rerun_peak), f"<= {RSS_TARGET_MB:g}",
            mb(rerun_peak) <= RSS_TARGET_MB, 1),
        row("peak RSS / input, one class dense", dense_ratio, f"<= {DENSE_TARGET:g}",
            dense_ratio <= DENSE_TARGET),
        row(f"kalipto / limit, first run, {large_mb:g} MB", floor, f"<= {FLOOR_TARGET:g}",
            floor <= FLOOR_TARGET),
        row("re-run / first run, identical pages", rerun, f"<= {RERUN_TARGET:g}",
            rerun <= RERUN_TARGET),
        row("re-run / first run, one header changed", changed, f"<= {CHANGED_TARGET:g}",
            changed <= CHANGED_TARGET),
        row(f"R = kalipto / (cat + cp), {large_mb:g} MB", r, f"<= {R_TARGET:g}", r <= R_TARGET),
        row(f"S = kalipto({large_mb:g} MB) / kalipto({small_mb:g} MB)", s, f"<= {S_TARGET:g}",
            s <= S_TARGET),
    ]
    return rows


def print_times(results, sizes, builds):
    """The medians of each command's wall, user and system time, each build's
    peak resident memory and the sizes."""
    header = (f"{'corpus':>8} {'command':>16} {'wall s':>8} {'user s':>8} {'sys s':>8}"
              f" {'MB/s':>8} {'peak RSS MB':>12} {'in MB':>8} {'out MB':>8} {'out files':>10}")
    print(header)
    print("-" * len(header))
    for label, size in zip(("large", "small"), sizes):
        samples, input_bytes, output = results[label]
        lines = []
        for name in builds:
            for command in ("kalipto", "re-run", "changed"):
                lines.append((command if len(builds) == 1 else f"{command} {name}",
                              samples[name][command], name))
        lines += [(command, samples[command], None) for command in ("limit", "cat", "cp")]
        for command, s, name in lines:
            if not s:
                continue
            wall = median(s, "wall")
            line = (f"{size:g}MB".rjust(8) + f" {command:>16} {wall:8.3f} {median(s, 'user'):8.3f}"
                    f" {median(s, 'system'):8.3f} {mb(input_bytes) / wall:8.1f}")
            if name is not None:
                peak = max(x.maxrss_kb for x in s) * 1024
                line += f" {mb(peak):12.1f} {mb(input_bytes):8.1f}"
                if command.startswith("kalipto"):
                    out_bytes, out_files = output[name]
                    line += f" {mb(out_bytes):8.1f} {out_files:10d}"
            print(line)


def print_figures(rows_by_build):
    """Each figure with its target; with two builds, the earlier one's value
    in a column before this build's, and the verdict this build's."""
    names = list(rows_by_build)
    rows = rows_by_build[names[0]]
    earlier = rows_by_build[names[1]] if len(names) > 1 else None
    width = max(len(r[0]) for r in rows)
    if earlier is not None:
        print(f"{'':<{width}}  {names[1]:>7}  {names[0]:>7}")
    for i, (label, value, target, ok, places) in enumerate(rows):
        figure = f"{value:7.{places}f}"
        if earlier is not None:
            figure = f"{earlier[i][1]:7.{places}f}  " + figure
        if target is None:
            print(f"{label:<{width}}  {figure}   target -")
        else:
            print(f"{label:<{width}}  {figure}   target {target:<7} {verdict(ok)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-bench", help="the benchmark build folder")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    builds = {"now": os.path.join(build, "kalipto")}
    before = os.environ.get("BENCH_BEFORE", "")
    if before:
        builds["before"] = os.path.abspath(before)
    tools = {"kalipto": builds, "floor": os.path.join(build, "bench", "floor_pages")}
    global LAUNCHER
    LAUNCHER = os.path.join(build, "bench", "measured_run")
    generator = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gen_corpus.py")
    dense_generator = os.path.join(build, "bench", "make_corpus")
    link_bench = os.path.join(build, "bench", "link_bench")
    for tool in list(builds.values()) + [tools["floor"], dense_generator, LAUNCHER]:
        if not os.access(tool, os.X_OK):
            sys.exit(f"run_bench: {tool} is missing; build with -DKALIPTO_BUILD_BENCH=ON first")

    runs = max(1, env_number("BENCH_RUNS", 5, int))
    large_mb = env_number("BENCH_SIZE_MB", 100.0)
    small_mb = env_number("BENCH_SMALL_MB", large_mb / 10)
    seed = env_number("BENCH_SEED", 1, int)
    crlf = os.environ.get("BENCH_CRLF", "0") not in ("", "0")
    counting = os.environ.get("BENCH_COUNT", "1") != "0"
    sizes = (large_mb, small_mb)

    corpora = {}
    results = {}
    for label, size in zip(("large", "small"), sizes):
        corpora[label] = make_corpus(generator, build, size, seed, crlf)
        folder, files = corpora[label]
        print(f"corpus {label}: {len(files)} files in {os.path.relpath(folder)}", flush=True)
        results[label] = bench_corpus(tools, build, folder, files, runs, label == "large")
    utf8_folder, utf8_files = utf8_copy(build, *corpora["small"])
    dense_folder, dense_files = make_dense(dense_generator, build, large_mb, seed)
    print(f"one class, dense: {os.path.relpath(dense_files[0])}", flush=True)
    dense = {name: bench_one_class(kalipto, build, dense_files)
             for name, kalipto in builds.items()}

    counts = {name: {} for name in builds}
    if counting:
        print("counting instructions (cachegrind) and page calls (strace)", flush=True)
        for name, kalipto in builds.items():
            counts[name] = instruction_counts(build, kalipto, corpora, utf8_folder, dense_folder)

    print()
    print(f"kalipto benchmark: medians of {runs} run(s) after a warm-up, seed {seed}"
          f"{', CR LF' if crlf else ''}; MB/s is input megabytes per wall second")
    if before:
        print(f"before: {builds['before']}")
    print_times(results, sizes, list(builds))
    for name in builds:
        totals = [f"{label} {counts[name][label] / 1e9:.3f} G"
                  for label in ("large", "small", "check")
                  if counts[name].get(label) is not None]
        if totals:
            print(f"instructions, {name}: " + ", ".join(totals))
    print()
    inputs = {"utf8": sum(os.path.getsize(f) for f in utf8_files)}
    print_figures({name: figure_rows(name, results, counts[name], dense[name], sizes, inputs)
                   for name in builds})
    sys.stdout.flush()

    if os.environ.get("BENCH_LINK", "1") != "0":
        print()
        if os.access(link_bench, os.X_OK):
            settle()
            subprocess.run([link_bench], check=False)
        else:
            print("link_bench was not built (Google Benchmark not found); skipped")
    return 0


if __name__ == "__main__":
    sys.exit(main())
