#!/usr/bin/env python3
"""The floor for saving a cost sheet: a plain write of the same bytes.

    plain_write.py SOURCE TARGET

Reads SOURCE into memory, then writes those bytes into a new file beside
TARGET in pieces of 1 MiB, syncs it (fdatasync) and renames it over TARGET,
an existing file of the same size. Prints the seconds from the open to the
end of the rename.
"""
import os
import sys
import time

PIECE = 1 << 20


def main() -> int:
    source, target = sys.argv[1], sys.argv[2]
    with open(source, "rb") as f:
        data = memoryview(f.read())
    temporary = os.path.join(os.path.dirname(os.path.abspath(target)), ".plain-write.tmp")
    start = time.perf_counter()
    fd = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
    try:
        for at in range(0, len(data), PIECE):
            piece = data[at:at + PIECE]
            while piece:
                piece = piece[os.write(fd, piece):]
        os.fdatasync(fd)
    finally:
        os.close(fd)
    os.rename(temporary, target)
    print(f"{time.perf_counter() - start:.6f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
