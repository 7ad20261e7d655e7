#!/usr/bin/env python3
"""Generates "Ime.DCT", the name-to-search-code dictionary of the program.

Output format (in bytes, 1-based positions):
  * one line per GB2312 hanzi (rows 16-87: 3,755 level-1 and 3,008 level-2 characters,
    6,763 lines), in GB2312 code order;
  * GBK bytes; every line is exactly 37 bytes followed by LF ("\\n") -- no CR. The reader
    (LookupNameCodes) accepts LF, CRLF and CR alike;
  * bytes 1-2: the character (GBK);
  * byte 7:  wubi-86 code letter (first letter of the character's longest wubi-86 code);
  * byte 13: stroke code letter h/s/p/n/z (first stroke);
  * byte 37: pinyin initial letter (a-z);
  * every other byte is a space.

Sources (Debian packages; the output is committed, so the build does not need them):
  * wubi-86:  rime-data-wubi         /usr/share/rime-data/wubi86.dict.yaml
              one-character entries, lines starting with "#" skipped, codes starting with
              "z" (the wubi "learning" key, used for symbols) skipped; the first letter of the
              longest code; among several longest codes the one with the highest weight.
  * stroke:   rime-data-stroke       /usr/share/rime-data/stroke.dict.yaml
              the mainland section after the comment starting "以下詞條繼承自原碼表" first,
              the CNS11643 (Taiwan glyph) section above it otherwise; first letter. The
              mainland section only lists sequences that differ from the CNS ones (duplicates
              removed), so 3,292 GB2312 characters come from the CNS section; for 494 the
              first stroke differs between the sections (艹 is h in the mainland section).
  * pinyin:   Unihan kMandarin       unicode-data, /usr/share/unicode/Unihan_Readings.txt
              (or its .bz2, or Unihan.zip): the first value, tone mark removed.
              For characters with several readings the weights of rime-data-pinyin-simp
              (/usr/share/rime-data/pinyin_simp.dict.yaml) overrule it only when decisive:
              among the pinyin_simp readings whose initial is a reading of the character in
              Unihan (kMandarin, kTGHZ2013, kXHC1983, kHanyuPinyin -- this drops radical
              names such as 宀 "bao"), the heaviest is taken when its weight is more than ten
              times that of kMandarin's initial (幢 zhuang 587 vs chuang 14 -> z,
              炔 que 39 vs gui 0 -> q, 靓 liang 1509 vs jing 13 -> l). Characters without
              kMandarin take the heaviest pinyin_simp reading. The weights alone are too
              noisy to decide every character (they would give 纤 q, 咖 g, 挝 z).
  * Gaps left by every source are filled from FALLBACK below (none with the Debian 12
    package versions; --report lists them, and the script fails while any remain).

Usage: tools/gen_ime_dct.py [-o resources/Ime.DCT] [--report]
"""

import argparse
import bz2
import os
import sys
import unicodedata
import zipfile

RIME = "/usr/share/rime-data"
UNICODE_DIR = "/usr/share/unicode"
MAINLAND_MARK = "# 以下詞條繼承自原碼表"
LINE_LENGTH = 37
PINYIN_OVERRIDE_RATIO = 10
POS_WUBI, POS_STROKE, POS_PINYIN = 7, 13, 37

# Hand-filled codes for characters that a source lacks: {char: (wubi, stroke, pinyin)}; an
# empty string leaves that code to the sources.
FALLBACK = {}


def gb2312_hanzi():
    """All GB2312 hanzi in code order (rows 16-87)."""
    out = []
    for row in range(16, 88):
        for col in range(1, 95):
            raw = bytes([0xA0 + row, 0xA0 + col])
            try:
                ch = raw.decode("gb2312")
            except UnicodeDecodeError:
                continue
            out.append(ch)
    return out


