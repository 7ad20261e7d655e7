// A field's date in the usual form is written directly (a list prints one on every row): it must
// read as the calendar's own formatting writes it, from the first year to the last.
#include "platform/reports/RMReport.h"
#include "tests/support/FileOnlySuites.h"

#include <QDate>

#include <gtest/gtest.h>

KELPO_FILE_ONLY_SUITE(ReportValueText);

TEST(ReportValueText, datesInTheUsualFormReadAsTheCalendarWritesThem)
{
    std::vector<QDate> dates = {
        QDate(1, 1, 1),    QDate(9, 2, 3),      QDate(999, 12, 31), QDate(1000, 1, 1),  QDate(2013, 5, 20),
        QDate(2079, 6, 7), QDate(9999, 12, 31), QDate(-1, 3, 4),    QDate(10000, 1, 1), QDate()};
    for (QDate d(2011, 12, 25); d < QDate(2013, 1, 10); d = d.addDays(1))
        dates.push_back(d);
    for (const QDate &d : dates) {
        EXPECT_EQ(TRMReport::valueText(d, QString()), d.toString(QStringLiteral("yyyy-MM-dd"))) << d.year();
        EXPECT_EQ(TRMReport::valueText(d, QStringLiteral("yyyy-MM-dd")),
                  d.toString(QStringLiteral("yyyy-MM-dd")));
    }
    EXPECT_EQ(TRMReport::valueText(QDate(2013, 5, 20), QStringLiteral("yyyy年M月d日")),
              QStringLiteral("2013年5月20日"));
}
