#!/usr/bin/env python3
"""Bytes a program writes to its terminal for single keys, on an 80 x 25 pseudo-terminal.

usage: key_bytes.py PROGRAM SETUP_KEYS MEASURED_KEY [MEASURED_KEY ...]
  keys are hex byte strings; SETUP_KEYS is a comma-separated list (or "-" for none) pressed
  first, each left to settle. Prints one line per measured key: its hex and the bytes written.
"""
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time

QUIET = 0.2


def drain(fd, limit=5.0):
    data = bytearray()
    start = time.monotonic()
    while time.monotonic() - start < limit:
        ready, _, _ = select.select([fd], [], [], QUIET)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    return bytes(data)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    program = sys.argv[1]
    setup = [] if sys.argv[2] == "-" else [bytes.fromhex(k) for k in sys.argv[2].split(",")]
    measured = [bytes.fromhex(k) for k in sys.argv[3:]]
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8",
               RWC_REPEAT="on")  # as meru hands it to the programs it starts
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        try:
            os.execvpe(program, [program], env)
        finally:
            os._exit(127)
    drain(fd)
    for key in setup:
        os.write(fd, key)
        drain(fd)
    for key in measured:
        os.write(fd, key)
        print(f"{key.hex()}\t{len(drain(fd))}")
    os.kill(pid, 9)
    _, status = os.waitpid(pid, 0)
    if os.WIFEXITED(status) and os.WEXITSTATUS(status) == 127:
        sys.exit(f"key_bytes.py: cannot run {program}")


if __name__ == "__main__":
    main()
