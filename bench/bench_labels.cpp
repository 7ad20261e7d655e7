// Labels to PDF through the label window and the report engine: 1,000 barcode labels and 1,000
// spine labels of the reference load, each beside a plain QPdfWriter loop painting the same
// symbols and texts at the same places. Goal: each under 5 s.
#include "RefLoad.h"

#include "app/catalogue/uPrintBar.h"
#include "app/shell/SystemTables.h"
#include "app/shell/uDMData.h"
#include "platform/reports/ReportPage.h"
#include "platform/ui/AppPaths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Shared setup: a temporary program folder with both report templates, set as the program
// directory, and a data module on the reference database published through the global DMData.
struct Folder {
    QTemporaryDir dir;
    TDMData data;
    Folder()
    {
        QDir(dir.path()).mkpath(QStringLiteral("report"));
        // Copies the templates into the temporary report folder so that programPath("report/…")
        // resolves to them.
        for (const char *t : {"PrintBar.rmf", "PrintLab.rmf"})
            QFile::copy(QStringLiteral(KELPO_SOURCE_DIR "/report/") + QLatin1String(t),
                        dir.filePath(QStringLiteral("report/")) + QLatin1String(t));
        qj::setProgramDir(dir.path());
        data.ADOConnection1.open(qj::bench::referenceDatabase(), systemTables());
        // Must run before any TFrmPrintBar is built, since each one takes DMData->ADOConnection1.
        DMData = &data;
    }
};

Folder &folder()
{
    // Built once, on first use, and kept until the program exits.
    static Folder f;
    return f;
}

/// The label window with 1,000 labels made by "生成": barcodes 00050001 to 00051000, or the
/// spine labels of the copies with those barcodes.
void makeLabels(TFrmPrintBar &window, bool spine)
{
    (spine ? window.Rb2 : window.Rb1)->setChecked(true);
    // Inclusive range of 1,000 barcodes with a quantity of 1 each, which gives 1,000 labels.
    window.EditFrom->setText(QStringLiteral("00050001"));
    window.EditTo->setText(QStringLiteral("00051000"));
    window.EditQty->setValue(1);
    window.BtmakeClick();
}

// The timed loop covers building the window, making the labels, loading the template, preparing
// the report and writing the PDF. The spine flag selects Rb2 and the bookmark table.
void BM_LabelsToPdf(benchmark::State &state, bool spine)
{
    Folder &f = folder();
    const QString pdf = f.dir.filePath(QStringLiteral("labels.pdf"));
    for (auto _ : state) {
        TFrmPrintBar window(DMData->ADOConnection1);
        makeLabels(window, spine);
        // TemplateFile is read only after makeLabels, so it reflects the window as the label
        // choice left it.
        window.RMReport1.load(qj::programPath(QStringLiteral("report/") + window.TemplateFile));
        window.RMReport1.prepare();
        window.RMReport1.printToPdf(pdf);
        state.counters["labels"] = spine ? window.TblBookmark.recordCount() : window.TblBarcode.recordCount();
    }
}
// BENCHMARK_CAPTURE passes false or true as the spine flag and names the cases barcodes and spine.
BENCHMARK_CAPTURE(BM_LabelsToPdf, barcodes, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LabelsToPdf, spine, true)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The baseline: the same labels painted straight onto a PDF writer, in the templates' grid
/// (barcodes: 3 across, 30 mm rows; spine labels: 5 across, 42 mm rows).
void BM_PlainPdfWriter(benchmark::State &state, bool spine)
{
    Folder &f = folder();
    const QString pdf = f.dir.filePath(QStringLiteral("plain.pdf"));
    // The window and its labels are made once, outside the loop, so only the painting is timed.
    TFrmPrintBar window(DMData->ADOConnection1);
    makeLabels(window, spine);
    qj::db::MemTable &table = spine ? window.TblBookmark : window.TblBarcode;
    for (auto _ : state) {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(1200);
        QPainter painter(&writer);
        // Device units per millimetre: 1200 / 25.4 ≈ 47.24.
        const double mm = writer.resolution() / 25.4;
        const int across = spine ? 5 : 3;
        const double width = spine ? 34 : 58, gap = spine ? 2.5 : 3, height = spine ? 42 : 30;
        // Rows per page fit A4's 297 mm minus 24 mm. Barcodes: 273/30 gives 9 rows × 3 = 27 per
        // page. Spine labels: 273/42 gives 6 rows × 5 = 30 per page.
        const int perPage = across * int((297 - 24) / height);
        const QFont big(QStringLiteral("宋体"), 13, QFont::Bold);
        for (int i = 0; i < table.recordCount(); ++i) {
            // Starts a new page before the first label of every page after the first.
            if (i > 0 && i % perPage == 0)
                writer.newPage();
            const int slot = i % perPage;
            // A 15 mm left margin plus the column times the pitch, and a 12 mm top margin plus the
            // row times the height. For example, barcode slot 4 is column 1, row 1, at (15+61,
            // 12+30) = (76, 42) mm.
            const QPointF origin((15 + (slot % across) * (width + gap)) * mm,
                                 (12 + (slot / across) * height) * mm);
            if (spine) {
                painter.setFont(big);
                painter.drawRect(QRectF(origin + QPointF(mm, mm), QSizeF(32 * mm, 38 * mm)));
                painter.drawText(QRectF(origin + QPointF(mm, 4 * mm), QSizeF(32 * mm, 9 * mm)),
                                 Qt::AlignCenter, table.value(i, QStringLiteral("Scode1")).toString());
                painter.drawText(QRectF(origin + QPointF(mm, 16 * mm), QSizeF(32 * mm, 9 * mm)),
                                 Qt::AlignCenter, table.value(i, QStringLiteral("Scode2")).toString());
            } else {
                const auto shape = qj::reports::encodeBarcode(
                    QStringLiteral("code128"), table.value(i, QStringLiteral("Barcode")).toString(), true);
                qj::reports::paintBarcode(painter,
                                          QRectF(origin + QPointF(4 * mm, 3 * mm), QSizeF(50 * mm, 22 * mm)),
                                          *shape, Qt::black, QStringLiteral("Sans Serif"));
            }
        }
        // Ending the painter finishes the PDF inside the timed iteration, so the file write is
        // measured.
        painter.end();
        state.counters["labels"] = table.recordCount();
    }
}
BENCHMARK_CAPTURE(BM_PlainPdfWriter, barcodes, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_PlainPdfWriter, spine, true)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
