#!/usr/bin/env python3
"""Bishop's and Janbu's simplified methods for the two-dimensional example
slope, worked independently of the program: vertical slices of a circular surface under the
ground line, summed by the midpoint rule.

The example (examples/slope-2d.VEK): ground Z = 20 for Y <= 30, a 2:1 face up to
Z = 60 at Y = 110, Z = 60 beyond; unit weight 120, c' 600, phi' 20 degrees, no
pore pressure; the circle of radius 80 centred at Y = 50, Z = 90 (the slope
faces -Y, so the mass slides towards -Y).

    F = sum[(c b + W tan phi) / m_alpha] / sum[W sin alpha],
    m_alpha = cos alpha + sin alpha tan phi / F,

with alpha the base inclination, positive where the base rises towards +Y;
Janbu's simplified (without a correction factor):

    F = sum[(c b + W tan phi) / (cos alpha m_alpha)] / sum[W tan alpha].

Prints F by each for slices of width 0.5 centred on the program's column positions
(Y = 0, 0.5, ..., 170), for 20,000 slices, and both with the program's degree
conversion (pi taken as 3.14) and with the exact one.
"""
import math

YC, ZC, R = 50.0, 90.0, 80.0
GAMMA, C = 120.0, 600.0


def ground(y):
    if y <= 30:
        return 20.0
    if y >= 110:
        return 60.0
    return 20.0 + (y - 30.0) / 2.0


def slices_of(ys, b):
    slices = []
    for y in ys:
        dy = y - YC
        if abs(dy) >= R:
            continue
        h = math.sqrt(R * R - dy * dy)
        zs = ZC - h
        height = ground(y) - zs
        if height <= 0:
            continue
        alpha = math.atan2(dy, h)
        slices.append((GAMMA * height * b, alpha))
    return slices


def solve(term, resisting_over, ys, b, phi_deg, pi):
    """Iterates F = sum[(c b + W tan phi) / (term(alpha) m_alpha)] / sum[W resisting_over(alpha)]."""
    t = math.tan(phi_deg * pi / 180.0)
    slices = slices_of(ys, b)
    f = 1.0
    for _ in range(200):
        num = sum((C * b + w * t) / (term(a) * (math.cos(a) + math.sin(a) * t / f)) for w, a in slices)
        den = sum(w * resisting_over(a) for w, a in slices)
        f = num / den
    return f


def bishop(ys, b, phi_deg, pi):
    return solve(lambda a: 1.0, math.sin, ys, b, phi_deg, pi)


def janbu(ys, b, phi_deg, pi):
    return solve(math.cos, math.tan, ys, b, phi_deg, pi)


if __name__ == "__main__":
    columns = [0.5 * j for j in range(341)]
    n = 20000
    fine = [(k + 0.5) * 170.0 / n for k in range(n)]
    for label, pi in (("pi as 3.14", 3.14), ("exact pi", math.pi)):
        for name, method in (("Bishop", bishop), ("Janbu", janbu)):
            print(f"{name}, {label}: columns 0.5 apart F = {method(columns, 0.5, 20.0, pi):.5f}, "
                  f"{n} slices F = {method(fine, 170.0 / n, 20.0, pi):.5f}")
