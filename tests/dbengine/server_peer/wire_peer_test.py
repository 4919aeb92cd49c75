#!/usr/bin/env python3
"""An independent peer of the server's wire format and configuration file.

Builds and reads frames, login blocks and configuration files with the Python
standard library (zlib, hashlib, struct) and python3-cryptography's Blowfish, and
checks that the C++ codec (driven through the peer tool given as the first
argument) builds and reads the same bytes.
"""

import hashlib
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import warnings
import zlib

with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    try:
        from cryptography.hazmat.decrepit.ciphers.algorithms import Blowfish
    except ImportError:
        from cryptography.hazmat.primitives.ciphers.algorithms import Blowfish
    from cryptography.hazmat.primitives.ciphers import Cipher, modes

TOOL = None
SIGNATURE_DIGEST = hashlib.md5(b"BJJYFP_WQV").digest()


def blowfish(password, data, encipher):
    """Blowfish CBC from a zero vector over the whole 8-byte blocks; the tail stays."""
    key = hashlib.md5(password.encode("cp1252")).digest()
    whole = len(data) // 8 * 8
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        cipher = Cipher(Blowfish(key), modes.CBC(bytes(8)))
    ctx = cipher.encryptor() if encipher else cipher.decryptor()
    return ctx.update(bytes(data[:whole])) + ctx.finalize() + bytes(data[whole:])


def build_frame(code, items, level=0, peer=42900, password=None):
    payload = b"".join(struct.pack("<I", len(i)) + i for i in items)
    if peer >= 41100 and level > 0:
        used = 0 if len(payload) <= 16 else 1 if len(payload) <= 1024 else level
    else:
        used = level
    if used:
        payload = zlib.compress(payload, used)
    byte = used if used == level else used + 10 * level
    total = (27 + len(payload) + 7) // 8 * 8
    frame = SIGNATURE_DIGEST + struct.pack("<IBHI", total, byte, code, len(payload)) + payload
    frame += bytes(total - len(frame))
    if password is not None:
        frame = frame[:20] + blowfish(password, frame[20:], True)
    return frame


def read_frame(frame, password=None):
    if password is not None:
        frame = frame[:20] + blowfish(password, frame[20:], False)
    assert frame[:16] == SIGNATURE_DIGEST
    total, byte, code, length = struct.unpack("<IBHI", frame[16:27])
    assert total == len(frame) and total % 8 == 0
    payload = frame[27:27 + length]
    used = byte % 10 if byte >= 10 else byte
    if used:
        payload = zlib.decompress(payload)
    items, pos = [], 0
    while pos < len(payload):
        (n,) = struct.unpack_from("<I", payload, pos)
        items.append(payload[pos + 4:pos + 4 + n])
        pos += 4 + n
    return code, byte, items


def tool(*args, check=True):
    result = subprocess.run([TOOL, *args], capture_output=True, text=True, check=False)
    if check and result.returncode != 0:
        raise AssertionError(f"{args[0]} failed: {result.stdout}{result.stderr}")
    return result


def hexes(items):
    return [i.hex() if i else "-" for i in items]


