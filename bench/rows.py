"""Result rows of the benchmarks, appended to the file that BENCH_ROWS names.

One row a measured work, tab-separated:
  work, MORVIK's median, the peer, the peer's median, the ratio, the target[, unit]
Medians are in seconds (unit "s", the default) or KiB (unit "KiB"); "-" stands
for a value that does not exist. A ratio ending in "x" is the peer's median
over MORVIK's (how many times faster MORVIK is), any other the reverse.
The target is "-" or a comparison with the ratio ("<= 1.5", ">= 50x"), or
with MORVIK's own value when there is no peer ("< 4096 KiB").
"""
import os


def value(v):
    return "-" if v is None else repr(float(v))


def row(work, morvik, peer="-", peer_value=None, ratio="-", target="-", unit="s"):
    path = os.environ.get("BENCH_ROWS")
    if not path:
        return
    fields = [work, value(morvik), peer, value(peer_value), ratio, target, unit]
    assert not any("\t" in f or "\n" in f for f in fields)
    with open(path, "a") as f:
        f.write("\t".join(fields) + "\n")


def slower(m, p):
    """The ratio MORVIK / peer, as a row shows it."""
    return f"{m / p:.2f}"


def faster(m, p):
    """The ratio peer / MORVIK (times faster), as a row shows it."""
    return f"{p / m:.1f}x"
