"""Minimal PNG reading and writing with the standard library only.

Reads non-interlaced 8- or 16-bit grey, grey+alpha, RGB and RGBA images into
float rows (0..1 per channel); writes 8-bit RGBA, not interlaced.
"""

import struct
import zlib

_SIG = b"\x89PNG\r\n\x1a\n"
_CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}


def read_chunks(path):
    data = open(path, "rb").read()
    if data[:8] != _SIG:
        raise ValueError(f"{path}: not a PNG file")
    pos, chunks = 8, []
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        chunks.append((kind, data[pos + 8:pos + 8 + length]))
        pos += 12 + length
    return chunks


def header(path):
    """(width, height, bit depth, colour type, interlace) from IHDR."""
    for kind, body in read_chunks(path):
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            return w, h, depth, ctype, interlace
    raise ValueError(f"{path}: no IHDR")


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read(path):
    """Returns (width, height, channels, pixels) with pixels a list of rows,
    each row a flat list of floats in 0..1."""
    chunks = read_chunks(path)
    w, h, depth, ctype, interlace = header(path)
    if interlace or depth not in (8, 16) or ctype not in _CHANNELS:
        raise ValueError(f"{path}: unsupported PNG layout")
    nch = _CHANNELS[ctype]
    bpp = nch * depth // 8
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride = w * bpp
    prev = bytearray(stride)
    rows, pos = [], 0
    scale = 1.0 / (255.0 if depth == 8 else 65535.0)
    for _ in range(h):
        ftype = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if ftype == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif ftype == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif ftype == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif ftype == 4:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                upleft = prev[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + _paeth(left, prev[i], upleft)) & 255
        prev = line
        if depth == 8:
            rows.append([v * scale for v in line])
        else:
            vals = struct.unpack(f">{w * nch}H", bytes(line))
            rows.append([v * scale for v in vals])
    return w, h, nch, rows


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def write_rgba(path, w, h, rows):
    """rows: list of h flat lists of 4*w ints 0..255. Each row gets the PNG
    filter that compresses best (smallest sum of absolute values)."""
    bpp, stride = 4, 4 * w
    prev = bytes(stride)
    out = bytearray()
    for row in rows:
        cur = bytes(row)
        cands = [bytes([0]) + cur]
        sub = bytearray(stride)
        up = bytearray(stride)
        avg = bytearray(stride)
        pae = bytearray(stride)
        for i in range(stride):
            left = cur[i - bpp] if i >= bpp else 0
            upleft = prev[i - bpp] if i >= bpp else 0
            sub[i] = (cur[i] - left) & 255
            up[i] = (cur[i] - prev[i]) & 255
            avg[i] = (cur[i] - ((left + prev[i]) >> 1)) & 255
            pae[i] = (cur[i] - _paeth(left, prev[i], upleft)) & 255
        for f, data in ((1, sub), (2, up), (3, avg), (4, pae)):
            cands.append(bytes([f]) + bytes(data))
        best = min(cands, key=lambda c: sum(v if v < 128 else 256 - v for v in c[1:]))
        out += best
        prev = cur
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(_SIG + _chunk(b"IHDR", ihdr) + _chunk(b"IDAT", zlib.compress(bytes(out), 9)) + _chunk(b"IEND", b""))
