#!/usr/bin/env python3
"""The ten-times table from Google Benchmark JSON files (--benchmark_out=FILE.json, with
--benchmark_repetitions so each case has a median): each step at 1x and 10x of the reference
load, its growth, and its raw baseline at each size, CPU time, as markdown. The steps on the
server (cases named .../server/...) are shown in real time, as the server's own work is not
in the client's CPU time, and in the client's CPU time beside it.

    tools/ten_times_table.py out/*.json > table.md
    tools/ten_times_table.py --server out/*.json     (the server's tables only)
"""
import json
import re
import sys

CONSOLE_LINE = re.compile(r"^(\S+)\s+([\d.]+) (ns|us|ms|s)\s+([\d.]+) (ns|us|ms|s)\s+\d+")

# step, engine, the layer's case and the raw case ({t} the multiple), the growth allowed
STEPS = [
    ("Desk: check and add one code", "file", "DeskCheckAndAddOneCode/{t}", "DirectCheckOneCode/{t}", 1.3),
    ("Desk: save ten loans", "file", "DeskSaveTenLoans/{t}", "DirectSaveTenLoans/{t}", 1.3),
    ("Desk: check and add one code (two-engine run)", "file", "DeskCheckAndAddOneCode/file/{t}",
     "RawCheckOneCode/file/{t}", 1.3),
    ("Desk: check and add one code (two-engine run)", "server", "DeskCheckAndAddOneCode/server/{t}",
     "RawCheckOneCode/server/{t}", 1.3),
    ("Desk: save ten loans (two-engine run)", "file", "DeskSaveTenLoans/file/{t}", None, 1.3),
    ("Desk: save ten loans (two-engine run)", "server", "DeskSaveTenLoans/server/{t}", None, 1.3),
    ("Book list: first 1,000 rows", "file", "BookListFirstThousandRows/file/{t}", None, 1.3),
    ("Book list: first 1,000 rows", "server", "BookListFirstThousandRows/server/{t}", None, 1.3),
    ("Typed read of every copy", "file", "LayerTypedRead/{t}", "RawSqliteRead/{t}", 11),
    ("Typed read of every copy (two-engine run)", "file", "LayerTypedRead/file/{t}", None, 11),
    ("Typed read of every copy (two-engine run)", "server", "LayerTypedRead/server/{t}", "RawLibpqRead/{t}", 11),
    ("List window: first page painted", "file", "ListFirstPage/{t}", "RawReadAll/{t}", 1.3),
    ("List window: title click Name", "file", "TitleClickName/{t}", "RawOrderByName/{t}", None),
    ("List window: title click Name, beside its page", "file", "TitleClickName/{t}", "RawTitleClickPageName/{t}",
     None),
    ("List window: title click BookPrice", "file", "TitleClickBookPrice/{t}", "RawOrderByBookPrice/{t}", None),
    ("List window: quick search, many found", "file", "SearchRequery/0/{t}", "RawSearchToItsEnd/0/{t}", None),
    ("List window: quick search, none found", "file", "SearchRequery/1/{t}", "RawSearchToItsEnd/1/{t}", None),
    ("Edit dialog: one copy", "file", "EditDialogOpenLoad/{t}", None, 1.3),
    ("Catalogue: list opened", "file", "ListOpened/{t}", "RawListOpened/{t}", 1.3),
    ("Catalogue: all rows with totals", "file", "ListSearch/0/{t}", "RawListSearch/0/{t}", None),
    ("Catalogue: title part", "file", "ListSearch/1/{t}", "RawListSearch/1/{t}", None),
    ("Catalogue: spell-code start", "file", "ListSearch/2/{t}", "RawListSearch/2/{t}", None),
    ("Catalogue: ISBN", "file", "ListSearch/3/{t}", "RawListSearch/3/{t}", 1.3),
    ("Catalogue: class part", "file", "ListSearch/4/{t}", "RawListSearch/4/{t}", None),
    ("Catalogue: title click on a found set", "file", "FoundSetTitleClick/{t}", "RawFoundSetOrderBy/{t}", None),
    ("Catalogue: common word, unsorted", "file", "SearchWhileSorted/0/{t}", "RawSearchWhileSorted/0/{t}", None),
    ("Catalogue: common word, sorted by title", "file", "SearchWhileSorted/1/{t}", "RawSearchWhileSorted/1/{t}", None),
    ("Catalogue: 100 copies catalogued", "file", "HundredCopiesCatalogued/{t}", "RawHundredCopiesCatalogued/{t}", 1.3),
    ("Readers: list opened", "file", "ReaderListOpen/{t}", "RawListOpen/{t}", 1.3),
    ("Readers: quick search by name", "file", "QuickSearchByName/{t}", "RawQuickSearchByName/{t}", None),
    ("Readers: quick search by search code", "file", "QuickSearchBySearchCode/{t}", "RawQuickSearchBySearchCode/{t}", None),
    ("Readers: every reader", "file", "EmptyQuickSearch/{t}", "RawEveryReader/{t}", 11),
    ("Readers: edit dialog", "file", "EditDialogOpen/{t}", "RawEditRow/{t}", 1.3),
    ("Periodicals: list opened", "file", "MagzListOpened/{t}", "RawMagzListOpened/{t}", 1.3),
    ("Periodicals: search by name", "file", "MagzListSearch/0/{t}", "RawMagzListSearch/0/{t}", None),
    ("Periodicals: spell-code start", "file", "MagzListSearch/1/{t}", "RawMagzListSearch/1/{t}", None),
    ("Statistics: a month", "file", "StatsMonth/0/{t}", "StatsMonth/1/{t}", 1.3),
    ("Statistics: whole period", "file", "StatsWholePeriod/0/{t}", "StatsWholePeriod/1/{t}", 11),
    ("Statistics: class I, a month", "file", "StatsDrillDownMonth/0/{t}", "StatsDrillDownMonth/1/{t}", 1.3),
    ("Holdings", "file", "Holdings/0/{t}", "Holdings/1/{t}", 11),
    ("Holdings in stock", "file", "HoldingsInStock/0/{t}", "HoldingsInStock/1/{t}", 11),
    ("Reader ranking: a month", "file", "ReaderRankingMonth/0/{t}", "ReaderRankingMonth/1/{t}", 1.3),
    ("Reader ranking: whole period", "file", "ReaderRankingWholePeriod/0/{t}", "ReaderRankingWholePeriod/1/{t}", 11),
    ("Item ranking: a month", "file", "ItemRankingMonth/0/{t}", "ItemRankingMonth/1/{t}", 1.3),
    ("Item ranking: a month, lent at least once", "file", "ItemRankingMonthLent/0/{t}", "ItemRankingMonthLent/1/{t}",
     1.3),
    ("Item ranking: whole period", "file", "ItemRankingWholePeriod/0/{t}", "ItemRankingWholePeriod/1/{t}", 11),
    ("Borrow query: a month", "file", "BorrowQueryMonth/0/{t}", "BorrowQueryMonth/1/{t}", 1.3),
    ("Overdue list", "file", "OverdueList/0/{t}", "OverdueList/1/{t}", 11),
    ("Export: text", "file", "ExportText/{t}", "RawTextLoop/{t}", 11),
    ("Export: HTML", "file", "ExportHtml/{t}", "RawHtmlLoop/{t}", 11),
    ("Export: text, sorted by title", "file", "ExportTextSorted/{t}", "RawTextLoopSorted/{t}", 11),
    ("Export: Excel", "file", "ExportExcel/{t}", "RawXlsxLoop/{t}", 11),
    ("Export: Excel, sorted by title", "file", "ExportExcelSorted/{t}", "RawXlsxLoopSorted/{t}", 11),
    ("Export: dBase", "file", "ExportDbf/{t}", "RawShapelibLoop/{t}", 11),
    ("Export: dBase of the list", "file", "ExportDbfFromList/{t}", "RawShapelibTwoPassLoop/{t}", 11),
    ("Export: Word", "file", "ExportWord/{t}", "RawDocxWriterLoop/{t}", 11),
    ("Find box: keystroke, no match", "file", "FindKeystrokeNoMatch/{t}", "RawPrefixScan/{t}", 11),
    ("Select all", "file", "SelectAll/{t}", None, 11),
    ("Delete all selected but ten", "file", "DeleteSelectedRows/{t}", "RawDeleteByKeyLoop/{t}", 11),
    ("Overdue list at login (first page)", "file", "OverdueListAtLogin/{t}", "RawFirstPage/{t}", 1.3),
    ("Backup with its check", "file", "LayerBackup/{t}", "RawBackupStepPlusCheck/{t}", 11),
    ("Compaction", "file", "LayerCompaction/{t}", "RawVacuumIntoPlusCheck/{t}", 11),
    ("Search codes of every copy", "file", "LayerSearchCodes/{t}", "RawSearchCodes/{t}", 11),
    ("Upgrade into a fresh database", "file", "LayerUpgradeIntoFreshDatabase/{t}", "RawUpgradeIntoFreshDatabase/{t}", 11),
    ("Import 10,000 readers", "file", "BM_ReadersWorkbookImportOverwriting/{t}", "BM_ReadersWorkbookRawUpsert/{t}", 1.3),
]

