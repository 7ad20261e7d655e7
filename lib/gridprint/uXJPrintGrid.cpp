/*
 * Implements the four page functions of report expressions and, at program start, registers them
 * together with 27 other function classes under their expression names. Each page function reads
 * one integer from the running report's values and returns it, but only when it is called with no
 * arguments. Every registration goes through RegisterReportFunction with five strings: the class
 * name, the expression name, a description, a shared value and a descriptor. A local macro builds
 * these strings. The namespace-scope initializer at the end of the unit runs the registration
 * during static initialization.
 */
#include "lib/gridprint/uXJPrintGrid.h"

namespace qj::gridprint {

using qj::reports::RegisterReportFunction;

// The page functions take no arguments: a call with any is the expression error, as a wrong
// count is for every other function.

TQREvResult TQREvPageNumFunction::Calculate(const ReportCallArgs &args) const
{
    // page is the current page number; the RTF export's PageEnvironment restarts it at 1 for each
    // column span and adds one at each page break.
    return args.count() == 0 ? TQREvResult::integer(args.run().page) : TQREvResult::error();
}

TQREvResult TQREvPageCountFunction::Calculate(const ReportCallArgs &args) const
{
    // pageCount is the number of pages; the RTF export sets it to the pages one span takes, for
    // example 3 for 25 records at 10 per page, and at least 1.
    return args.count() == 0 ? TQREvResult::integer(args.run().pageCount) : TQREvResult::error();
}

TQREvResult TQREvcmbPageNumFunction::Calculate(const ReportCallArgs &args) const
{
    // spanPage is the 1-based number of the column span being written, where a span is one set of
    // columns that fits the paper width.
    return args.count() == 0 ? TQREvResult::integer(args.run().spanPage) : TQREvResult::error();
}

TQREvResult TQREvcmbPageCountFunction::Calculate(const ReportCallArgs &args) const
{
    // spanPageCount is the number of column spans the grid was split into; in the RTF export it
    // equals the number of tables.
    return args.count() == 0 ? TQREvResult::integer(args.run().spanPageCount) : TQREvResult::error();
}

void RegisterGridPrintFunctions()
{
    // This same value is passed unchanged as the fourth argument of every registration below.
    const QString v = QStringLiteral("DudIza");
// #Class turns the class name into the first string of the registration, so the C++ class and its
// expression name stay paired in one line. Each description puts the call form before '|' and its
// explanation after it.
#define QJ_REGISTER(Class, name, descriptor, description)                                                    \
    RegisterReportFunction<Class>(QStringLiteral(#Class), QStringLiteral(name), QStringLiteral(description), \
                                  v, QStringLiteral(descriptor))
    QJ_REGISTER(TQREvPageNumFunction, "PAGENUM", "3", "PageNum|取当前正确的页码(主要是拼页时使用)");
    QJ_REGISTER(TQREvPageCountFunction, "PAGECOUNT", "3", "PageCount|总页数");
    QJ_REGISTER(TQREvcmbPageNumFunction, "SPANPAGENUM", "3", "SpanPageNum|当前属于第几个拼页");
    QJ_REGISTER(TQREvcmbPageCountFunction, "SPANPAGECOUNT", "3", "SpanPageCount|共有多少个拼页");
    QJ_REGISTER(TQREvRmbDxFunction, "RMBDX", "3N", "RMBDx(<F>)|将整数或浮点数转换成人民币大写");
    QJ_REGISTER(TQREvYuanFunction, "RMB", "2N", "RMB(<F>)|将整数或浮点数转换为货币格式(￥#,##0.00)");
    QJ_REGISTER(TQREvLongDateFunction, "LongDate", "1S", "LongDate(<F>)|格式化日期为: yyyy年mm月dd日");
    QJ_REGISTER(TQREvLongDate1Function, "LongDate1", "1S", "LongDate1(<F>)|格式化日期为: yyyy-mm-dd");
    QJ_REGISTER(TQREvCurrencyFunction, "CURRENCY", "7", "CURRENCY|取当前缺省货币符号");
    QJ_REGISTER(TQREvStrToIntFunction, "STRTOINT", "7S", "STRTOINT(<X>)|将字符串转换成整数");
    QJ_REGISTER(TQREvStrToNumFunction, "STRTONUM", "7S", "STRTONUM(<X>)|将字符串转换成数字");
    QJ_REGISTER(TQREvDateDiffFunction, "DATEDIFF", "1SS",
                "DATEDIFF(<D1>,<D2>)|计算日期< D1 >与< D2 >之间的差值");
    QJ_REGISTER(TQREvFormatDateTimeFunction, "FORMATDATETIME", "1SS",
                "FORMATDATETIME(<D>,<F>)|用格式<F>格式化日期与时间<D>");
    QJ_REGISTER(TQREvCalcDateFunction, "CALCDATE", "1SNNN",
                "CALCDATE( DT, D, M, Y )|日期<DT>加上< D >日,< M >月,< Y >年");
    QJ_REGISTER(TQREvExtractDayFunction, "EXTRACTDAY", "1S", "EXTRACTDAY(<DATE>)|取日期<DATE>的日(Day)");
    QJ_REGISTER(TQREvExtractMonthFunction, "EXTRACTMONTH", "1S", "EXTRACTMONTH(<DATE>)|取日期<DATE>的月份");
    QJ_REGISTER(TQREvExtractYearFunction, "EXTRACTYEAR", "1S", "EXTRACTYEAR(<DATE>)|取日期<DATE>的年份");
    QJ_REGISTER(TQREvDayOfWeekFunction, "DAYOFWEEK", "1S", "DAYOFWEEK(<DATE>)|日期<DATE>是星期几(1..7)");
    QJ_REGISTER(TQREvDayStringFunction, "DAYSTRING", "1N", "DAYSTRING(<D>)|取数字<D>(0..6)的星期名");
    QJ_REGISTER(TQREvMonthStringFunction, "MONTHSTRING", "1N", "MONTHSTRING(<M>)|取数字<M>(1..12)的月份名");
    QJ_REGISTER(TQREvCalcTimeFunction, "CALCTIME", "1SNNN",
                "CALCTIME( T, H, M, S )|时间< T > 增加 H 小时, M 分钟 , S 秒");
    QJ_REGISTER(TQREvTrimFunction, "TRIM", "7S", "TRIM(<S>)|去除字符串< S >的前后空格");
    QJ_REGISTER(TQREvStrLenFunction, "STRLEN", "7S", "STRLEN(<S>)|返回< S >的字符长度");
    QJ_REGISTER(TQREvStretchStrFunction, "STRETCHSTR", "7SN",
                "STRETCHSTR(<S>,<L>)|在字符串< S >的每个字符之间添加< L >个空格");
    QJ_REGISTER(TQREvChrFunction, "CHR", "7N", "CHR(<I>)|将ASCII码转换成字符");
    QJ_REGISTER(TQREvAbsFunction, "ABS", "2N", "ABS(<I>)|返回< I >的绝对值");
    QJ_REGISTER(TQREvPadLeftFunction, "PADLEFT", "7SN",
                "PADLEFT(<S>,<Len>)|在字符串< S >前添加空格,直至长度为< Len >");
    QJ_REGISTER(TQREvPadRightFunction, "PADRIGHT", "7SN",
                "PADRIGHT(<S>,<Len>)|在字符串< S >后添加空格,直至长度为< Len >");
    QJ_REGISTER(TQREvPadLeftZeroFunction, "PADLEFTZERO", "7SN",
                "PADLEFTZERO(<S>,<Len>)|在字符串< S >后添加\"0\",直至长度为< Len >");
    QJ_REGISTER(TQREvInsertStrFunction, "INSERTSTR", "7SS",
                "INSERTSTR(<Source>,<Insert>)|在字符串<Source>包含\"%s\"的地方，用<Insert>代替");
    QJ_REGISTER(TQREvRoundFunction, "ROUND", "7NN",
                "ROUND(<浮点数>,<第几位取整>)|<浮点数>按<第几位取整>取整，round(126.12,1) ==> 126.1 ; "
                "round(126.12,-1) ==> 130  ");
#undef QJ_REGISTER
}

namespace {
// The unit's start: the functions are there before any report is laid out.
const bool registered = (RegisterGridPrintFunctions(), true);
} // namespace

} // namespace qj::gridprint
