#!/usr/bin/env python3
"""Start-up of the editor and of the minimal Qt program under a private Xvfb.

Usage: measure.py EDITOR MINIMAL RUNS OUT.json
Starts each program RUNS times, alternating, from an empty folder; each run's figure is the time
from just before the exec to the flushed first frame, and the resident memory then. Writes the
medians as JSON."""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from xvfb import start_xvfb  # noqa: E402


def run_once(program, env, folder):
    start = time.monotonic_ns()
    done = subprocess.run([program], env=env, cwd=folder, capture_output=True, text=True,
                          timeout=60)
    fields = dict(part.split("=") for part in done.stdout.split() if "=" in part)
    if "first_frame_ns" not in fields:
        sys.exit(f"{program} printed no first frame: {done.stdout!r} {done.stderr!r}")
    return (int(fields["first_frame_ns"]) - start) / 1e6, int(fields["rss_kib"])


def main():
    editor, minimal = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs, out = int(sys.argv[3]), sys.argv[4]
    with tempfile.TemporaryDirectory(prefix="moravane-startup-") as scratch:
        server, display = start_xvfb(scratch)
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        env.pop("QT_SCALE_FACTOR", None)
        folder = os.path.join(scratch, "work")
        os.mkdir(folder)
        figures = {"editor": [], "minimal": []}
        try:
            # One unmeasured start each warms the file cache and the font cache alike.
            run_once(editor, env, folder)
            run_once(minimal, env, folder)
            for _ in range(runs):
                figures["editor"].append(run_once(editor, env, folder))
                figures["minimal"].append(run_once(minimal, env, folder))
        finally:
            server.kill()
            server.wait()
    result = {}
    for name, samples in figures.items():
        result[f"Startup/{name}"] = statistics.median(ms for ms, _ in samples) * 1e6
        result[f"Resident/{name}"] = statistics.median(kib for _, kib in samples)
    with open(out, "w") as f:
        json.dump(result, f)


if __name__ == "__main__":
    main()