def dict_entries(path):
    """Yields (line_number, columns) of the entries of a Rime dictionary (after '...')."""
    in_body = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not in_body:
                if line.rstrip() == "...":
                    in_body = True
                continue
            yield number, line


def load_wubi():
    best = {}   # char -> (length, weight, code)
    for _, line in dict_entries(os.path.join(RIME, "wubi86.dict.yaml")):
        if not line or line.startswith("#"):
            continue
        cols = line.split("\t")
        if len(cols) < 2 or len(cols[0]) != 1:
            continue
        ch, code = cols[0], cols[1].strip()
        if not code or not code.isascii() or not code.isalpha() or code[0] == "z":
            continue
        try:
            weight = int(cols[2]) if len(cols) > 2 and cols[2].strip() else 0
        except ValueError:
            weight = 0
        key = (len(code), weight)
        if ch not in best or key > best[ch][:2]:
            best[ch] = (len(code), weight, code)
    return {ch: v[2][0].lower() for ch, v in best.items()}


def load_stroke():
    mainland, cns = {}, {}
    target = cns
    for _, line in dict_entries(os.path.join(RIME, "stroke.dict.yaml")):
        if line.startswith(MAINLAND_MARK):
            target = mainland
            continue
        if not line or line.startswith("#"):
            continue
        cols = line.split("\t")
        if len(cols) < 2 or len(cols[0]) != 1:
            continue
        code = cols[1].strip()
        if not code or code[0] not in "hspnz":
            continue
        target.setdefault(cols[0], code[0])
    return mainland, cns


def read_unihan_readings():
    plain = os.path.join(UNICODE_DIR, "Unihan_Readings.txt")
    if os.path.exists(plain):
        with open(plain, encoding="utf-8") as f:
            return f.read()
    packed = plain + ".bz2"
    if os.path.exists(packed):
        with bz2.open(packed, "rt", encoding="utf-8") as f:
            return f.read()
    archive = os.path.join(UNICODE_DIR, "Unihan.zip")
    if os.path.exists(archive):
        with zipfile.ZipFile(archive) as z:
            return z.read("Unihan_Readings.txt").decode("utf-8")
    sys.exit("Unihan_Readings.txt not found under " + UNICODE_DIR + " (package unicode-data)")


def pinyin_initial(reading):
    """The first letter of a pinyin reading without its tone mark: 'ā' -> 'a', 'ńg' -> 'n'."""
    for c in unicodedata.normalize("NFD", reading.strip().lower()):
        if "a" <= c <= "z":
            return c
        if unicodedata.category(c) == "Mn":
            continue
        break
    return ""


def load_unihan_pinyin():
    """(char -> kMandarin initial, char -> initials of every dictionary reading).

    The dictionary readings are those of kMandarin, kTGHZ2013 (通用规范汉字字典),
    kXHC1983 (现代汉语词典) and kHanyuPinyin (汉语大字典)."""
    mandarin, readings = {}, {}
    fields = ("kMandarin", "kTGHZ2013", "kXHC1983", "kHanyuPinyin")
    for line in read_unihan_readings().splitlines():
        if line.startswith("#"):
            continue
        parts = line.split("\t", 2)
        if len(parts) != 3 or parts[1] not in fields:
            continue
        ch = chr(int(parts[0][2:], 16))
        values = []
        for item in parts[2].split():
            values.extend(item.rsplit(":", 1)[-1].split(","))
        initials = [i for i in (pinyin_initial(v) for v in values) if i]
        if parts[1] == "kMandarin" and initials:
            mandarin[ch] = initials[0]
        readings.setdefault(ch, set()).update(initials)
    return mandarin, readings


def load_pinyin_simp():
    """char -> {initial: highest weight of a reading with that initial}."""
    out = {}
    for _, line in dict_entries(os.path.join(RIME, "pinyin_simp.dict.yaml")):
        if not line or line.startswith("#"):
            continue
        cols = line.split("\t")
        if len(cols) < 2 or len(cols[0]) != 1:
            continue
        initial = pinyin_initial(cols[1])
        if not initial:
            continue
        try:
            weight = int(cols[2]) if len(cols) > 2 and cols[2].strip() else 0
        except ValueError:
            weight = 0
        readings = out.setdefault(cols[0], {})
        readings[initial] = max(weight, readings.get(initial, -1))
    return out


