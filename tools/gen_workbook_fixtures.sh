#!/usr/bin/env bash
# Saves the workbook fixture (tests/data/workbook/readers.fods, one content) as .xlsx and .xls
# with LibreOffice Calc run headless (Debian "libreoffice-calc"), so the tests read workbooks
# written by a spreadsheet program. The output is committed; run this again only after
# changing the .fods file.
set -euo pipefail
cd "$(dirname "$0")/../tests/data/workbook"
command -v soffice >/dev/null || { echo "soffice missing: apt-get install libreoffice-calc" >&2; exit 1; }
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
for target in "xlsx:Calc MS Excel 2007 XML" "xls:MS Excel 97"; do
  soffice -env:UserInstallation=file://"$profile" --headless --convert-to "$target" --outdir . readers.fods >/dev/null
done
