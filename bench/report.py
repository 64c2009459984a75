#!/usr/bin/env python3
"""Prints the benchmark table: each figure's median beside the median of its reference.

Usage: report.py BENCH.json STARTUP.json
BENCH.json is Google Benchmark's JSON output with median aggregates; STARTUP.json holds the
medians of bench/startup/measure.py."""
import json
import sys

# Figure, reference, target ratio (or None), reference the target is held against (None: the
# figure's own reference), limit in microseconds (or None).
ONE_CELL = "BM_ToolsRepaintOneCell"
TILE_COPY = "PlainTileCopy"
MENU = ["Fill", "FlipHorizontal", "FlipVertical", "Invert", "ChangeLToR", "Offset", "Rotate",
        "Randomize"]
KEYS = ["Up8", "Down2", "Left4", "Right6", "Half5", "Rotate0"]
SECTIONS = [
    ("Pointer move with the button held, repainted", [
        ("BM_ToolsDragMoveNoBrush", ONE_CELL, 3.0, None, 50.0),
        ("BM_ToolsDragMoveBrush16", ONE_CELL, 3.0, None, 50.0),
        ("BM_ToolsDragMoveFill", ONE_CELL, 3.0, None, 50.0),
    ]),
    ("Repaints, against fill-and-copy of the same area", [
        ("SheetRepaint", "SheetReference", 2.0, None, None),
        ("CanvasRepaint", "CanvasReference", None, None, None),
        ("PreviewRepaint", "PreviewReference", None, None, None),
        ("FootprintRepaint", "FootprintReference", None, None, None),
    ]),
    ("Tile menu and number keys with their repaint (target against one repainted cell)",
     [(f"Menu/{m}", TILE_COPY, 3.0, ONE_CELL, None) for m in MENU] +
     [(f"Key/{k}", TILE_COPY, 3.0, ONE_CELL, None) for k in KEYS] +
     [("BM_ToolsPlainFillWholeTile", TILE_COPY, None, None, None),
      ("BM_ToolsSourceFillWholeTile", TILE_COPY, None, None, None)]),
    ("Files: a full bank and a 4 MiB file against plain calls on as many bytes", [
        ("Save/Flushed", "PlainWrite/Flushed", None, None, None),
        ("Save/Unflushed", "PlainWrite/Unflushed", None, None, None),
        ("Save/FlushedWithHistory", "PlainWrite/Flushed", None, None, None),
        ("Save/UnflushedWithHistory", "PlainWrite/Unflushed", None, None, None),
        ("SaveLarge/Flushed4MiB", "PlainWrite/Flushed4MiB", None, None, None),
        ("SaveLarge/Flushed4MiBWithHistory", "PlainWrite/Flushed4MiB", None, None, None),
        ("Reload", "PlainRead", None, None, None),
    ]),
    ("mvtiles as a shell runs it, start to exit, against /bin/true", [
        ("Command/info", "Command/true", 3.0, None, None),
        ("Command/frompng_bmp", "Command/true", 5.0, None, None),
        ("Command/frompng_png", "Command/true", None, None, None),
    ]),
    ("Pictures: a 16 x 16 PNG with 8 MiB of compressed data after its rows, against the plain one", [
        ("DecodeSmallPng/ExtraCompressed8MiB", "DecodeSmallPng/Plain", None, None, None),
    ]),
    ("Maps: 65536 cells that are all new tiles numbered, against 65536 of one tile", [
        ("Assign/DistinctTiles", "Assign/OneTile", None, None, None),
    ]),
    ("Start-up under Xvfb, against the minimal Qt program", [
        ("Startup/editor", "Startup/minimal", 1.15, None, None),
        ("Resident/editor", "Resident/minimal", 1.10, None, None),
    ]),
]


def load(bench_path, startup_path):
    medians = {}
    with open(bench_path) as f:
        for b in json.load(f)["benchmarks"]:
            if b.get("aggregate_name") == "median":
                scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
                medians[b["run_name"]] = b["real_time"] * scale
    with open(startup_path) as f:
        medians.update(json.load(f))
    return medians


def shown(name, value):
    if name.startswith("Resident/"):
        return f"{value / 1024:.1f} MiB"
    if value >= 1e6:
        return f"{value / 1e6:.1f} ms"
    if value >= 1e3:
        return f"{value / 1e3:.2f} us"
    return f"{value:.1f} ns"


def verdict(medians, name, ref, target, target_ref, limit_us):
    if target is None:
        return "", ""
    against = target_ref or ref
    ratio = medians[name] / medians[against]
    text = f"<= {target:g}x" + (f" {shown(against, medians[against])}" if target_ref else "")
    met = ratio <= target
    if limit_us is not None:
        text += f", < {limit_us:g} us"
        met = met and medians[name] < limit_us * 1e3
    if target_ref:
        text += f" ({ratio:.2f}x)"
    return text, "yes" if met else "NO"


def main():
    medians = load(sys.argv[1], sys.argv[2])
    header = ("Figure", "Median", "Reference", "Ref. median", "Ratio", "Target", "Met")
    rows = []
    for title, entries in SECTIONS:
        rows.append((f"-- {title}",))
        for name, ref, target, target_ref, limit in entries:
            if name not in medians or ref not in medians:
                rows.append((name, "missing", ref, "", "", "", "NO"))
                continue
            text, met = verdict(medians, name, ref, target, target_ref, limit)
            rows.append((name, shown(name, medians[name]), ref, shown(ref, medians[ref]),
                         f"{medians[name] / medians[ref]:.2f}x", text, met))
    widths = [max(len(r[i]) for r in [header] + rows if len(r) > 1) for i in range(len(header))]
    line = "  ".join(f"{{:<{w}}}" for w in widths)
    print(line.format(*header))
    for r in rows:
        print(r[0] if len(r) == 1 else line.format(*r))


if __name__ == "__main__":
    main()
