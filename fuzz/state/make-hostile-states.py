#!/usr/bin/env python3
"""Writes saved-state blocks that once crashed, hung or exhausted a host into a
folder, for the state fuzzer to replay on every run (they are too large to
keep as files). Usage: make-hostile-states.py FOLDER"""

import os
import struct
import sys

DECLARATION = '<?xml version="1.0" encoding="UTF-8"?>\n'


def block(text):
    """A state block as JUCE writes one: magic, little-endian length, text, NUL."""
    data = text.encode() + b"\0"
    return b"VC2!" + struct.pack("<I", len(data)) + data


def states():
    yield "nested-30000-deep", block(DECLARATION + "<a>" * 30000 + "</a>" * 30000)
    yield "root-with-20000-nested-children", block(DECLARATION + "<VelloranState>" + "<c>" * 20000 + "</c>" * 20000 + "</VelloranState>")
    yield "root-with-80000-attributes", block(DECLARATION + "<VelloranState " + " ".join("a%d=\"1\"" % i for i in range(80000)) + "/>")
    entities = "".join('<!ENTITY e%d "%s">\n' % (i + 1, "&e%d;" % i * 10) for i in range(8))
    yield "entities-of-entities", block(DECLARATION + '<!DOCTYPE VelloranState [\n<!ENTITY e0 "x">\n' + entities + "]>\n<VelloranState>&e8;</VelloranState>")
    # Found by the fuzzer: a length beyond the text, and an XML declaration inside an element.
    yield "found-declaration-inside-an-element", bytes.fromhex(
        "564332213e0201063c3f786d6c207638223f3e203c56656c6c6f72616e53742073656c65637465645072657365743d22"
        "30223e3c504152414d303030303034373678222076616c75653d22312f3e3c50413d223022302e302623783130460036"
        "222f3e3c76616c75653d22312e30222f3c3f786d6c2076657273696f6e3d696e673d225554462d38223f3e2061766c75"
        "653d22302e303630222076616c75653d22302e33"
    )

    # Found by the fuzzer: a character reference cut by a NUL inside an attribute; JUCE's parser reads past the text.
    yield "found-reference-cut-by-a-nul", bytes.fromhex(
        "564332213e0200003c3f786d6c2076657273696f6e3d22322e302220656e636e673d225554462d38223f3e203c56656c"
        "6c6f72616e53746174652073653a65637465645072657365743d2230223e3c504152414d206975653d22312e30222f3e"
        "3c4152414d2069643d226d6978222076616c75653d30222e30222f504152414d2069643d22616e7469496d4761696e22"
        "2076616c75653d22312e30222f3e3c504152414d2069643d22647269766522203d616c75653d22352e33383030303030"
        "32353032342623783100fffffffffffffffffffffffff7f7f7f7f7f7f7f7f7f7ffff72616e5374617465ffffffffffff"
        "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
        "ffffffffffffffffffffffffffffffffffffff3e00"
    )

def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, content in states():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)


if __name__ == "__main__":
    main()
