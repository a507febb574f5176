#!/usr/bin/env python3
"""Runs one full-screen program on a pseudo-terminal of 80 x 25 and reads it as a terminal would.

Prints one line of JSON: seconds from start to the end of the first frame, bytes of the first
frame, bytes written after a key that changes nothing, peak resident memory in KB.
"""
import fcntl
import json
import os
import pty
import select
import signal
import struct
import sys
import tempfile
import termios
import time

# A frame is complete when the program has written nothing for this long (it waits for a key).
QUIET = 0.15


def read_until_quiet(fd, deadline_quiet=QUIET, limit=10.0):
    """Bytes until the program falls silent; and the time of the last byte."""
    data = bytearray()
    last = None
    start = time.monotonic()
    while time.monotonic() - start < limit:
        ready, _, _ = select.select([fd], [], [], deadline_quiet)
        if not ready:
            if data:
                break
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
        last = time.monotonic()
    return bytes(data), last


def wait_or_end(pid, patience=2.0):
    """The exit status of pid; a program that did not take "q" for its end is terminated. The
    signal goes to the program under GNU time, so that time still reports its peak."""
    deadline = time.monotonic() + patience
    while time.monotonic() < deadline:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return status
        time.sleep(0.05)
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as children:
            programs = [int(child) for child in children.read().split()]
    except OSError:
        programs = []
    for program in programs or [pid]:
        os.kill(program, signal.SIGTERM)
    return os.waitpid(pid, 0)[1]


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: pty_measure.py REPAINT_KEY_HEX PROGRAM [ARGS...]")
    repaint_key = bytes.fromhex(sys.argv[1])
    # GNU time reports the peak of the program alone; a child of this interpreter would inherit
    # the interpreter's own peak.
    memory_file = tempfile.NamedTemporaryFile(prefix="pty_measure", delete=False)
    memory_file.close()
    argv = ["/usr/bin/time", "-f", "%M", "-o", memory_file.name] + sys.argv[2:]
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    started = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.execvpe(argv[0], argv, env)
    first, last = read_until_quiet(fd)
    first_frame_seconds = (last - started) if last else None
    os.write(fd, repaint_key)
    repaint, _ = read_until_quiet(fd, limit=QUIET * 3)
    os.write(fd, b"q")
    read_until_quiet(fd, limit=2.0)
    status = wait_or_end(pid)
    os.close(fd)
    with open(memory_file.name) as report:
        peak_kb = int(report.read().split()[-1])
    os.unlink(memory_file.name)
    print(json.dumps({
        "first_frame_seconds": first_frame_seconds,
        "first_frame_bytes": len(first),
        "repaint_bytes": len(repaint),
        "peak_kb": peak_kb,
        "exit": os.waitstatus_to_exitcode(status),
    }))


if __name__ == "__main__":
    main()
