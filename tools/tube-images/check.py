#!/usr/bin/env python3
"""Sanity check of the tube images in a resources folder: the 21 layers at
260 x 340 and the 21 of the 2x set (suffix _2x) at 520 x 680.

    check.py [RESOURCES_DIR]

Each image: 8-bit RGBA, not interlaced, under 100 KB (2x: under 350 KB).
dark and lit: transparent corners and a solid tube in the middle; lit brighter
than dark around the glow. bloom: no pixel above alpha 200, transparent
corners, and its alpha-weighted centre within 4 px (2x: 8 px) of the tube's
glow point. Each 2x layer, halved by averaging 2 x 2 blocks, must match its
1x layer (same framing and colours, only sharper; limits in MATCH_LIMITS).
"""

import os
import sys

import pngio

W, H = 260, 340
SETS = ((1, "", 100_000), (2, "_2x", 350_000))  # scale, file-name suffix, byte limit
KINDS = ("dark", "lit", "bloom")
TUBES = [  # file prefix, glowX, glowY
    ("tube_300b", 0.498, 0.587),
    ("tube_el34", 0.495, 0.43),
    ("tube_kt88", 0.496, 0.531),
    ("tube_12ax7", 0.5, 0.577),
    ("tube_2a3", 0.507, 0.467),
    ("tube_6l6gc", 0.496, 0.546),
    ("tube_6sn7", 0.505, 0.43),
]
# A halved 2x layer against its 1x layer, premultiplied, in 8-bit steps:
# limits on the mean difference of each channel, on its mean signed
# difference (a colour cast), and on the largest difference of any pixel.
# Wires, printing and the grain of the glowing cathodes are finer at 2x, so
# single pixels of the tube differ a lot (up to about 130 steps), yet little on
# average and with hardly any bias; a frame moved by one pixel lifts the mean
# differences past these limits, and a colour off by a few percent the signed
# ones. The bloom is smooth and differs little anywhere.
MATCH_LIMITS = {  # mean, signed mean, largest
    "dark": (1.5, 0.5, 160),
    "lit": (1.5, 0.5, 160),
    "bloom": (0.7, 0.6, 16),
}


def alphas(rows):
    return [row[3::4] for row in rows]


def check_bloom(name, rows, w, h, glow, scale, faults):
    """Soft, and centred on the glow point. Returns the text for the report."""
    alpha = alphas(rows)
    top = max(max(a) for a in alpha)
    if top > 200 / 255:
        faults.append(f"{name}: max alpha {round(top * 255)} (must stay soft)")
    sa = sum(sum(a) for a in alpha)
    if sa == 0:
        faults.append(f"{name}: empty")
        return "empty"
    cx = sum(a * (x + 0.5) for row in alpha for x, a in enumerate(row)) / sa
    cy = sum(a * (y + 0.5) for y, row in enumerate(alpha) for a in row) / sa
    gx, gy = glow[0] * w, glow[1] * h
    d = ((cx - gx) ** 2 + (cy - gy) ** 2) ** 0.5
    if d > 4 * scale:
        faults.append(f"{name}: glow centre ({cx:.1f}, {cy:.1f}) is {d:.1f} px from ({gx:.1f}, {gy:.1f})")
    return f"max alpha {round(top * 255):3d}  centre ({cx:6.1f}, {cy:6.1f}) off {d:.1f} px"


def check_tube(name, rows, w, h, faults):
    solid = sum(1 for a in alphas(rows) for v in a if v > 0.8) / (w * h)
    if solid < 0.08:
        faults.append(f"{name}: only {solid:.0%} of the frame is solid tube")
    return f"solid {solid:5.1%}"


def check_layer(path, kind, scale, byte_limit, glow, faults):
    """Checks one image; returns its rows, or None if it cannot be read."""
    name = os.path.basename(path)
    if not os.path.exists(path):
        faults.append(f"{name}: missing")
        return None
    w, h = W * scale, H * scale
    size = os.path.getsize(path)
    layout = pngio.header(path)
    if layout != (w, h, 8, 6, 0):
        faults.append(f"{name}: {layout[0]}x{layout[1]}, depth {layout[2]}, colour type {layout[3]}, interlace {layout[4]}")
        return None
    if size >= byte_limit:
        faults.append(f"{name}: {size} bytes")
    _, _, _, rows = pngio.read(path)
    edge = range(2 * scale)
    corners = [(x, y) for x in list(edge) + [w - 1 - i for i in edge] for y in list(edge) + [h - 1 - i for i in edge]]
    if any(rows[y][4 * x + 3] > 0 for x, y in corners):
        faults.append(f"{name}: corners not transparent")
    if kind == "bloom":
        text = check_bloom(name, rows, w, h, glow, scale, faults)
    else:
        text = check_tube(name, rows, w, h, faults)
    print(f"{name:28s} {size:6d} B  {text}")
    return rows


