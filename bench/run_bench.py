#!/usr/bin/env python3
"""The kalipto benchmark behind `make bench`.

Generates two synthetic corpora of documented headers (a large one and one a
tenth of its size, by default 100 MB and 10 MB), then times, alternating and
after a warm-up round:

  kalipto  over the corpus, into a fresh output folder;
  cat      of every input file to /dev/null: the cost of reading them;
  cp -r    of the folder kalipto wrote into a fresh folder: the cost of
           creating and writing those files.

It prints medians of wall, user and system time, kalipto's peak resident
memory, input and output sizes, throughput, and the ratios

  R = kalipto / (cat + cp)          on the large corpus, wall time
  S = kalipto(large) / kalipto(small), wall time

with PASS or FAIL against the targets R <= 1.2, S <= 11 and peak RSS <= input
size. Then it runs the linking benchmark, if it was built. The exit status is
0 whatever the figures: this reports, it does not test.

Environment knobs: BENCH_RUNS (timed runs of each command, default 5),
BENCH_SIZE_MB (large corpus, default 100), BENCH_SMALL_MB (default a tenth of
the large one), BENCH_SEED (default 1), BENCH_LINK=0 to skip the linking
benchmark.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

R_TARGET = 1.2
S_TARGET = 11.0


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


def run_timed(argv, cwd=None, stdout=subprocess.DEVNULL):
    """Runs argv to completion and returns its wall, user and system times
    and peak resident set, taken from wait4 for that child alone."""
    with tempfile.TemporaryFile() as errors:
        start = time.perf_counter()
        proc = subprocess.Popen(argv, cwd=cwd, stdout=stdout, stderr=errors)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
        errors.seek(0)
        err = errors.read(2000).decode("latin-1")
    if proc.returncode != 0:
        sys.exit(f"run_bench: {' '.join(argv[:3])} ... failed ({proc.returncode}): {err.strip()}")
    return Sample(wall, usage.ru_utime, usage.ru_stime, usage.ru_maxrss)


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


def make_corpus(generator, work, size_mb, seed):
    """Generates the corpus of size_mb megabytes, unless the same one is
    already there. Returns its folder and sorted file list."""
    label = f"{size_mb:g}".replace(".", "_")
    folder = os.path.join(work, f"corpus-{label}mb-seed{seed}")
    stamp = os.path.join(folder, ".made")
    want = f"{size_mb:g} {seed} {os.path.getmtime(generator)}\n"
    try:
        with open(stamp) as f:
            done = f.read() == want
    except OSError:
        done = False
    if not done:
        remove(folder)
        subprocess.run([generator, "--out", folder, "--mb", f"{size_mb:g}", "--seed", str(seed)],
                       check=True, stdout=subprocess.DEVNULL)
        with open(stamp, "w") as f:
            f.write(want)
    files = sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".h"))
    return folder, files


def bench_corpus(kalipto, work, folder, files, runs):
    """Times kalipto, cat and cp over one corpus, alternating, after one
    warm-up round. Returns the samples of each and the output figures."""
    runs_dir = os.path.join(work, "runs")
    out = os.path.join(runs_dir, "out")
    copy = os.path.join(runs_dir, "copy")
    remove(runs_dir)
    os.makedirs(runs_dir)
    pattern = os.path.join(folder, "*.h")
    samples = {"kalipto": [], "cat": [], "cp": []}
    output = None
    for round_no in range(runs + 1):
        warm_up = round_no == 0
        remove(out)
        os.mkdir(out)
        settle()
        k = run_timed([kalipto, pattern], cwd=out)
        if output is None:
            output = folder_size(out)
        settle()
        c = run_timed(["cat"] + files)
        remove(copy)
        settle()
        p = run_timed(["cp", "-r", out, copy])
        remove(copy)
        if not warm_up:
            samples["kalipto"].append(k)
            samples["cat"].append(c)
            samples["cp"].append(p)
    remove(runs_dir)
    input_bytes = sum(os.path.getsize(f) for f in files)
    return samples, input_bytes, output


def median(samples, field):
    return statistics.median(getattr(s, field) for s in samples)


def mb(n):
    return n / 1e6


def verdict(ok):
    return "PASS" if ok else "FAIL"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-bench", help="the benchmark build folder")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    kalipto = os.path.join(build, "kalipto")
    generator = os.path.join(build, "bench", "make_corpus")
    link_bench = os.path.join(build, "bench", "link_bench")
    for tool in (kalipto, generator):
        if not os.access(tool, os.X_OK):
            sys.exit(f"run_bench: {tool} is missing; build with -DKALIPTO_BUILD_BENCH=ON first")

    runs = max(1, env_number("BENCH_RUNS", 5, int))
    large_mb = env_number("BENCH_SIZE_MB", 100.0)
    small_mb = env_number("BENCH_SMALL_MB", large_mb / 10)
    seed = env_number("BENCH_SEED", 1, int)

    results = {}
    for label, size in (("large", large_mb), ("small", small_mb)):
        folder, files = make_corpus(generator, build, size, seed)
        print(f"corpus {label}: {len(files)} files in {os.path.relpath(folder)}", flush=True)
        results[label] = bench_corpus(kalipto, build, folder, files, runs)

    print()
    print(f"kalipto benchmark: medians of {runs} run(s) after a warm-up, seed {seed};"
          " MB/s is input megabytes per wall second")
    header = (f"{'corpus':>8} {'command':>8} {'wall s':>8} {'user s':>8} {'sys s':>8}"
              f" {'MB/s':>8} {'peak RSS MB':>12} {'in MB':>8} {'out MB':>8} {'out files':>10}")
    print(header)
    print("-" * len(header))
    for label, size in (("large", large_mb), ("small", small_mb)):
        samples, input_bytes, (out_bytes, out_files) = results[label]
        name = f"{size:g}MB"
        for command in ("kalipto", "cat", "cp"):
            s = samples[command]
            wall = median(s, "wall")
            line = (f"{name:>8} {command:>8} {wall:8.3f} {median(s, 'user'):8.3f}"
                    f" {median(s, 'system'):8.3f} {mb(input_bytes) / wall:8.1f}")
            if command == "kalipto":
                peak = max(x.maxrss_kb for x in s) * 1024
                line += f" {mb(peak):12.1f} {mb(input_bytes):8.1f} {mb(out_bytes):8.1f} {out_files:10d}"
            print(line)

    large_samples, large_input, _ = results["large"]
    small_samples, _, _ = results["small"]
    k_large = median(large_samples["kalipto"], "wall")
    k_small = median(small_samples["kalipto"], "wall")
    base = median(large_samples["cat"], "wall") + median(large_samples["cp"], "wall")
    r = k_large / base
    s = k_large / k_small
    peak = max(x.maxrss_kb for x in large_samples["kalipto"]) * 1024
    print()
    print(f"R = kalipto / (cat + cp), {large_mb:g} MB:  {r:6.2f}   target <= {R_TARGET:g}   {verdict(r <= R_TARGET)}")
    print(f"S = kalipto({large_mb:g} MB) / kalipto({small_mb:g} MB): {s:6.2f}   target <= {S_TARGET:g}    {verdict(s <= S_TARGET)}")
    print(f"peak RSS {mb(peak):.1f} MB, input {mb(large_input):.1f} MB:  target RSS <= input   {verdict(peak <= large_input)}")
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