class FrameTest(unittest.TestCase):
    # Sizes of the first item: payloads of 0, 16, 500 and 2000 bytes with the two
    # items that follow it; a peer before 4.11 gets no adaptive compression.
    CASES = [(level, 42900, size, enc)
             for level in (0, 1, 6) for size in (0, 12, 496, 1996) for enc in (False, True)]
    CASES += [(6, 41000, size, False) for size in (12, 1996)]

    @staticmethod
    def items_of(size):
        return [bytes((i * 7 + 3) % 256 for i in range(size))] if size else []

    def test_our_frames_equal_the_peers_byte_for_byte(self):
        for level, peer, size, enc in self.CASES:
            with self.subTest(level=level, peer=peer, size=size, enc=enc):
                items = self.items_of(size) + [b"", "Myynti ä".encode("cp1252")]
                password = "yhteinen" if enc else None
                ours = tool("build", str(level), str(peer), "1" if enc else "0", "yhteinen", "270",
                            *hexes(items)).stdout.strip()
                self.assertEqual(ours, build_frame(270, items, level, peer, password).hex())

    def test_peer_frames_read_back_with_the_learned_level(self):
        for level, peer, size, enc in self.CASES:
            with self.subTest(level=level, peer=peer, size=size, enc=enc):
                items = self.items_of(size) + [struct.pack("<q", 42900)]
                password = "yhteinen" if enc else None
                frame = build_frame(150, items, level, peer, password)
                out = tool("read", str(peer), "1" if enc else "0", "yhteinen", frame.hex()).stdout.split()
                self.assertEqual(out[:4], ["code", "150", "level", str(level)])
                self.assertEqual(out[4:], hexes(items))

    def test_encipherment_leaves_the_first_twenty_and_last_four_bytes(self):
        frame = bytes.fromhex(tool("build", "0", "42900", "1", "yhteinen", "20", "01").stdout.strip())
        plain = build_frame(20, [b"\x01"])
        self.assertEqual(len(frame), 32)
        self.assertEqual(frame[:20], plain[:20])
        self.assertEqual(frame[28:], plain[28:])
        self.assertNotEqual(frame[20:28], plain[20:28])
        self.assertEqual(read_frame(frame, "yhteinen"), (20, 0, [b"\x01"]))

    def test_damaged_frames_are_refused(self):
        frame = build_frame(150, [b"abc"])
        bad_digest = b"\0" + frame[1:]
        self.assertEqual(tool("read", "42900", "0", "x", bad_digest.hex(), check=False).stdout.strip(), "refused")
        long_item = frame[:27] + struct.pack("<I", 1000) + frame[31:]
        result = tool("read", "42900", "0", "x", long_item.hex(), check=False)
        self.assertNotEqual(result.returncode, 0)


class LoginBlockTest(unittest.TestCase):
    def peer_block(self, user, password, key):
        plain = bytes([len(user)]) + user.encode() + bytes([len(password)]) + password.encode()
        plain += bytes(-len(plain) % 8)
        return blowfish(key, plain, True)

    def test_blocks_match_both_ways(self):
        for user, password in [("Admin", "salasana"), ("a", ""), ("k" * 40, "p" * 60)]:
            with self.subTest(user=user):
                ours = tool("login-build", "quimbarodex", user, password).stdout.strip()
                theirs = self.peer_block(user, password, "quimbarodex")
                self.assertEqual(ours, theirs.hex())
                self.assertEqual(tool("login-parse", "quimbarodex", theirs.hex()).stdout.split("\n")[:2],
                                 [user, password])

    def test_lengths_past_the_block_are_invalid(self):
        block = blowfish("quimbarodex", bytes([200]) + b"x" * 15, True)
        self.assertEqual(tool("login-parse", "quimbarodex", block.hex()).stdout.strip(), "invalid")


def config_image(body, password, stamp=42900):
    return struct.pack("<q", stamp) + blowfish(password, zlib.compress(body, 9), True)


class BodyReader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, n):
        assert self.pos + n <= len(self.data), "runs past the body"
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def f64(self):
        return struct.unpack("<d", self.take(8))[0]

    def text(self):
        return self.take(self.u32()).decode("cp1252")

    def texts(self):
        return [self.text() for _ in range(self.u32())]


def parse_body(body):
    r = BodyReader(body)
    config = {"allowed": r.texts(), "blocked": r.texts(), "deny": r.u8(),
              "numbers": [r.u16() for _ in range(5)], "temp": r.text()}
    config["users"] = {}
    for _ in range(r.u32()):
        name = r.text()
        config["users"][name] = (r.text(), r.text(), r.text(), r.u8(), r.u16())
    config["databases"] = {}
    for _ in range(r.u32()):
        name = r.text()
        description, directory = r.text(), r.text()
        config["databases"][name] = (description, directory, [(r.text(), r.u32()) for _ in range(r.u32())])
    config["procedures"] = {}
    for _ in range(r.u32()):
        name = r.text()
        config["procedures"][name] = (r.text(), [(r.text(), r.u32()) for _ in range(r.u32())])
    config["events"] = {}
    for _ in range(r.u32()):
        name = r.text()
        description, run_type = r.text(), r.u8()
        dates = [r.f64() for _ in range(4)]
        interval_slot = r.take(4)
        days = list(r.take(7))
        day_of_month, day_of_week = r.u8(), r.u8()
        months = list(r.take(12))
        config["events"][name] = (description, run_type, dates, interval_slot, days, day_of_month, day_of_week,
                                  months, r.f64())
    assert r.pos == len(body), "bytes after the last section"
    return config


