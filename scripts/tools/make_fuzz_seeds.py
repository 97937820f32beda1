#!/usr/bin/env python3
"""Writes the small seed corpora of the WAV, diagnose and cable harnesses
(tests/fuzz/corpus/{wav,diagnose,cable}). Run again after changing it; the
files are committed so CI needs no Python step."""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "fuzz", "corpus")


def put(kind, name, data):
    folder = os.path.join(ROOT, kind)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def wav(channels, rate, bits, data, stated=None, data_word=b"data"):
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * bits // 8, channels * bits // 8, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += data_word + struct.pack("<I", len(data) if stated is None else stated) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wavs():
    ramp16 = b"".join(struct.pack("<h", (i * 997) % 65536 - 32768) for i in range(120))
    ramp8 = bytes((i * 7) % 256 for i in range(200))
    # First byte: volume / 2.
    put("wav", "mono16_44k", b"\x32" + wav(1, 44100, 16, ramp16))
    put("wav", "stereo16_22k", b"\x32" + wav(2, 22050, 16, ramp16))
    put("wav", "mono8_22k_loud", b"\xff" + wav(1, 22050, 8, ramp8))
    put("wav", "stereo8_44k_odd", b"\x19" + wav(2, 44100, 8, ramp8[:75]))
    put("wav", "size_past_end", b"\x32" + wav(1, 44100, 16, ramp16[:40], stated=100000))
    put("wav", "upper_case_data", b"\x32" + wav(1, 44100, 16, ramp16[:60], data_word=b"DATA"))
    put("wav", "rate_refused", b"\x32" + wav(1, 48000, 16, ramp16[:20]))


def record(step):
    r = bytearray(128)
    r[0:4] = b"1" + b"60b"  # firmware: byte 2, then 3 .. 5 (frame numbering)
    r[4] = 0x11
    r[10] = 180 - step
    r[11] = 128
    r[12] = 40 + step
    for i in range(14, 24):
        r[i] = (step * 13 + i) % 256
    for i in range(24, 60):
        r[i] = (i * step) % 256
    return bytes(r)


def diagnose():
    put("diagnose", "one_record", record(1))
    put("diagnose", "three_records", b"".join(record(s) for s in range(3)))
    put("diagnose", "cut_short", b"".join(record(s) for s in range(2)) + record(5)[:70])
    put("diagnose", "ones", b"\xff" * 256)


def chunk(data):
    return struct.pack("<H", len(data)) + data


def reply(echo, body=b""):
    return (bytes([echo]) + body).ljust(128, b"\0")


IDENT = reply(1, b"ZOR-TK-4 V1.60b")
IDENT_OLD = reply(1, b"ZOR-TK-4 V1.30a")


def cable():
    # 0: open, download of a 600-byte file in two blocks.
    download = [IDENT, IDENT, reply(7), b"\x01" + struct.pack(">I", 600), b"\xa5" * 512, b"\x5a" * 88, b""]
    put("cable", "download", b"\x00" + b"".join(chunk(c) for c in download))
    # The same on an old firmware (no start byte).
    old = [IDENT_OLD, IDENT_OLD, reply(7), b"\x01" + struct.pack(">I", 20), b"", b"\x11" * 20]
    put("cable", "download_old", b"\x06" + b"".join(chunk(c) for c in old))
    # 1: search, the second port answers.
    put("cable", "search", b"\x01" + chunk(b"garbage") + chunk(IDENT))
    # 2: firmware update, the module reports another version.
    put("cable", "firmware", b"\x02" + b"".join(chunk(c) for c in [IDENT, IDENT, IDENT, reply(6), b"\x01"]))
    # 3: upload of a sound file, acknowledged block by block.
    upload = [IDENT, IDENT, reply(6), b"\x01", b"\x01", b"\x01"]
    put("cable", "upload", b"\x03" + b"".join(chunk(c) for c in upload))
    # 4: live diagnose.
    live = [IDENT, IDENT] + [b"\x02" + record(s)[:127] for s in range(3)] + [b"", b"\x03" * 128]
    put("cable", "live", b"\x04" + b"".join(chunk(c) for c in live))
    # 5: remote functions with recovery.
    put("cable", "remote", b"\x05" + b"".join(chunk(c) for c in [IDENT, IDENT, reply(4), b"", reply(9), reply(4)]))


if __name__ == "__main__":
    wavs()
    diagnose()
    cable()
