#!/usr/bin/env python3
"""Turns the downsampled renders of one tube into its three layers, in both sizes.

    compose.py NAME GLOWX GLOWY WORKDIR OUTDIR

WORKDIR holds NAME_dark_black.png, NAME_dark_white.png and NAME_lit_black.png
(the unlit tube over black, the unlit matte pass over white, and the lit tube over black, all
260 x 340), and the same three at 520 x 680 with the suffix _2x. Writes OUTDIR/NAME_dark.png,
NAME_lit.png and NAME_bloom.png, and the 520 x 680 layers NAME_dark_2x.png, NAME_lit_2x.png
and NAME_bloom_2x.png.

Alpha comes from the white pass, rendered without any light so that it
shows only how much of the background comes through; colours are un-premultiplied so that
the layer over black gives back the render over black. The bloom is the light
the heater adds (lit minus dark), blurred wide and coloured warm. All three
layers are then shifted by the same whole number of pixels so that the bloom's
alpha-weighted centre lands on (GLOWX, GLOWY) of the frame.

The 2x layers are the same picture with every pixel measure doubled (blur
widths, shift), so that halved they give back the 1x layers: their shift is
twice the one found for the 1x layers, never rounded on its own.
"""

import os
import sys

import pngio

BLOOM_MAX_ALPHA = 184.0
W, H = 260, 340  # the 1x layer size
SCALES = ((1, ""), (2, "_2x"))  # layer scale and file-name suffix


def box_blur(img, w, h, r):
    """One box blur of radius r over a flat list (rows of w), edges clamped."""
    out = [0.0] * (w * h)
    n = 2 * r + 1
    tmp = [0.0] * (w * h)
    for yy in range(h):
        base = yy * w
        row = img[base:base + w]
        s = row[0] * (r + 1) + sum(row[min(i, w - 1)] for i in range(1, r + 1))
        for xx in range(w):
            tmp[base + xx] = s / n
            s += row[min(xx + r + 1, w - 1)] - row[max(xx - r, 0)]
    for xx in range(w):
        col = tmp[xx::w]
        s = col[0] * (r + 1) + sum(col[min(i, h - 1)] for i in range(1, r + 1))
        for yy in range(h):
            out[yy * w + xx] = s / n
            s += col[min(yy + r + 1, h - 1)] - col[max(yy - r, 0)]
    return out


def gauss(img, w, h, sigma):
    # three box passes approximate a Gaussian of this sigma
    r = max(1, int(round((((12 * sigma * sigma / 3) + 1) ** 0.5 - 1) / 2)))
    for _ in range(3):
        img = box_blur(img, w, h, r)
    return img


def load(path, w, h):
    pw, ph, nch, rows = pngio.read(path)
    if (pw, ph) != (w, h) or nch < 3:
        raise SystemExit(f"{path}: expected {w}x{h} RGB, got {pw}x{ph}x{nch}")
    return [[(row[i * nch], row[i * nch + 1], row[i * nch + 2]) for i in range(w)] for row in rows]


def lin(v):
    """sRGB-encoded value to linear light (the white pass measures transmission)."""
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def matte(black, white, w, h):
    alpha = [[0.0] * w for _ in range(h)]
    for yy in range(h):
        for xx in range(w):
            b = black[yy][xx]
            wt = white[yy][xx]
            d = (lin(wt[0]) + lin(wt[1]) + lin(wt[2])) / 3.0
            a = min(1.0, max(0.0, 1.0 - d, max(b)))
            alpha[yy][xx] = a if a >= 1.5 / 255 else 0.0
    return alpha


def layer(black, alpha, w, h):
    """RGBA rows (0..255) whose composite over black equals `black`."""
    rows = []
    for yy in range(h):
        row = []
        for xx in range(w):
            b = black[yy][xx]
            a = max(alpha[yy][xx], max(b))
            if a < 1.5 / 255:
                row += (0, 0, 0, 0)
                continue
            row += [min(255, int(round(255 * c / a))) for c in b] + [int(round(255 * a))]
        rows.append(row)
    return rows


def bloom(dark, lit, w, h, scale):
    lum = lambda c: 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]
    emit = [max(0.0, lum(lit[yy][xx]) - lum(dark[yy][xx])) for yy in range(h) for xx in range(w)]
    near = gauss(emit, w, h, 12.0 * scale)
    far = gauss(emit, w, h, 26.0 * scale)
    mix = [0.5 * a + 0.5 * b for a, b in zip(near, far)]
    peak = max(mix) or 1.0
    rows = []
    for yy in range(h):
        row = []
        for xx in range(w):
            t = max(0.0, mix[yy * w + xx] / peak)
            a = BLOOM_MAX_ALPHA * t ** 0.85 - 1.0
            if a < 1.0:
                row += (0, 0, 0, 0)
                continue
            hot = t ** 1.6
            col = (255, 128 + 80 * hot, 44 + 100 * hot)
            row += [int(round(c)) for c in col] + [int(round(a))]
        rows.append(row)
    return rows


def centroid(rows, w, h):
    sx = sy = sa = 0.0
    for yy, row in enumerate(rows):
        for xx in range(w):
            a = row[4 * xx + 3]
            if a:
                sx += a * (xx + 0.5)
                sy += a * (yy + 0.5)
                sa += a
    return sx / sa, sy / sa


def shift_rows(rows, w, h, dx, dy):
    out = [[0] * (4 * w) for _ in range(h)]
    for yy in range(h):
        sy = yy - dy
        if not 0 <= sy < h:
            continue
        src = rows[sy]
        dst = out[yy]
        for xx in range(w):
            sx = xx - dx
            if 0 <= sx < w:
                dst[4 * xx:4 * xx + 4] = src[4 * sx:4 * sx + 4]
    return out


def compose(name, work, scale, suffix):
    """The dark, lit and bloom layers of one size, not yet shifted."""
    w, h = W * scale, H * scale
    dark_b = load(os.path.join(work, f"{name}_dark_black{suffix}.png"), w, h)
    dark_w = load(os.path.join(work, f"{name}_dark_white{suffix}.png"), w, h)
    lit_b = load(os.path.join(work, f"{name}_lit_black{suffix}.png"), w, h)
    alpha = matte(dark_b, dark_w, w, h)
    return {
        "dark": layer(dark_b, alpha, w, h),
        "lit": layer(lit_b, alpha, w, h),
        "bloom": bloom(dark_b, lit_b, w, h, scale),
    }


def main():
    name, gx, gy, work, outdir = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4], sys.argv[5]
    shift = None  # in 1x pixels, found on the 1x bloom
    for scale, suffix in SCALES:
        w, h = W * scale, H * scale
        layers = compose(name, work, scale, suffix)
        cx, cy = centroid(layers["bloom"], w, h)
        if shift is None:
            shift = int(round(gx * w - cx)), int(round(gy * h - cy))
        dx, dy = scale * shift[0], scale * shift[1]
        print(f"{name}{suffix}: glow centre ({cx:.1f}, {cy:.1f}), target ({gx * w:.1f}, {gy * h:.1f}), shift ({dx}, {dy})")
        for kind, rows in layers.items():
            if dx or dy:
                rows = shift_rows(rows, w, h, dx, dy)
            pngio.write_rgba(os.path.join(outdir, f"{name}_{kind}{suffix}.png"), w, h, rows)


if __name__ == "__main__":
    main()
