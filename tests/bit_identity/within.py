#!/usr/bin/env python3
"""Compares two printouts line by line within a relative tolerance.

    within.py BEFORE AFTER [TOLERANCE]

Every line must have the same words (where the two have different numbers of
lines, the solution messages are set aside and those in one printout only
counted); a number may differ from its counterpart
by at most TOLERANCE (default 1e-5) of the larger magnitude of the two. In a
grid's summary from solve-dump --values (name, count, sum, sum of magnitudes,
largest magnitude) the sum is measured against the sum of magnitudes, as its
terms may cancel. Prints the largest relative difference met and every line
beyond the tolerance; exits 1 when there is one.
"""
import sys


def number(word):
    try:
        return float(word.rstrip(',;:'))
    except ValueError:
        return None


def main():
    before, after = open(sys.argv[1]).read().splitlines(), open(sys.argv[2]).read().splitlines()
    tol = float(sys.argv[3]) if len(sys.argv) > 3 else 1e-5
    bad = 0
    worst = (0.0, '')
    if len(before) != len(after):
        # Solutions that warn of other columns (an ill-conditioned case) print
        # other messages: those are set aside and counted, the rest compared.
        print(f'{len(before)} lines before, {len(after)} after: the message lines set aside')
        kept_b = [l for l in before if l.split()[:1] != ['message']]
        kept_a = [l for l in after if l.split()[:1] != ['message']]
        if len(kept_b) != len(kept_a):
            print(f'DIFFERENT: {len(kept_b)} lines before, {len(kept_a)} after besides the messages')
            return 1
        from collections import Counter
        moved = Counter(l for l in before if l.split()[:1] == ['message'])
        moved.subtract(Counter(l for l in after if l.split()[:1] == ['message']))
        changed = sum(abs(v) for v in moved.values())
        print(f'message lines in one printout only: {changed}')
        bad += 1 if changed else 0
        before, after = kept_b, kept_a
    for n, (b, a) in enumerate(zip(before, after), 1):
        wb, wa = b.split(), a.split()
        if len(wb) != len(wa):
            print(f'line {n}: {b!r} / {a!r}')
            bad += 1
            continue
        summary = len(wb) == 5 and all(number(w) is not None for w in wb[1:]) and number(wb[0]) is None
        for k, (x, y) in enumerate(zip(wb, wa)):
            if x == y:
                continue
            fx, fy = number(x), number(y)
            if fx is None or fy is None:
                print(f'line {n}: {b!r} / {a!r}')
                bad += 1
                break
            scale = max(abs(fx), abs(fy))
            if summary and k == 2:
                scale = max(scale, abs(number(wb[3])), abs(number(wa[3])))
            rel = abs(fx - fy) / scale if scale > 0 else 0.0
            if rel > worst[0]:
                worst = (rel, f'line {n}: {b.strip()} / {a.strip()}')
            if rel > tol:
                print(f'line {n} ({rel:.3g}): {b.strip()} / {a.strip()}')
                bad += 1
                break
    print(f'{len(before)} lines, largest relative difference {worst[0]:.3g}' + (f' ({worst[1]})' if worst[1] else ''))
    if bad:
        print(f'BEYOND {tol:g}: {bad} lines')
        return 1
    print(f'WITHIN {tol:g}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
