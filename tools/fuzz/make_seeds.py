#!/usr/bin/env python3
"""Seed corpora for the fuzz targets from the shipped data.

    tools/fuzz/make_seeds.py build/default

writes tools/fuzz/corpus/<target>/seed_* from the compiled show (data/show.rzc,
the song tables of data/song.rzs) and a small launcher payload.
"""
import lzma
import pathlib
import struct
import sys
import zlib

here = pathlib.Path(__file__).resolve().parent
source = here.parent.parent
build = pathlib.Path(sys.argv[1]).resolve()


def put(target, name, data):
    folder = here / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


put("content_source", "seed_show.rzc", (source / "data/show.rzc").read_bytes())
put("content_blob", "seed_show.rzb", (build / "data/show.rzb").read_bytes())

song = build / "data/song"
tables = [(song / f"{n}.bin").read_bytes() for n in
          ("note_patterns", "pattern_order", "unit_streams", "parameters", "delay_lengths")]
put("song_tables", "seed_song",
    struct.pack("<4H", *(len(t) for t in tables[:4])) + b"".join(tables))

# The launcher's layout: check word, then an LZMA-alone stream whose header holds
# the real size (Python writes "unknown" and an end marker, which the reader takes).
player = (source / "data/logo.txt").read_bytes()
stream = bytearray(lzma.compress(player, format=lzma.FORMAT_ALONE))
stream[5:13] = struct.pack("<Q", len(player))
put("payload", "seed_logo", struct.pack("<I", zlib.crc32(player)) + bytes(stream))
