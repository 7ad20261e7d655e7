#!/usr/bin/env python3
"""Generates resources/GB2BIG.bin, the GB2312-to-BIG5 table of the GB-to-BIG5 converter.

Layout (fixed by the converter): 24,158 entries of two bytes, no header. Entry i holds the BIG5
code (lead byte, trail byte) of the GB2312 character whose code is 0xA1A1 + i; a code that is no
GB2312 character, or whose character has no BIG5 counterpart, holds two blanks (0x20 0x20).

How an entry is made:
  1. the two bytes are decoded strictly as GB2312 with the C library's iconv;
  2. the character is turned into its traditional forms with OpenCC's one-character dictionary
     (STCharacters: a simplified character may list several traditional ones, OpenCC's preferred
     form first); each form is preceded by its Taiwan variant (TWVariants: OpenCC's standard
     writes 爲 啓 衆 where BIG5, a Taiwan code, has 為 啟 眾), and the character itself comes last;
  3. the first of those candidates that iconv encodes as "BIG5", or else as "CP950", gives the
     entry.

Needs the Debian packages opencc (opencc_dict) and libopencc-data. The output is committed, so
the build never runs this script.  Usage: tools/gen_gb2big.py [output]
"""
import ctypes
import ctypes.util
import os
import subprocess
import sys
import tempfile

FIRST_CODE = 0xA1A1
ENTRIES = 24158
BLANK = b"\x20\x20"
OPENCC_DIR = "/usr/share/opencc"

# The examples of the table's definition: GB2312 code -> entry.
EXAMPLES = {0xA1A1: b"\xa1\x40", 0xB0A1: b"\xb0\xda", 0xD6D0: b"\xa4\xa4",
            0xB9FA: b"\xb0\xea", 0xA2A1: BLANK}


class Iconv:
    """One strict conversion of the C library's iconv (no //TRANSLIT, no //IGNORE)."""

    _libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
    _libc.iconv_open.restype = ctypes.c_void_p
    _libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    _libc.iconv.restype = ctypes.c_size_t
    _libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p),
                            ctypes.POINTER(ctypes.c_size_t), ctypes.POINTER(ctypes.c_char_p),
                            ctypes.POINTER(ctypes.c_size_t)]
    _libc.iconv_close.argtypes = [ctypes.c_void_p]

    def __init__(self, to_code, from_code):
        self._cd = self._libc.iconv_open(to_code.encode(), from_code.encode())
        if self._cd in (None, ctypes.c_void_p(-1).value):
            raise OSError(f"iconv cannot convert {from_code} to {to_code}")

    def __call__(self, data):
        """The converted bytes, or None when the input is not valid in the source encoding or
        has no counterpart in the target one."""
        self._libc.iconv(self._cd, None, None, None, None)   # reset the shift state
        inbuf = ctypes.create_string_buffer(data, len(data))
        out_size = 4 * len(data) + 16
        outbuf = ctypes.create_string_buffer(out_size)
        in_ptr = ctypes.c_char_p(ctypes.addressof(inbuf))
        out_ptr = ctypes.c_char_p(ctypes.addressof(outbuf))
        in_left = ctypes.c_size_t(len(data))
        out_left = ctypes.c_size_t(out_size)
        r = self._libc.iconv(self._cd, ctypes.byref(in_ptr), ctypes.byref(in_left),
                             ctypes.byref(out_ptr), ctypes.byref(out_left))
        if r == ctypes.c_size_t(-1).value or in_left.value:
            return None
        # Flush, so a stateful encoding cannot hide an incomplete character.
        r = self._libc.iconv(self._cd, None, None, ctypes.byref(out_ptr), ctypes.byref(out_left))
        if r == ctypes.c_size_t(-1).value:
            return None
        return outbuf.raw[:out_size - out_left.value]


def load_opencc_dictionary(name):
    """One of OpenCC's dictionaries: key -> its values, OpenCC's preferred one first."""
    with tempfile.TemporaryDirectory() as tmp:
        text = os.path.join(tmp, name + ".txt")
        subprocess.run(["opencc_dict", "-i", os.path.join(OPENCC_DIR, name + ".ocd2"), "-o", text,
                        "-f", "ocd2", "-t", "text"], check=True)
        table = {}
        with open(text, encoding="utf-8") as f:
            for line in f:
                key, _, values = line.rstrip("\n").partition("\t")
                if key and values:
                    table[key] = values.split(" ")
        return table


def build_table():
    gb_decode = Iconv("UTF-8", "GB2312")
    encoders = [Iconv("BIG5", "UTF-8"), Iconv("CP950", "UTF-8")]
    traditional = load_opencc_dictionary("STCharacters")
    taiwan = load_opencc_dictionary("TWVariants")
    out = bytearray()
    mapped = 0
    for i in range(ENTRIES):
        code = FIRST_CODE + i
        lead, trail = code >> 8, code & 0xFF
        entry = BLANK
        if 0xA1 <= trail <= 0xFE and lead <= 0xFE:
            decoded = gb_decode(bytes((lead, trail)))
            if decoded:
                char = decoded.decode("utf-8")
                candidates = []
                for form in traditional.get(char, []) + [char]:
                    candidates += taiwan.get(form, []) + [form]
                entry = next((big5 for c in candidates for enc in encoders
                              if (big5 := enc(c.encode("utf-8"))) and len(big5) == 2), BLANK)
        if entry != BLANK:
            mapped += 1
        out += entry
    return bytes(out), mapped


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "GB2BIG.bin")
    table, mapped = build_table()
    assert len(table) == ENTRIES * 2
    for code, expected in EXAMPLES.items():
        i = (code - FIRST_CODE) * 2
        got = table[i:i + 2]
        if got != expected:
            sys.exit(f"GB2BIG: 0x{code:04X} gives {got.hex()}, expected {expected.hex()}")
    with open(target, "wb") as f:
        f.write(table)
    print(f"{target}: {len(table)} bytes, {ENTRIES} entries, {mapped} with a BIG5 character, "
          f"{ENTRIES - mapped} blank")


if __name__ == "__main__":
    main()
