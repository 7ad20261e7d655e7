// Whether a text fits its box is often settled from its characters' own widths without shaping
// it: that quick answer must always be the one measuring the shaped text gives, in fonts that
// kern their Latin letters and in fonts that take their ideographs from another font.
#include "platform/reports/ReportLines.h"
#include "tests/support/FileOnlySuites.h"

#include <gtest/gtest.h>
#include <random>

using namespace qj::reports;

namespace {

QFont font(const char *family, double points, bool bold = false)
{
    QFont f(QString::fromUtf8(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

/// Texts of a library's lists and texts that shaping treats specially: kerned pairs, ligatures,
/// blanks after ideographs, characters the quick answer leaves to measuring.
QStringList probeTexts()
{
    QStringList texts;
    for (const char *t : {"", " ", "AVAVAV To Ty Wa", "office affluent fjord", "图书 馆", "中  文 A", "图 1.",
                          "2013-05-20", "ISBN 7-5600-1234-5", "Ｆｕｌｌ、。", "café", "图书A V", "😀图书",
                          "上海古籍出版社", "Vol. 7, “quoted”", "\t制表"})
        texts << QString::fromUtf8(t);
    // And many more drawn from letters, digits, marks, blanks and ideographs (the same each run).
    const QString alphabet =
        QString::fromUtf8("AVTWYafilo1.,-/ 图书馆中文出版社 0123456789（）、。《》：１２");
    std::mt19937 draw(20261213);
    for (int i = 0; i < 400; ++i) {
        QString t;
        const int length = 1 + int(draw() % 24);
        for (int j = 0; j < length; ++j)
            t += alphabet[qsizetype(draw() % quint32(alphabet.size()))];
        texts << t;
    }
    return texts;
}

} // namespace

KELPO_FILE_ONLY_SUITE(ReportLines);

TEST(ReportLines, theQuickAnswerWhetherATextFitsIsTheMeasuredOne)
{
    const QStringList texts = probeTexts();
    for (const QFont &f :
         {font("宋体", 9), font("宋体", 12, true), font("DejaVu Sans", 10), font("DejaVu Serif", 7.5)}) {
        const TextMeasure exact(f); // only ever asked for widths
        const TextMeasure &quick = TextMeasure::of(f);
        for (const QString &text : texts) {
            const double w = exact.width(text);
            for (const double off : {-2.0, -0.5, -0.2, -0.01, -0.0001, 0.0, 0.0001, 0.01, 0.2, 0.5, 2.0}) {
                const double room = w + off;
                ASSERT_EQ(quick.fits(text, room), w <= room)
                    << f.family().toStdString() << " " << qPrintable(text) << " " << off;
                ASSERT_EQ(quick.fits(text, room, true), w < room)
                    << f.family().toStdString() << " " << qPrintable(text) << " " << off;
            }
        }
    }
}