def check_lit_against_dark(label, dark, lit, faults):
    def energy(rows):  # red light over the whole frame
        return sum(r * a for row in rows for r, a in zip(row[0::4], row[3::4]))
    if energy(lit) <= energy(dark) * 1.03:
        faults.append(f"{label}: lit is not brighter than dark")
    if alphas(dark) != alphas(lit) and \
            sum(1 for rd, rl in zip(dark, lit) for a, b in zip(rd[3::4], rl[3::4]) if b + 1e-9 < a):
        faults.append(f"{label}: lit is missing parts of the dark tube")


def premultiplied(rows):
    """RGBA rows (0..1) as colour times alpha and alpha, in 8-bit steps."""
    out = []
    for row in rows:
        flat = []
        for i in range(0, len(row), 4):
            a = row[i + 3] * 255
            flat += (row[i] * a, row[i + 1] * a, row[i + 2] * a, a)
        out.append(flat)
    return out


def halved(rows):
    """Averages each 2 x 2 block of premultiplied RGBA rows."""
    out = []
    for top, bottom in zip(rows[0::2], rows[1::2]):
        flat = []
        for i in range(0, len(top), 8):
            flat += [(top[i + c] + top[i + 4 + c] + bottom[i + c] + bottom[i + 4 + c]) / 4 for c in range(4)]
        out.append(flat)
    return out


def difference(rows_2x, rows_1x):
    """Per channel R, G, B, A: mean difference and mean signed difference;
    and the largest difference."""
    sums, signed, top = [0.0] * 4, [0.0] * 4, 0.0
    for a_row, b_row in zip(halved(premultiplied(rows_2x)), premultiplied(rows_1x)):
        for i, (a, b) in enumerate(zip(a_row, b_row)):
            d = a - b
            sums[i % 4] += abs(d)
            signed[i % 4] += d
            top = max(top, abs(d))
    return [s / (W * H) for s in sums], [s / (W * H) for s in signed], top


def check_match(name, kind, rows_2x, rows_1x, faults):
    means, signed, top = difference(rows_2x, rows_1x)
    limits = MATCH_LIMITS[kind]
    worst = (max(means), max(abs(s) for s in signed), top)
    print(f"{name:28s} halved vs 1x: mean R G B A {' '.join(f'{m:.2f}' for m in means)}"
          f"  signed {' '.join(f'{s:+.2f}' for s in signed)}  max {top:.1f}")
    if any(w > limit for w, limit in zip(worst, limits)):
        faults.append(f"{name}: halved differs from the 1x layer (mean {worst[0]:.2f}, signed {worst[1]:.2f},"
                      f" max {worst[2]:.1f}; limits {limits[0]}, {limits[1]}, {limits[2]})")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    faults = []
    for prefix, gx, gy in TUBES:
        layers = {}
        for scale, suffix, byte_limit in SETS:
            for kind in KINDS:
                path = os.path.join(folder, f"{prefix}_{kind}{suffix}.png")
                layers[kind, scale] = check_layer(path, kind, scale, byte_limit, (gx, gy), faults)
            if layers["dark", scale] and layers["lit", scale]:
                check_lit_against_dark(prefix + suffix, layers["dark", scale], layers["lit", scale], faults)
        for kind in KINDS:
            if layers[kind, 1] and layers[kind, 2]:
                check_match(f"{prefix}_{kind}_2x.png", kind, layers[kind, 2], layers[kind, 1], faults)
    if faults:
        print("FAULTS:")
        for f in faults:
            print("  " + f)
        sys.exit(1)
    print(f"all {len(TUBES) * len(KINDS) * len(SETS)} images OK")


if __name__ == "__main__":
    main()
