// A sample RTF document for looking at in a word processor: written into the folder
// KELPO_SCREENS names (skipped without it). Two span pages (the code column repeated), pages as
// many rows as A4 holds, evaluated page head and foot lines, escaped texts, a red data font; then
// the same on landscape paper.
#include "tests/lib/gridprint/RtfFixture.h"

using qj::gridprint::TPrintFont;

namespace {

TEST_F(RtfExport, SampleDocumentForTheWordProcessor)
{
    if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    std::vector<QByteArray> codes;
    for (int i = 1; i <= 45; ++i)
        codes.push_back(QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')).toUtf8());
    std::vector<BookRow> rows;
    const char *names[] = {"红楼梦", "C:\\temp\\{x}", "誠實的藍色聖誕", "三国演义（上）"};
    for (size_t i = 0; i < codes.size(); ++i)
        rows.push_back({codes[i].constData(), names[i % 4], "曹雪芹", 10.5 + double(i)});
    addBooks(rows);
    open({90, 260, 200, 90, 160, 220});
    printer.SetFixedCols(1);
    printer.SetPageTitle1(QStringLiteral("馆藏图书清单"));
    printer.SetPageTitle2(QStringLiteral("{2013 年度}"));
    printer.SetPageHeadExpr({QStringLiteral(
        "<<'图书馆' || '第 '+PAGENUM+' 页 / 共 '+PAGECOUNT+' 页' >> '拼页 '+SPANPAGENUM+'/'+SPANPAGECOUNT")});
    printer.SetGridHeadExpr({QStringLiteral("'制表: 王芳'")});
    printer.SetGridFootExpr({QStringLiteral("<<'小计' >> RMB(1234.5)")});
    TPrintFont red;
    red.color = Qt::red;
    printer.SetDataFont(red);
    printer.ExportRTF(qEnvironmentVariable("KELPO_SCREENS") + QStringLiteral("/gridprint-sample.rtf"));
    printer.Page().SetOrientation(qj::gridprint::TPrinterOrientation::poLandscape);
    printer.ExportRTF(qEnvironmentVariable("KELPO_SCREENS") +
                      QStringLiteral("/gridprint-sample-landscape.rtf"));
}

} // namespace
