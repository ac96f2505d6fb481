#!/usr/bin/env python3
"""Writes the audio file fuzzer's corpus into a folder: small WAV, AIFF and FLAC
files of each sample format the renderer reads (the seeds), the hostile files
that once crashed, hung or exhausted it, and what the fuzzer found (kept so
that every run replays them). Usage: make-corpus.py FOLDER"""

import math
import os
import struct
import subprocess
import sys


def chunk(name, body, claimed=None, big_endian=False):
    size = struct.pack(">I" if big_endian else "<I", len(body) if claimed is None else claimed)
    return name + size + body + (b"\0" if len(body) % 2 else b"")


def tone(frames, channels, bits, is_float=False, big_endian=False):
    order = ">" if big_endian else "<"
    out = bytearray()
    for i in range(frames):
        for c in range(channels):
            x = 0.5 * math.sin(2 * math.pi * (440 + 110 * c) * i / 48000)
            if is_float:
                out += struct.pack(order + "f", x)
            elif bits == 8:
                out += struct.pack("B", int(128 + 127 * x))
            else:
                value = int(x * (2 ** (bits - 1) - 1))
                out += value.to_bytes(bits // 8, "big" if big_endian else "little", signed=True)
    return bytes(out)


def wav_fmt(channels=2, rate=48000, bits=16, tag=1, extensible_tag=None):
    block = channels * bits // 8
    body = struct.pack("<HHIIHH", tag if extensible_tag is None else 0xFFFE, channels & 0xFFFF,
                       rate & 0xFFFFFFFF, (rate * block) & 0xFFFFFFFF, block & 0xFFFF, bits & 0xFFFF)
    if extensible_tag is not None:
        guid = struct.pack("<H", extensible_tag) + bytes.fromhex("000000001000800000aa00389b71")
        body += struct.pack("<HHI", 22, bits, 3 if channels == 2 else 4) + guid
    return chunk(b"fmt ", body)


def riff(*chunks, claimed=None):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body) if claimed is None else claimed) + body


def rf64(*chunks, data_size):
    rest = b"".join(chunks)
    riff_size = 4 + 8 + 28 + len(rest)
    body = b"WAVE" + chunk(b"ds64", struct.pack("<QQQI", riff_size, data_size, 0, 0)) + rest
    return b"RF64" + struct.pack("<I", 0xFFFFFFFF) + body


def extended(rate):
    exponent, mantissa = 16383 + 63, int(rate)
    while mantissa and mantissa < (1 << 63):
        mantissa <<= 1
        exponent -= 1
    return struct.pack(">HQ", exponent if mantissa else 0, mantissa)


def aiff(channels=2, rate=48000, bits=16, frames=32, compression=None, extra=b"", audio=None):
    comm = struct.pack(">HIH", channels & 0xFFFF, frames, bits) + extended(rate)
    if compression is not None:
        comm += compression + b"\x00"  # an empty Pascal string names it
    if audio is None:
        audio = tone(frames, channels, bits, compression == b"fl32", compression != b"sowt")
    body = (b"AIFC" if compression else b"AIFF") + chunk(b"COMM", comm, big_endian=True) + extra
    body += chunk(b"SSND", struct.pack(">II", 0, 0) + audio, big_endian=True)
    return b"FORM" + struct.pack(">I", len(body)) + body


def flac_stream_info(rate=44100, channels=2, bits=16, total=268435456):
    packed = (rate << 44) | ((channels - 1) << 41) | ((bits - 1) << 36) | total
    info = struct.pack(">HH", 4096, 4096) + b"\0" * 6 + packed.to_bytes(8, "big") + b"\0" * 16
    return b"fLaC" + bytes([0x80, 0, 0, 34]) + info


