"""What the end-to-end tests check in a replay recorded from the program's output ports (jack-wav-record,
its left channel as raw 32-bit integers, so that an exact 0 stays 0): the scratch sample silent in exactly
the history entries where the crossfader was closed. Imported by the tests' scripts."""
import array
import sys

BLOCK = 512  # frames of one history entry: the decoder block
# A server cycle that comes late on a busy machine can move what the program plays against what the
# recorder takes by a period, of this many entries (a period of 1024 frames holds two entries).
PERIOD_ENTRIES = 2


def samples(path, gap=""):
    """The raw file's samples, up to the first cycle the server skipped (FRAME from the recorder's
    "first gap at frame FRAME", empty for none): a skipped cycle joins what came before and after it."""
    values = array.array("i")
    with open(path, "rb") as f:
        values.frombytes(f.read())
    return values[:int(gap)] if gap else values


def first_sounding_block(values):
    for i, v in enumerate(values):
        if v != 0:
            return i // BLOCK
    sys.exit("no sound was recorded")


def closed_runs(crossfader):
    k = 0
    while k < len(crossfader):
        if crossfader[k] != 0:
            k += 1
            continue
        end = k
        while end < len(crossfader) and crossfader[end] == 0:
            end += 1
        yield k, end
        k = end


def check_cuts_silent(cuts, crossfader, search_before=64, history=False):
    """Every run of closed entries in `crossfader` (the replayed entries, the first one first) is a run of
    silent blocks in `cuts` as long as it, and open entries sound. The replay's first entry lies at a
    block boundary after the recording began and up to `search_before` blocks before the first sounding
    block (it may begin with closed entries, or in a quiet stretch of the sample). With `history`,
    `crossfader` is a whole history of which the replay played a part: its first entry may lie before the
    recording began, and runs there are not looked at. Each run may lie up to a period from where the
    run before it lay, at most a few times. Of the ways the runs fit, the one in which the most open
    entries sound counts (a fit that puts the cuts into a long silence is no fit).
    Exits with a message when the cuts do not show; returns a line that says what was found."""

    def silent(block):
        return 0 <= block and (block + 1) * BLOCK <= len(cuts) and not any(cuts[block * BLOCK:(block + 1) * BLOCK])

    def check(start):
        offset, moves, checked = start, 0, 0
        for a, b in closed_runs(crossfader):
            if (offset + b) * BLOCK > len(cuts):
                break
            if offset + a < 0:
                continue
            for d in sorted(range(-PERIOD_ENTRIES, PERIOD_ENTRIES + 1), key=abs):
                if all(silent(offset + d + k) for k in range(a, b)):
                    offset, moves, checked = offset + d, moves + (d != 0), checked + 1
                    break
            else:
                return None, (a, b)
        return (moves, checked), None

    def sounding(start):
        return sum(1 for k in range(max(0, -start), min(len(crossfader), len(cuts) // BLOCK - start))
                   if crossfader[k] == 127 and not silent(start + k))

    first = first_sounding_block(cuts)
    earliest = first - search_before if history else max(0, first - search_before)
    fits = [(fit, s) for fit, s in ((check(s)[0], s) for s in range(earliest, first + 1)) if fit]
    if not fits:
        _, failed = check(first)
        print("".join("o" if x else "_" for x in crossfader[:200]))
        print("".join("." if silent(first + k) else "#" for k in range(200)))
        sys.exit(f"the scratch sample sounds in the closed entries {failed[0]} to {failed[1] - 1}")
    good = [(sounding(s), -moves, s) for (moves, checked), s in fits if checked >= 4 and moves <= 3]
    if not good:
        (moves, checked), _ = min(fits)
        sys.exit(f"{checked} closed runs silent with {moves} moves: no cuts replayed")
    heard, moves, start = max(good)
    checked = check(start)[0][1]
    if heard < 10:
        sys.exit(f"{checked} closed runs silent with {-moves} moves, {heard} open entries sound: no cuts replayed")
    return f"{checked} runs of closed entries silent ({-moves} moved by a period), {heard} open entries sound"