# The same steps on the server: the layer's case and the raw libpq case.
SERVER_STEPS = [
    ("Desk: check and add one code", "server", "DeskCheckAndAddOneCode/server/{t}", "RawCheckOneCode/server/{t}",
     1.3),
    ("Desk: save ten loans", "server", "DeskSaveTenLoans/server/{t}", None, 1.3),
    ("Book list: first 1,000 rows", "server", "BookListFirstThousandRows/server/{t}", None, 1.3),
    ("Typed read of every copy", "server", "LayerTypedRead/server/{t}", "RawLibpqRead/{t}", 11),
    ("List window: first page painted", "server", "ListFirstPage/server/{t}", "RawReadAll/server/{t}", 1.3),
    ("List window: title click Name", "server", "TitleClickName/server/{t}", "RawOrderByName/server/{t}", None),
    ("List window: title click Name, beside its page", "server", "TitleClickName/server/{t}",
     "RawTitleClickPageName/server/{t}", None),
    ("List window: title click BookPrice", "server", "TitleClickBookPrice/server/{t}", "RawOrderByBookPrice/server/{t}", None),
    ("List window: quick search, many found", "server", "SearchRequery/server/0/{t}", "RawSearchToItsEnd/server/0/{t}", None),
    ("List window: quick search, none found", "server", "SearchRequery/server/1/{t}", "RawSearchToItsEnd/server/1/{t}", None),
    ("Catalogue: list opened", "server", "ListOpened/server/{t}", "RawListOpened/server/{t}", 1.3),
    ("Catalogue: all rows with totals", "server", "ListSearch/server/0/{t}", "RawListSearch/server/0/{t}", None),
    ("Catalogue: title part", "server", "ListSearch/server/1/{t}", "RawListSearch/server/1/{t}", None),
    ("Catalogue: spell-code start", "server", "ListSearch/server/2/{t}", "RawListSearch/server/2/{t}", None),
    ("Catalogue: ISBN", "server", "ListSearch/server/3/{t}", "RawListSearch/server/3/{t}", 1.3),
    ("Catalogue: class part", "server", "ListSearch/server/4/{t}", "RawListSearch/server/4/{t}", None),
    ("Catalogue: title click on a found set", "server", "FoundSetTitleClick/server/{t}",
     "RawFoundSetOrderBy/server/{t}", None),
    ("Catalogue: common word, unsorted", "server", "SearchWhileSorted/server/0/{t}",
     "RawSearchWhileSorted/server/0/{t}", None),
    ("Catalogue: common word, sorted by title", "server", "SearchWhileSorted/server/1/{t}",
     "RawSearchWhileSorted/server/1/{t}", None),
    ("Readers: list opened", "server", "ReaderListOpen/server/{t}", "RawListOpen/server/{t}", 1.3),
    ("Readers: quick search by name", "server", "QuickSearchByName/server/{t}", "RawQuickSearchByName/server/{t}", None),
    ("Readers: quick search by search code", "server", "QuickSearchBySearchCode/server/{t}", "RawQuickSearchBySearchCode/server/{t}", None),
    ("Readers: every reader", "server", "EmptyQuickSearch/server/{t}", "RawEveryReader/server/{t}", 11),
    ("Periodicals: list opened", "server", "MagzListOpened/server/{t}", "RawMagzListOpened/server/{t}", 1.3),
    ("Periodicals: search by name", "server", "MagzListSearch/server/0/{t}", "RawMagzListSearch/server/0/{t}", None),
    ("Periodicals: spell-code start", "server", "MagzListSearch/server/1/{t}", "RawMagzListSearch/server/1/{t}", None),
    ("Statistics: a month", "server", "StatsMonth/server/0/{t}", "StatsMonth/server/1/{t}", 1.3),
    ("Statistics: whole period", "server", "StatsWholePeriod/server/0/{t}", "StatsWholePeriod/server/1/{t}", 11),
    ("Statistics: class I, a month", "server", "StatsDrillDownMonth/server/0/{t}", "StatsDrillDownMonth/server/1/{t}", 1.3),
    ("Holdings", "server", "Holdings/server/0/{t}", "Holdings/server/1/{t}", 11),
    ("Holdings in stock", "server", "HoldingsInStock/server/0/{t}", "HoldingsInStock/server/1/{t}", 11),
    ("Reader ranking: a month", "server", "ReaderRankingMonth/server/0/{t}", "ReaderRankingMonth/server/1/{t}", 1.3),
    ("Reader ranking: whole period", "server", "ReaderRankingWholePeriod/server/0/{t}", "ReaderRankingWholePeriod/server/1/{t}", 11),
    ("Item ranking: a month", "server", "ItemRankingMonth/server/0/{t}", "ItemRankingMonth/server/1/{t}", 1.3),
    ("Item ranking: a month, lent at least once", "server", "ItemRankingMonthLent/server/0/{t}",
     "ItemRankingMonthLent/server/1/{t}", 1.3),
    ("Item ranking: whole period", "server", "ItemRankingWholePeriod/server/0/{t}", "ItemRankingWholePeriod/server/1/{t}", 11),
    ("Borrow query: a month", "server", "BorrowQueryMonth/server/0/{t}", "BorrowQueryMonth/server/1/{t}", 1.3),
    ("Overdue list", "server", "OverdueList/server/0/{t}", "OverdueList/server/1/{t}", 11),
    ("Overdue list at login (first page)", "server", "OverdueListAtLogin/server/{t}",
     "RawFirstPage/server/{t}", 1.3),
]