def read_config_file(path, password):
    with open(path, "rb") as f:
        data = f.read()
    (stamp,) = struct.unpack_from("<q", data)
    return stamp, parse_body(zlib.decompress(blowfish(password, data[8:], False)))


def write_text(parts, text):
    raw = text.encode("cp1252")
    parts.append(struct.pack("<I", len(raw)) + raw)


class ConfigFileTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.dir.name, "server.scf")

    def tearDown(self):
        self.dir.cleanup()

    def test_our_file_deciphers_and_inflates_in_the_peer(self):
        tool("config-write", self.path, "Konfig")
        stamp, config = read_config_file(self.path, "Konfig")
        self.assertEqual(stamp, 42900)
        self.assertEqual(config["allowed"], ["192.168.*", "10.*"])
        self.assertEqual(config["blocked"], ["10.0.0.13"])
        self.assertEqual(config["numbers"], [12, 300, 30, 43200, 64])
        self.assertEqual(config["temp"], "/tmp/qdb")
        self.assertEqual(sorted(config["users"]), ["Admin", "Liisa"])
        title, password, description, admin, max_connections = config["users"]["Liisa"]
        self.assertEqual((description, admin, max_connections), ("Kassa", 0, 3))
        self.assertTrue(password.startswith("$argon2id$"), "passwords are stored as salted hashes")
        self.assertEqual(config["users"]["Admin"][0], "Server Administrator")
        self.assertEqual(config["databases"]["Sales"], ("Myynti", "", [("*", 1), ("Liisa", 2047)]))
        self.assertEqual(config["procedures"]["Close"], ("Month end", [("L*", 1)]))
        event = config["events"]["Weekly"]
        self.assertEqual(event[:3], ("Backup", 3, [45000.0, 46000.0, 0.25, 0.75]))
        self.assertEqual(event[3], bytes([0xE8, 0x03, 1, 1]))
        self.assertEqual((event[5], event[6], event[8]), (33, 2, 0.0))
        with self.assertRaises(zlib.error):
            read_config_file(self.path, "konfig")

    def test_peer_file_reads_and_its_clear_passwords_become_hashes(self):
        parts = []
        for texts in (["*"], []):
            parts.append(struct.pack("<I", len(texts)))
            for t in texts:
                write_text(parts, t)
        parts.append(struct.pack("<B5H", 0, 9, 120, 15, 600, 4))
        write_text(parts, "/tmp")
        parts.append(struct.pack("<I", 1))
        for t in ("Pekka", "", "pekan-salasana", "Varasto"):
            write_text(parts, t)
        parts.append(struct.pack("<BH", 0, 2))
        parts.append(struct.pack("<I", 1))
        for t in ("Stock", "Varasto", "/tmp/stock"):
            write_text(parts, t)
        parts.append(struct.pack("<I", 1))
        write_text(parts, "P*")
        parts.append(struct.pack("<I", 3))
        parts.append(struct.pack("<II", 0, 0))  # no procedures, no events
        with open(self.path, "wb") as f:
            f.write(config_image(b"".join(parts), "Konfig"))

        dump = tool("config-dump", self.path, "Konfig").stdout.splitlines()
        self.assertIn("allowed *", dump)
        self.assertIn("server 0 9 120 15 600 4 /tmp", dump)
        self.assertIn("user Pekka 0 2 Varasto", dump)
        self.assertIn("database Stock [/tmp/stock] Varasto", dump)
        self.assertIn("  P* 3", dump)
        self.assertEqual(tool("config-login", self.path, "Konfig", "pekka", "pekan-salasana").stdout.strip(), "ok")
        self.assertEqual(tool("config-login", self.path, "Konfig", "pekka", "PEKAN-salasana").stdout.strip(), "fail")
        _, config = read_config_file(self.path, "Konfig")
        self.assertTrue(config["users"]["Pekka"][1].startswith("$argon2id$"))

    def test_damaged_file_stops_with_an_error_and_stays_as_it_was(self):
        tool("config-write", self.path, "Konfig")
        with open(self.path, "rb") as f:
            good = f.read()
        for damaged in (good[:20], good[:-3], good[:40] + bytes([good[40] ^ 0x10]) + good[41:]):
            with open(self.path, "wb") as f:
                f.write(damaged)
            result = tool("config-dump", self.path, "Konfig", check=False)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("Configuration file corrupted or invalid", result.stdout)
            with open(self.path, "rb") as f:
                self.assertEqual(f.read(), damaged)


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main(verbosity=1)
