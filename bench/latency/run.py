#!/usr/bin/env python3
"""Latency from an injected input event to the pixels on screen, the editor beside the reference.

Usage: run.py BUILD_DIR [ROUNDS] [--editor PROGRAM] [--editor-env NAME=VALUE ...]
              [--only FIGURE ...] [--json OUT.json]
Starts a private Xvfb, the editor and the reference program side by side, runs latency_probe
for ROUNDS rounds (5 unless told) of interleaved blocks and prints the table: median, p90 and
p99 in microseconds, the first pass (round one) apart from the warm rounds after it, and each
editor figure's median as a ratio to the reference's in the same pass. --editor-env sets a
variable for the editor alone, and --editor runs another build of it, to compare a setting or a
change against the same reference; --only runs the blocks of the
figures named (editor-paint, editor-brush, editor-pick, reference-drag, reference-press), to
profile one path."""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from xvfb import start_xvfb  # noqa: E402

# Figure, its label, the reference figure its ratio is taken to, the target ratio.
ROWS = [
    ("editor-paint", "editor, Paint drag", "reference-drag", 1.2),
    ("editor-brush", "editor, 16 x 16 brush drag", "reference-drag", 1.5),
    ("reference-drag", "reference, drag painting one cell", None, None),
    ("editor-pick", "editor, tile pick on the sheet", "reference-press", 1.1),
    ("reference-press", "reference, press showing a tile", None, None),
    ("editor-expose", "editor, whole window after a cover goes", "reference-expose", None),
    ("reference-expose", "reference, whole window after a cover goes", None, None),
    ("editor-reload", "editor, File > Reload: canvas, preview, sheet", "reference-reload", None),
    ("reference-reload", "reference, R key: reload and whole window", None, None),
]


def percentile(values, p):
    ordered = sorted(values)
    return ordered[max(0, math.ceil(p * len(ordered)) - 1)]


def passes(rounds):
    """The first round's samples, and those of all the rounds after it."""
    yield "first", rounds[0]
    warm = [s for r in rounds[1:] for s in r]
    if warm:
        yield "warm", warm


def summary(figures):
    result = {}
    for name, rounds in figures.items():
        for label, samples in passes(rounds):
            result[f"{name}/{label}"] = {
                "samples": len(samples),
                "median": percentile(samples, 0.5),
                "p90": percentile(samples, 0.9),
                "p99": percentile(samples, 0.99),
            }
    return result


def table(stats):
    header = ("Figure", "Pass", "Samples", "Median us", "p90 us", "p99 us", "x ref.", "Target",
              "Met")
    rows = []
    for name, label, ref, target in ROWS:
        for part in ("first", "warm"):
            s = stats.get(f"{name}/{part}")
            if s is None:
                continue
            ratio = target_text = met = ""
            if ref and f"{ref}/{part}" in stats:
                r = s["median"] / stats[f"{ref}/{part}"]["median"]
                ratio = f"{r:.2f}x"
                if target:
                    target_text = f"<= {target:g}x"
                    met = "yes" if r <= target else "NO"
            rows.append((label, part, str(s["samples"]), f"{s['median']:.0f}", f"{s['p90']:.0f}",
                         f"{s['p99']:.0f}", ratio, target_text, met))
    widths = [max(len(r[i]) for r in [header] + rows) for i in range(len(header))]
    line = "  ".join(f"{{:<{w}}}" for w in widths)
    return "\n".join(line.format(*r) for r in [header] + rows)


def start(program, args, env, folder, log):
    return subprocess.Popen([program] + args, env=env, cwd=folder, stdout=log, stderr=log)


def measure(build, editor, rounds, editor_env, only, scratch):
    probe = os.path.join(build, "bench", "latency_probe")
    folder = os.path.join(scratch, "work")
    os.mkdir(folder)
    subprocess.run([probe, "bank", os.path.join(folder, "tiles.cga")], check=True)
    server, display = start_xvfb(scratch)
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    env.pop("QT_SCALE_FACTOR", None)
    programs = []
    log = open(os.path.join(scratch, "programs.log"), "w")
    try:
        programs.append(start(editor, ["tiles.cga"],
                              dict(env, **editor_env), folder, log))
        programs.append(start(os.path.join(build, "bench", "latency_reference"),
                              ["tiles.cga", "600", "99"], env, folder, log))
        out = os.path.join(scratch, "samples.json")
        done = subprocess.run([probe, "run", str(rounds), out] + only, env=env, timeout=1800)
        if done.returncode != 0:
            log.flush()
            sys.exit("the latency probe failed; the programs said:\n" +
                     open(log.name).read())
        with open(out) as f:
            return json.load(f)
    finally:
        for p in programs:
            p.kill()
            p.wait()
        server.kill()
        server.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("rounds", nargs="?", type=int, default=5)
    parser.add_argument("--editor")
    parser.add_argument("--editor-env", action="append", default=[])
    parser.add_argument("--only", action="append", default=[])
    parser.add_argument("--json")
    args = parser.parse_args()
    editor_env = dict(item.split("=", 1) for item in args.editor_env)
    with tempfile.TemporaryDirectory(prefix="moravane-latency-") as scratch:
        build = os.path.abspath(args.build)
        editor = os.path.abspath(args.editor or os.path.join(build, "moravane"))
        figures = measure(build, editor, args.rounds, editor_env, args.only, scratch)
    stats = summary(figures)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"stats": stats, "samples": figures}, f)
    print(table(stats))


if __name__ == "__main__":
    main()