def load(paths, key="cpu_time"):
    """name -> ms (CPU or real): the median of the repetitions when there are some, else the one run."""
    times, medians = {}, {}
    for path in paths:
        if not path.endswith(".json"):
            # The console output of a run stopped before it wrote its JSON: its single runs.
            with open(path) as f:
                for line in f:
                    m = CONSOLE_LINE.match(line)
                    if not m or m.group(1).endswith(("_mean", "_median", "_stddev", "_cv")):
                        continue
                    value, unit = (m.group(2), m.group(3)) if key == "real_time" else (m.group(4), m.group(5))
                    name = m.group(1).split("/iterations:")[0].split("/min_time:")[0]
                    times.setdefault(name, float(value) * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit])
            continue
        with open(path) as f:
            try:
                data = json.load(f)
            except json.JSONDecodeError:   # a run still writing
                continue
        for b in data.get("benchmarks", []):
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
            name = b["run_name"] if "run_name" in b else b["name"]
            name = name.split("/iterations:")[0].split("/min_time:")[0].split("/real_time")[0]
            if b.get("run_type") == "aggregate":
                if b.get("aggregate_name") == "median":
                    medians[name] = b[key] * scale
            else:
                times.setdefault(name, b[key] * scale)
    times.update(medians)
    return times


def fmt(ms):
    if ms is None:
        return "–"
    return f"{ms:.3g} ms" if ms < 1000 else f"{ms / 1000:.3g} s"


