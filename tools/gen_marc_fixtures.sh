#!/usr/bin/env bash
# Makes the MARC test fixtures (ISO 2709, GBK, no line breaks) from their MARCXML sources with
# yaz-marcdump (Debian package "yaz"), so the tests read records written by another program
# than ours. The output is committed; run this again only after changing a .xml file.
set -euo pipefail
cd "$(dirname "$0")/../tests/data/marc"
command -v yaz-marcdump >/dev/null || { echo "yaz-marcdump missing: apt-get install yaz" >&2; exit 1; }
for xml in *.xml; do
  yaz-marcdump -i marcxml -o marc -f utf-8 -t gbk "$xml" > "${xml%.xml}.mrc"
done
