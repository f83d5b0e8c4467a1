# An attacker who may write the spool folder: watches it with inotify, and
# the moment a spooler claims a job (the claim is moved in) or opens its claim
# (it checks or reads it), swaps the claim for a symbolic link to TARGET, or
# for a FIFO. Each claim whose job name begins with PREFIX is swapped once.
#
# Usage: swap.py FOLDER PREFIX TARGET link|fifo claimed|opened COUNT SECONDS READY
# Writes READY once the watch is set; ends after COUNT swaps or SECONDS, and
# prints one line per swap.
import ctypes
import os
import select
import struct
import sys
import time

IN_CLOSE_NOWRITE = 0x10
IN_OPEN = 0x20
IN_MOVED_TO = 0x80

folder, prefix, target, kind, moment, count, seconds, ready = sys.argv[1:9]
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
mask = IN_MOVED_TO if moment == "claimed" else IN_OPEN
if fd < 0 or libc.inotify_add_watch(fd, folder.encode(), mask) < 0:
    sys.exit("inotify: " + os.strerror(ctypes.get_errno()))
open(ready, "w").close()

claim_start = "." + prefix
swapped = set()
deadline = time.monotonic() + float(seconds)
while len(swapped) < int(count) and time.monotonic() < deadline:
    readable, _, _ = select.select([fd], [], [], 0.1)
    if not readable:
        continue
    data = os.read(fd, 65536)
    at = 0
    while at < len(data):
        _, event, _, length = struct.unpack_from("iIII", data, at)
        name = data[at + 16 : at + 16 + length].rstrip(b"\0").decode("utf-8", "surrogateescape")
        at += 16 + length
        if not name.startswith(claim_start) or ".claim-" not in name or name in swapped:
            continue
        claim = os.path.join(folder, name)
        spare = os.path.join(folder, ".swap-%d" % os.getpid())
        if kind == "link":
            os.symlink(target, spare)
        else:
            os.mkfifo(spare)
        try:
            os.rename(spare, claim)
        except OSError:
            os.unlink(spare)
            continue
        swapped.add(name)
        print("swapped", name, flush=True)