def seeds():
    frames = 32
    yield "wav-16-stereo.wav", riff(wav_fmt(), chunk(b"data", tone(frames, 2, 16)))
    yield "wav-8-mono.wav", riff(wav_fmt(1, 22050, 8), chunk(b"data", tone(frames, 1, 8)))
    yield "wav-24-stereo.wav", riff(wav_fmt(2, 96000, 24), chunk(b"data", tone(frames, 2, 24)))
    yield "wav-32-mono.wav", riff(wav_fmt(1, 44100, 32), chunk(b"data", tone(frames, 1, 32)))
    yield "wav-float.wav", riff(wav_fmt(2, 48000, 32, tag=3), chunk(b"fact", struct.pack("<I", frames)),
                                chunk(b"data", tone(frames, 2, 32, True)))
    yield "wav-extensible-24.wav", riff(wav_fmt(2, 48000, 24, extensible_tag=1), chunk(b"data", tone(frames, 2, 24)))
    yield "wav-extensible-float.wav", riff(wav_fmt(1, 48000, 32, extensible_tag=3), chunk(b"data", tone(frames, 1, 32, True)))
    yield "wav-rf64.wav", rf64(wav_fmt(), chunk(b"data", tone(frames, 2, 16), claimed=0xFFFFFFFF), data_size=frames * 4)
    metadata = (chunk(b"LIST", b"INFO" + chunk(b"INAM", b"tone\0")) +
                chunk(b"smpl", struct.pack("<9I", 0, 0, 20833, 60, 0, 0, 0, 1, 0) + struct.pack("<6I", 0, 0, 0, 31, 0, 0)) +
                chunk(b"cue ", struct.pack("<I", 1) + struct.pack("<II4sIII", 1, 0, b"data", 0, 0, 0)) +
                chunk(b"LIST", b"adtl" + chunk(b"labl", struct.pack("<I", 1) + b"start\0")) +
                chunk(b"inst", struct.pack("<7b", 60, 0, 0, 0, 127, 0, 127)) +
                chunk(b"bext", b"\0" * 602))
    yield "wav-metadata.wav", riff(wav_fmt(), chunk(b"data", tone(frames, 2, 16)), metadata)
    yield "wav-cut.wav", riff(wav_fmt(), chunk(b"data", tone(frames, 2, 16), claimed=frames * 40))
    yield "aiff-16-stereo.aiff", aiff()
    yield "aiff-24-mono.aiff", aiff(1, 44100, 24)
    yield "aiff-8-mono.aiff", aiff(1, 8000, 8)
    yield "aifc-sowt.aiff", aiff(2, 48000, 16, compression=b"sowt")
    yield "aifc-float.aiff", aiff(1, 48000, 32, compression=b"fl32")
    yield "aiff-metadata.aiff", aiff(extra=chunk(b"INST", struct.pack(">bbbbbbh", 60, 0, 0, 127, 0, 127, 0) + b"\0" * 12, big_endian=True) +
                                     chunk(b"MARK", struct.pack(">HHI", 1, 1, 0) + b"\x05start", big_endian=True))


# The hostile files: each crashed, hung or exhausted the renderer once.
def cases():
    fmt = wav_fmt()
    data = chunk(b"data", b"\0" * 16)
    yield "adtl-list-past-the-end.wav", riff(fmt, chunk(b"LIST", b"adtl", claimed=256))
    for name in (b"smpl", b"cue ", b"inst", b"bext"):
        yield "huge-%s.wav" % name.decode().strip(), riff(fmt, chunk(name, b"\0" * 8, claimed=0x80000000), data)
    yield "huge-inst.aiff", aiff(extra=chunk(b"INST", b"\0" * 20, claimed=0x80000000, big_endian=True))
    yield "data-claims-256-mb.wav", riff(fmt, chunk(b"data", b"\0" * 8, claimed=256 << 20))
    yield "stream-info-claims-268-m-samples.flac", flac_stream_info()
    yield "rate-1-hz.wav", riff(wav_fmt(rate=1), data)
    yield "rate-2-1-ghz.wav", riff(wav_fmt(rate=2100000000), data)
    yield "rate-1-hz.aiff", aiff(rate=1)
    for bits in (4, 9, 65):
        yield "bits-%d.wav" % bits, riff(wav_fmt(bits=bits), data)
        yield "bits-%d.aiff" % bits, aiff(bits=bits, audio=b"\0" * 64)
    yield "two-fmt-chunks.wav", riff(fmt, wav_fmt(1, 8000, 8), data)
    yield "65535-channels.wav", riff(wav_fmt(channels=65535), data)


