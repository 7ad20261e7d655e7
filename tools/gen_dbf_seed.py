#!/usr/bin/env python3
"""Writes the starting inputs of the DBF fuzz target (tests/data/fuzz/dbf/): small dBase III
tables with each field kind, GBK text, a deleted record and empty values. The output is
committed."""
import os
import struct

here = os.path.join(os.path.dirname(__file__), '..', 'tests', 'data', 'fuzz', 'dbf')
os.makedirs(here, exist_ok=True)


def table(fields, records):
    header_len = 32 + 32 * len(fields) + 1
    record_len = 1 + sum(w for _, _, w, _ in fields)
    out = struct.pack('<BBBBIHH20x', 0x03, 113, 5, 20, len(records), header_len, record_len)
    for name, kind, width, dec in fields:
        out += struct.pack('<11sc4xBB14x', name, kind, width, dec)
    out += b'\r'
    for deleted, values in records:
        out += b'*' if deleted else b' '
        for (name, kind, width, dec), v in zip(fields, values):
            v = v.ljust(width) if kind in (b'C', b'L', b'D', b'M') else v.rjust(width)
            out += v[:width]
    return out + b'\x1a'


fields = [(b'CODE', b'C', 10, 0), ('姓名'.encode('gbk'), b'C', 20, 0), (b'TIMES', b'N', 5, 0),
          (b'DEPOSIT', b'N', 10, 2), (b'RATE', b'F', 12, 4), (b'BIRTH', b'D', 8, 0),
          (b'ISSTOP', b'L', 1, 0), (b'NOTES', b'M', 10, 0)]
records = [(False, [b'000123', '张三'.encode('gbk'), b'3', b'50.50', b'0.1250', b'20010520', b'T', b'         1']),
           (False, [b'000124', '李四'.encode('gbk'), b'0', b'100.00', b'1.0000', b'19991231', b'F', b'']),
           (False, [b'000125', b'', b'', b'', b'', b'', b'?', b'']),
           (True, [b'000999', b'x', b'1', b'1', b'1', b'20000101', b'T', b''])]
with open(os.path.join(here, 'readers.dbf'), 'wb') as f:
    f.write(table(fields, records))
with open(os.path.join(here, 'empty.dbf'), 'wb') as f:
    f.write(table(fields[:2], []))
