#!/usr/bin/env python3
"""Sanity check of the 21 tube images in a resources folder.

    check.py [RESOURCES_DIR]

Each image: 260 x 340, 8-bit RGBA, not interlaced, under 100 KB. dark and lit:
transparent corners and a solid tube in the middle; lit brighter than dark
around the glow. bloom: no pixel above alpha 200, transparent corners, and its
alpha-weighted centre within 4 px of the tube's glow point.
"""

import os
import sys

import pngio

W, H = 260, 340
TUBES = [  # file prefix, glowX, glowY
    ("tube_300b", 0.498, 0.587),
    ("tube_el34", 0.495, 0.43),
    ("tube_kt88", 0.496, 0.531),
    ("tube_12ax7", 0.5, 0.577),
    ("tube_2a3", 0.507, 0.467),
    ("tube_6l6gc", 0.496, 0.546),
    ("tube_6sn7", 0.505, 0.43),
]


def alpha_at(rows, x, y):
    return rows[y][4 * x + 3]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources")
    faults = []
    for prefix, gx, gy in TUBES:
        imgs = {}
        for kind in ("dark", "lit", "bloom"):
            path = os.path.join(folder, f"{prefix}_{kind}.png")
            name = os.path.basename(path)
            if not os.path.exists(path):
                faults.append(f"{name}: missing")
                continue
            size = os.path.getsize(path)
            w, h, depth, ctype, interlace = pngio.header(path)
            if (w, h, depth, ctype, interlace) != (W, H, 8, 6, 0):
                faults.append(f"{name}: {w}x{h}, depth {depth}, colour type {ctype}, interlace {interlace}")
                continue
            if size >= 100_000:
                faults.append(f"{name}: {size} bytes")
            _, _, _, rows = pngio.read(path)
            imgs[kind] = rows
            corners = [(x, y) for x in (0, 1, W - 2, W - 1) for y in (0, 1, H - 2, H - 1)]
            if any(alpha_at(rows, x, y) > 0 for x, y in corners):
                faults.append(f"{name}: corners not transparent")
            alphas = [row[3::4] for row in rows]
            top = max(max(a) for a in alphas)
            if kind == "bloom":
                if top > 200 / 255:
                    faults.append(f"{name}: max alpha {round(top * 255)} (must stay soft)")
                sa = sum(sum(a) for a in alphas)
                if sa == 0:
                    faults.append(f"{name}: empty")
                    continue
                cx = sum(a * (x + 0.5) for row in alphas for x, a in enumerate(row)) / sa
                cy = sum(a * (y + 0.5) for y, row in enumerate(alphas) for a in row) / sa
                d = ((cx - gx * W) ** 2 + (cy - gy * H) ** 2) ** 0.5
                if d > 4:
                    faults.append(f"{name}: glow centre ({cx:.1f}, {cy:.1f}) is {d:.1f} px from ({gx * W:.1f}, {gy * H:.1f})")
                print(f"{name:24s} {size:6d} B  max alpha {round(top * 255):3d}  centre ({cx:6.1f}, {cy:6.1f}) off {d:.1f} px")
            else:
                solid = sum(1 for a in alphas for v in a if v > 0.8) / (W * H)
                if solid < 0.08:
                    faults.append(f"{name}: only {solid:.0%} of the frame is solid tube")
                print(f"{name:24s} {size:6d} B  solid {solid:5.1%}")
        if "dark" in imgs and "lit" in imgs:
            def energy(rows):   # red light over the whole frame
                return sum(r * a for row in rows for r, a in zip(row[0::4], row[3::4]))
            if energy(imgs["lit"]) <= energy(imgs["dark"]) * 1.03:
                faults.append(f"{prefix}: lit is not brighter than dark")
            if [row[3::4] for row in imgs["dark"]] != [row[3::4] for row in imgs["lit"]] and \
                    sum(1 for rd, rl in zip(imgs["dark"], imgs["lit"]) for a, b in zip(rd[3::4], rl[3::4]) if b + 1e-9 < a):
                faults.append(f"{prefix}: lit is missing parts of the dark tube")
    if faults:
        print("FAULTS:")
        for f in faults:
            print("  " + f)
        sys.exit(1)
    print("all 21 images OK")


if __name__ == "__main__":
    main()
