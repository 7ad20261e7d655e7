// A look at printing as the operator sees it: the preview with its zoom menu open, the print
// dialog filled in and the progress box of a job under way. Written only when KELPO_SCREENS
// names a folder.
#include "platform/reports/ReportPrinting.h"
#include "platform/reports/uXJQrprogress.h"
#include "platform/reports/uXJRptPrev.h"
#include "platform/reports/uXJRrtPrDlg.h"
#include "tests/platform/reports/PrintingFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qj::reports;
using qj::reports::testsupport::NumberedReport;
using qj::reports::testsupport::RecordingPrinter;

// Writes three printing screenshots and skips when KELPO_SCREENS is empty. The first is the
// preview of a numbered report with its zoom menu open. The second is the print dialog, filled in
// before it is shown. The third is the progress form of a print run stepped three times, with its
// gauge and text set by hand from the run's progress.
TEST(ReportPrintingScreens, zzScreens)
{
    if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    const QString out = qEnvironmentVariable("KELPO_SCREENS");
    RecordingPrinter printer;
    NumberedReport numbered(60);

    TfrmNetScapePreview preview(&numbered.report);
    preview.setWindowState(Qt::WindowNoState);
    preview.resize(1000, 700);
    preview.show();
    // The preview is grabbed only once it is no longer busy. If it stays busy for 10 seconds, the
    // ASSERT ends the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.isBusy(); }, 10000));
    preview.setCurrentPage(1);
    // The menu opens under the tbLine button. Being its own window, it is painted into the grab at
    // its global position mapped into the preview.
    preview.ProcMenu->popup(preview.tbLine->mapToGlobal(QPoint(0, preview.tbLine->height())));
    QTest::qWait(100);
    QImage shot = preview.grab().toImage();
    {
        QPainter p(&shot);
        p.drawPixmap(preview.mapFromGlobal(preview.ProcMenu->pos()), preview.ProcMenu->grab());
    }
    shot.save(out + QStringLiteral("/preview-zoom-menu.png"));
    // Hiding the menu keeps it from covering the dialog shots that follow.
    preview.ProcMenu->hide();

    TRptPrintForm dialog;
    dialog.setReport(&numbered.report);
    dialog.E1->setValue(3);
    dialog.chkCollate->setChecked(true);
    dialog.show();
    QTest::qWait(50);
    dialog.grab().save(out + QStringLiteral("/print-dialog.png"));

    // The plan is built for the numbered report, and three steps leave the run part way through,
    // so the gauge shows a job under way.
    PrintRun run(QStringLiteral("书库针式"), numbered.report.title(),
                 planPrint(numbered.report, PrintChoice{QString(), 1, 0, 0, true}, 1));
    for (int i = 0; i < 3; ++i)
        run.step();
    TPrintProgressForm progress(run);
    progress.Gauge->setValue(run.progress());
    progress.Info->setText(QString::number(run.progress()) + QStringLiteral("% "));
    // Timer1 is stopped so that the gauge and text set just above stay as they are until the grab.
    progress.Timer1->stop();
    // The qualified call runs QWidget::show itself, not a show declared on the form's own class.
    progress.QWidget::show();
    QTest::qWait(50);
    progress.grab().save(out + QStringLiteral("/print-progress.png"));
}