# Steps that wait on the disk more than they compute: shown in real time as well.
IO_STEPS = ("Backup with its check", "Compaction", "Upgrade into a fresh database", "Import 10,000 readers",
            "Search codes of every copy")


def table(t, steps):
    print("| Step | Engine | 1x | 10x | Growth | Raw 1x | Raw 10x | Raw growth | Layer/raw 10x | Target |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for step, engine, layer, raw, allowed in steps:
        a, b = t.get(layer.format(t=1)), t.get(layer.format(t=10))
        if a is None and b is None:
            continue
        ra = t.get(raw.format(t=1)) if raw else None
        rb = t.get(raw.format(t=10)) if raw else None
        growth = f"{b / a:.2f}x" if a and b else "–"
        rgrowth = f"{rb / ra:.2f}x" if ra and rb else "–"
        ratio = f"{b / rb:.2f}x" if b and rb else "–"
        target = "–" if allowed is None else (f"≤{allowed}x")
        print(f"| {step} | {engine} | {fmt(a)} | {fmt(b)} | {growth} | {fmt(ra)} | {fmt(rb)} | {rgrowth} | {ratio} | {target} |")


def main():
    # --server: the server's tables only
    server_only = "--server" in sys.argv[1:]
    paths = [p for p in sys.argv[1:] if p != "--server"]
    if not server_only:
        print("CPU time, median of the repetitions:\n")
        table(load(paths), STEPS)
        print("\nReal time of the steps that wait on the disk:\n")
        table(load(paths, "real_time"), [s for s in STEPS if s[0] in IO_STEPS])
        print()
    real = load(paths, "real_time")
    if any(real.get(s[2].format(t=t)) for s in SERVER_STEPS for t in (1, 10)):
        print("The server, real time (the client's and the server's work):\n")
        table(real, SERVER_STEPS)
        print("\nThe server, the client's CPU time:\n")
        table(load(paths), SERVER_STEPS)


if __name__ == "__main__":
    main()
