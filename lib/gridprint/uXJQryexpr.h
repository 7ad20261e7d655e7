#pragma once
// The grid printing's report functions: Chinese money in figures and capitals, Chinese dates,
// date and time arithmetic, string padding. Strings count GBK bytes (a Chinese character is 2),
// as the library's other programs count them. Registered by uXJPrintGrid at start.
#include "platform/reports/ReportExpr.h"

#include <QDateTime>

#include <optional>

namespace qj::gridprint {

using qj::reports::ReportCallArgs;
using qj::reports::TQREvElementFunction;
using qj::reports::TQREvResult;

/// The capital-money table: the column units "仟佰拾万仟佰拾元角分" then the digits
/// "零壹贰叁肆伍陆柒捌玖".
const QString &capitalMoneyTable();

/// A date (and time) as the program writes them: "yyyy-MM-dd", optionally followed by
/// "HH:mm[:ss]"; a time alone is a time of 1899-12-30. nullopt when the text is neither.
std::optional<QDateTime> readDateTime(const QString &text);
/// A time "HH:mm[:ss[.zzz]]" (or the time of a date and time); nullopt when it is none.
std::optional<QTime> readTime(const QString &text);
/// A date and time written with the report's format letters: yyyy yy mmmm mmm mm m dddd ddd dd d
/// hh h nn n ss s zzz, text in quotes kept, m after h meaning minutes.
QString formatDateTime(const QDateTime &value, const QString &format);

#define QJ_REPORT_FUNCTION(Name)                                                                             \
    class Name : public TQREvElementFunction {                                                               \
    public:                                                                                                  \
        TQREvResult Calculate(const ReportCallArgs &args) const override;                                    \
    };

QJ_REPORT_FUNCTION(TQREvRmbDxFunction)
QJ_REPORT_FUNCTION(TQREvYuanFunction)
QJ_REPORT_FUNCTION(TQREvLongDateFunction)
QJ_REPORT_FUNCTION(TQREvLongDate1Function)
QJ_REPORT_FUNCTION(TQREvCurrencyFunction)
QJ_REPORT_FUNCTION(TQREvStrToIntFunction)
QJ_REPORT_FUNCTION(TQREvStrToNumFunction)
QJ_REPORT_FUNCTION(TQREvDateDiffFunction)
QJ_REPORT_FUNCTION(TQREvFormatDateTimeFunction)
QJ_REPORT_FUNCTION(TQREvCalcDateFunction)
QJ_REPORT_FUNCTION(TQREvExtractDayFunction)
QJ_REPORT_FUNCTION(TQREvExtractMonthFunction)
QJ_REPORT_FUNCTION(TQREvExtractYearFunction)
QJ_REPORT_FUNCTION(TQREvDayOfWeekFunction)
QJ_REPORT_FUNCTION(TQREvDayStringFunction)
QJ_REPORT_FUNCTION(TQREvMonthStringFunction)
QJ_REPORT_FUNCTION(TQREvCalcTimeFunction)
QJ_REPORT_FUNCTION(TQREvTrimFunction)
QJ_REPORT_FUNCTION(TQREvStrLenFunction)
QJ_REPORT_FUNCTION(TQREvStretchStrFunction)
QJ_REPORT_FUNCTION(TQREvChrFunction)
QJ_REPORT_FUNCTION(TQREvAbsFunction)
QJ_REPORT_FUNCTION(TQREvPadLeftFunction)
QJ_REPORT_FUNCTION(TQREvPadRightFunction)
QJ_REPORT_FUNCTION(TQREvPadLeftZeroFunction)
QJ_REPORT_FUNCTION(TQREvInsertStrFunction)
QJ_REPORT_FUNCTION(TQREvRoundFunction)

} // namespace qj::gridprint