def build(report):
    chars = gb2312_hanzi()
    assert len(chars) == 6763, len(chars)
    wubi = load_wubi()
    stroke_mainland, stroke_cns = load_stroke()
    kmandarin, dictionary_initials = load_unihan_pinyin()
    pinyin_simp = load_pinyin_simp()

    stats = {"stroke_cns": [], "pinyin_weights": [], "pinyin_simp_only": [], "gaps": []}
    lines = []
    for ch in chars:
        fb = FALLBACK.get(ch, ("", "", ""))
        w = wubi.get(ch) or fb[0]
        if ch in stroke_mainland:
            s = stroke_mainland[ch]
        elif ch in stroke_cns:
            s = stroke_cns[ch]
            stats["stroke_cns"].append(ch)
        else:
            s = fb[1]
        readings = pinyin_simp.get(ch, {})
        k = kmandarin.get(ch, "")
        if k:
            p = k
            # Only readings that a dictionary knows (pinyin_simp also lists radical names,
            # such as 宀 bao or 攵 fan).
            known = {i: w for i, w in readings.items() if i in dictionary_initials.get(ch, ())}
            if known:
                top, top_weight = max(known.items(), key=lambda kv: kv[1])
                if top != k and top_weight > PINYIN_OVERRIDE_RATIO * known.get(k, 0):
                    p = top
                    stats["pinyin_weights"].append(
                        f"{ch}:{p} {top_weight} (kMandarin {k} {known.get(k, 0)})")
        elif readings:
            p = max(readings.items(), key=lambda kv: kv[1])[0]
            stats["pinyin_simp_only"].append(ch)
        else:
            p = fb[2]
        missing = [name for name, v in (("wubi", w), ("stroke", s), ("pinyin", p)) if not v]
        if missing:
            stats["gaps"].append(f"{ch} U+{ord(ch):04X} lacks {', '.join(missing)}")
        line = bytearray(b" " * LINE_LENGTH)
        line[0:2] = ch.encode("gbk")
        for pos, value in ((POS_WUBI, w), (POS_STROKE, s), (POS_PINYIN, p)):
            if value:
                line[pos - 1] = ord(value)
        lines.append(bytes(line))

    if report:
        print(f"characters: {len(lines)}", file=sys.stderr)
        print(f"stroke from the CNS section (the mainland section omits entries equal to it): "
              f"{len(stats['stroke_cns'])} "
              f"{''.join(stats['stroke_cns'])}", file=sys.stderr)
        print(f"pinyin initial overruled by pinyin_simp weights: "
              f"{len(stats['pinyin_weights'])}", file=sys.stderr)
        for item in stats["pinyin_weights"]:
            print("   ", item, file=sys.stderr)
        print(f"pinyin only in pinyin_simp: {len(stats['pinyin_simp_only'])} "
              f"{''.join(stats['pinyin_simp_only'])}", file=sys.stderr)
        print(f"gaps: {len(stats['gaps'])}", file=sys.stderr)
        for item in stats["gaps"]:
            print("   ", item, file=sys.stderr)
    return lines, stats["gaps"]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("-o", "--output",
                        default=os.path.join(here, os.pardir, "resources", "Ime.DCT"))
    parser.add_argument("--report", action="store_true", help="print coverage to stderr")
    args = parser.parse_args()
    lines, gaps = build(args.report)
    with open(args.output, "wb") as f:
        for line in lines:
            f.write(line + b"\n")
    if gaps:
        sys.exit(f"{len(gaps)} characters lack a code (run with --report)")


if __name__ == "__main__":
    main()
