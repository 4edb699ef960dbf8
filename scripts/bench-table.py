"""Prints the compare table from a Google Benchmark JSON file, then the size and sections of each image
given after it (the first, PciDeviceHook.efi, with its target).

  bench-table.py BENCH.json [--instructions COUNTS] IMAGE...

Benchmarks are named CASE/hot/SIDE or CASE/varied/SIDE; the first side after "ours" that is not fmt is the
baseline, and the ratio is ours / baseline (below 1: ours is faster). COUNTS is the table that
scripts/count-instructions.sh prints; its instructions per call, ours and the baseline's, stand beside the
times of the cases it names.
"""
import json
import struct
import sys

# The ratio each case aims at (ours / the C library's routine).
TARGETS = [("Format/", 0.5), ("FormatWide/", 0.5), ("AppendFormatted/", 1.0), ("ScanNumber/", 0.65),
           ("ScanGuid", 0.1), ("ScanIpv", 1.0), ("DevicePath", 0.7), ("StrictReading", 1.5)]


def target(case):
    for prefix, ratio in TARGETS:
        if case.startswith(prefix):
            return ratio
    return None


def instructions(path):
    """CASE -> (ours, baseline) instructions per call, from count-instructions.sh's table."""
    counts = {}
    with open(path) as f:
        for line in f.readlines()[1:]:
            fields = line.split()
            if len(fields) >= 4:
                counts[fields[0]] = (float(fields[1]), float(fields[3]))
    return counts


def table(path, counts):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    times = {}
    order = []
    # Repetitions run interleaved at random; the table keeps the order the program registers the cases in.
    runs = sorted(runs, key=lambda run: run.get("family_index", 0))
    for run in runs:
        if run.get("run_type") == "aggregate":
            continue
        name = run.get("run_name", run["name"])
        case, side = name.rsplit("/", 1)
        if case not in times:
            times[case] = {}
            order.append(case)
        # The fastest repetition: on a busy machine the others measure the neighbours too.
        time = run["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[run["time_unit"]]
        times[case][side] = min(time, times[case].get(side, time))
    rows = [("case", "ours ns", "baseline", "base ns", "ratio", "target", "fmt ns", "ours/fmt", "ours instr",
             "base instr", "ratio")]
    for case in order:
        sides = times[case]
        base = next((s for s in sides if s not in ("ours", "fmt")), None)
        ours = sides.get("ours")
        ratio = ours / sides[base] if ours and base else None
        goal = target(case)
        mark = "" if ratio is None or goal is None else ("ok" if ratio <= goal else "MISS")
        fmt = sides.get("fmt")
        rows.append((case, f"{ours:.1f}" if ours else "-", base or "-", f"{sides[base]:.1f}" if base else "-",
                     f"{ratio:.2f}" if ratio else "-", f"<={goal} {mark}" if goal else "-",
                     f"{fmt:.1f}" if fmt else "-", f"{ours / fmt:.2f}" if fmt and ours else "-")
                    + ((f"{counts[case][0]:.0f}", f"{counts[case][1]:.0f}",
                        f"{counts[case][0] / counts[case][1]:.2f}") if case in counts else ("-", "-", "-")))
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
    for r in rows:
        print("  ".join(c.ljust(w) if i in (0, 2, 5) else c.rjust(w) for i, (c, w) in enumerate(zip(r, widths))))


def image(path, target):
    with open(path, "rb") as f:
        data = f.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional = struct.unpack_from("<2xH12xH", data, pe + 4)
    at = pe + 24 + optional
    goal = "; target at most 40 KiB" if target else ""
    print(f"\n{path}: {len(data)} bytes ({len(data) / 1024:.2f} KiB{goal})")
    print(f"  {'section':8}  {'size':>8}  {'in file':>8}")
    for i in range(sections):
        name, vsize, _, raw = struct.unpack_from("<8sIII", data, at + 40 * i)
        name = name.rstrip(b"\0").decode()
        print(f"  {name:8}  {vsize:8}  {raw:8}")


arguments = sys.argv[2:]
counts = {}
if arguments[:1] == ["--instructions"]:
    counts = instructions(arguments[1])
    arguments = arguments[2:]
table(sys.argv[1], counts)
for i, path in enumerate(arguments):
    image(path, i == 0)