# What the fuzzer found, as it found it.
def finds():
    # an RF64 data size past 2^63: JUCE reads it as a negative length
    yield "found-rf64-negative-data-size.wav", bytes.fromhex(
        "52463634ffffffff57415645647336341c000000c80000000000000080000000000061ffffffff00000000af039a0400"
        "666d7420100000000100020080bb000000ee02000400100064617461ffffffff00000000af039a045b072e09000bb70d"
        "9d0e2d122d128b16ad15cb1a1b19e71e741cdb22b51fa026db22322ae3258c2dcb28aa30902b8733302e1f36aa307038"
        "f932773a1e352f3c1537983dde38af3e773a733fdd3be33f113dfe3f113ec43fdd3e353f733f533ed33f1e3dfd3f983b"
        "f13fc339ae3fa137353f3635873e8432"
    )
    # an AIFF frame count past 2^31: JUCE reads it as a negative length
    yield "found-aiff-frames-past-2-31.aiff", bytes.fromhex(
        "464f524d0000008e41494646434f4d4d000000120001cd0000200018400eac4400000000000053534e44000000680000"
        "0000000000000000f1a03fae6687e9"
    )
    # the same, ending in a cut cate chunk
    yield "found-aiff-frames-past-2-31-cate.aiff", bytes.fromhex(
        "464f524d0000008e41494646434f4d4d000000120001800000200018400eacdd06200060600000440000000000006361"
        "74650000"
    )
    # frames of wider samples than the stream info: JUCE shifts them past 32 bits
    yield "found-flac-frame-wider-than-stream-info.flac", bytes.fromhex(
        "664c614300000022100010000000350000350bb8022e00000020efe1afc0ab4c02923d86686f1e0b8eb0030000120000"
        "0000000000000000000000000000002084000044200000007265666572656e6365206c6962464c414320312e342e3220"
        "32303232313032320100000018000000436f6d6d656e743d50726f63657373656420627920536f58fff86aa8001f3218"
        "0000042408440c5b00532aa9688625a62ad16c118b00003fe2bfe2d00b0d1898991113711daf4f1e7eab40be2f"
    )

    # cate chunks whose tags end within three bytes of the chunk: JUCE's AIFF reader reads past them
    yield "found-aiff-cate-tag-at-the-end.aiff", bytes.fromhex(
        "464f524d0000008e41494646434f4d4d000000120001000000200018400eacdd06208360600000440000000000006361"
        "74650000000063617465000000680000464f524d0000008e41494646434f4d4d00000012c30001000000200018400eac"
        "dd0620836060000044000000000000630000330000000000000061524946466161746500000000636174650000006800"
        "00000031000052494646b6030000574646434f4d4d000000120001000000200018400eacdd0620836060000044000000"
        "000000636174650000000063617465000000680000464f524d0000008e41494646434f4d4d00000012c3000100000020"
        "0018400eacdd062083606000004400000000000063000033000000000000006152494646616174650000000063617465"
        "00000068000000b603000057415645666d74204156"
    )
    # a rate a hair below 8000 Hz that rounds up to 8000 as a double: JUCE takes 7999
    yield "found-aiff-rate-just-below-8-khz.aiff", bytes.fromhex(
        "464f524d0000004e41494646434f4d4d000000120001000040200008400bf9fffffffffffffa53534e44464f524d0000"
        "000000000000004f4d4d00000012000100000020001840ed53bbff31313131313131313131313131313131318e414966"
        "4c61434646434f4d4d00000012000100000020001840ed533131bfbebe"
    )

def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, content in list(seeds()) + list(cases()) + list(finds()):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)

    # FLAC seeds come from sox, which reads the WAV seeds.
    for source, options in (("wav-16-stereo.wav", []), ("wav-24-stereo.wav", []), ("wav-8-mono.wav", ["-r", "8000"])):
        target = os.path.join(folder, "flac-" + source[4:-4] + ".flac")
        subprocess.run(["sox", os.path.join(folder, source)] + options + [target], check=True)


if __name__ == "__main__":
    main()
