"""A private Xvfb for the benchmarks that need a real X server."""
import os
import subprocess
import sys


def start_xvfb(scratch):
    """Starts Xvfb on a free display; returns the server and its DISPLAY name."""
    read_end, write_end = os.pipe()
    log = open(os.path.join(scratch, "xvfb.log"), "w")
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=log, stderr=log)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        display = pipe.readline().strip()
    if not display:
        server.kill()
        sys.exit("Xvfb did not start")
    return server, ":" + display
