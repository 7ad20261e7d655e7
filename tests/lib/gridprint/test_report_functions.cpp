// The grid printing's report functions as templates call them: Chinese money, dates, padding,
// their registration at start and the editor that lists them.
#include "lib/gridprint/uXJPrintGrid.h"
#include "platform/db/Money.h"
#include "platform/reports/RMExprEditor.h"
#include "tests/support/FileOnlySuites.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace qj::reports;
using Kind = TQREvResult::Kind;

namespace {

// Tests the grid printing's report functions by evaluating template expressions as strings and
// checking the kind and value of each TQREvResult. Registered calls RegisterGridPrintFunctions
// from its constructor, and eval keeps one as a function-local static, so the functions are
// registered on the first eval and never again. Tests that call evaluateExpression directly, or
// read the registry, first evaluate "1" through eval so that registration has already happened.
// expectTexts runs a table of expression and expected-text pairs and requires a String result for
// each. Later tests read the registry, supply page values through their own ExprEnvironment and
// drive the expression editor's function list.
struct Registered {
    Registered() { qj::gridprint::RegisterGridPrintFunctions(); }
};

TQREvResult eval(const QString &expression)
{
    // A static local is built on the first call only, so RegisterGridPrintFunctions runs before
    // the first expression and never a second time from here.
    static Registered once;
    return evaluateExpression(expression);
}

struct TextCase {
    const char *expression;
    const char *expected;
};

// EXPECT does not stop the loop, so every case is checked even after a failure. The kind message
// prints the actual result as text, which shows what an error or a number produced instead.
void expectTexts(const std::vector<TextCase> &cases)
{
    for (const TextCase &c : cases) {
        const TQREvResult r = eval(QString::fromUtf8(c.expression));
        EXPECT_EQ(r.kind, Kind::String) << c.expression << " gave " << r.toText().toStdString();
        EXPECT_EQ(r.strResult, QString::fromUtf8(c.expected)) << c.expression;
    }
}

} // namespace

KELPO_FILE_ONLY_SUITE(ReportFunctions);

TEST(ReportFunctions, rmbdxWritesTheChequeLayout)
{
    // Each of the ten places is written as its digit slot followed by its unit. Unused leading
    // slots are spaces, and the slot just above the leading digit holds ￥. For 100, 壹 sits at 佰,
    // so the lower 仟's slot gets ￥. With eight integer digits no slot is left, so 12345678.9 has
    // no ￥. Zero and nine-digit amounts give empty text, and a negative amount is prefixed with 负.
    expectTexts({
        {"RMBDX(0)", ""},
        {"RMBDX(0.05)", " 仟 佰 拾 万 仟 佰 拾 元￥角伍分"},
        {"RMBDX(10.5)", " 仟 佰 拾 万 仟￥佰壹拾零元伍角零分"},
        {"RMBDX(100)", " 仟 佰 拾 万￥仟壹佰零拾零元零角零分"},
        {"RMBDX(123.45)", " 仟 佰 拾 万￥仟壹佰贰拾叁元肆角伍分"},
        // Fen from the decimal value: 1.005 is one yuan and one fen, not one yuan.
        {"RMBDX(1.005)", " 仟 佰 拾 万 仟 佰￥拾壹元零角壹分"},
        {"RMBDX(9999999.99)", "￥仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {"RMBDX(12345678.9)", "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌元玖角零分"},
        {"RMBDX(100000001.01)", ""},
        {"RMBDX(-12.5)", "负 仟 佰 拾 万 仟￥佰壹拾贰元伍角零分"},
        {"RMB(1234.5)", "￥1,234.50"},
        {"RMB(-0.5)", "￥-0.50"},
        {"RMB(1.005)", "￥1.01"},
        // Rounded once, from the value as written: 0.495 fen is none, 1.495 fen one.
        {"RMBDX(0.00495)", " 仟 佰 拾 万 仟 佰 拾 元￥角零分"},
        {"RMBDX(0.01495)", " 仟 佰 拾 万 仟 佰 拾 元￥角壹分"},
        {"RMB(0.00495)", "￥0.00"},
        {"RMB(-0.01495)", "￥-0.01"},
        {"RMB('')", ""}, // an empty field's value: a record without a price prints nothing
    });
    // The two functions report bad input differently: RMBDX returns an Error result, while RMB's
    // message is read from its string result.
    EXPECT_EQ(eval(QStringLiteral("RMBDX('abc')")).kind, Kind::Error);
    EXPECT_EQ(eval(QStringLiteral("RMB('abc')")).strResult, QStringLiteral("数据类型必须为整数或浮点数"));
    // The first ten characters are the place units in the order the layout writes them, and the
    // last ten are the digits from zero to nine.
    EXPECT_EQ(qj::gridprint::capitalMoneyTable(), QStringLiteral("仟佰拾万仟佰拾元角分零壹贰叁肆伍陆柒捌玖"));
}

// A template's RMB() of a Double field prints the amount the grids, exports and sums show.
TEST(ReportFunctions, rmbPrintsTheAmountTheGridsShow)
{
    // Each amount sits on or near a half-fen boundary, where binary doubles round differently from
    // their decimal text (2.675, 1.005, 0.1 + 0.2). Whatever moneyText gives after the ￥ is what
    // RMB must give.
    for (const double amount : {0.00495, 12.34495, 3.0149999999999997, 3.015, 12.345, 2.675, 1.005, -2.675,
                                0.005, 0.285, 0.1 + 0.2}) {
        // Written with all its digits, a literal is that double.
        const QString call = QStringLiteral("RMB(%1)").arg(QString::number(amount, 'g', 17));
        EXPECT_EQ(eval(call).strResult, QStringLiteral("￥") + qj::db::moneyText(amount))
            << call.toStdString();
    }
}

TEST(ReportFunctions, datesTimesAndNames)
{
    // CALCDATE adds days, months and years in that order of arguments. A month that overflows
    // rolls on: 31 January plus one month is 31 February, which in 2005 becomes 3 March.
    // 2005-12-15 plus 2 years, 1 month and 20 days gives 2008-02-04. CALCTIME adds hours, minutes
    // and seconds and wraps within the day. Unreadable dates keep the layout, with blanks for the
    // digits.
    expectTexts({
        {"LongDate('2013-05-20')", "2013年05月20日"},
        {"LongDate('abc')", "    年  月  日"},
        {"LongDate1('2013-5-2 10:30')", "2013-05-02"},
        {"LongDate1('abc')", "          "},
        {"CALCDATE('2005-01-31', 0, 1, 0)", "2005-03-03"},
        {"CALCDATE('2005-01-15', 0, -12, 0)", "2004-01-15"},
        {"CALCDATE('2005-12-15', 20, 1, 2)", "2008-02-04"},
        // Whole dates: no wrap after 6 June 2079.
        {"CALCDATE('2079-06-01', 10, 0, 0)", "2079-06-11"},
        {"CALCDATE('2100-02-28', 1, 0, 0)", "2100-03-01"},
        {"CALCTIME('10:59:30', 0, 0, 30)", "11:00:00"},
        {"CALCTIME('00:00:10', 0, 0, -20)", "23:59:50"},
        {"CALCTIME('23:30:00', 1, 0, 0)", "00:30:00"},
        {"DAYSTRING(1)", "星期日"},
        {"DAYSTRING(7)", "星期六"},
        {"MONTHSTRING(12)", "十二月"},
        {"FORMATDATETIME('2013-05-20 08:07:06', 'yyyy\"年\"m\"月\"d\"日\" hh:nn:ss dddd')",
         "2013年5月20日 08:07:06 星期一"},
        {"CURRENCY", "￥"},
    });
    struct IntCase {
        const char *expression;
        int expected;
    };
    // DAYOFWEEK counts from Sunday as 1, matching DAYSTRING. STRLEN counts a Chinese character as
    // two, so 'ab图' and '图书' both give 4.
    for (const IntCase &c : std::vector<IntCase>{{"DAYOFWEEK('2013-05-19')", 1},
                                                 {"DAYOFWEEK('2013-05-20')", 2},
                                                 {"DAYOFWEEK('2013-05-25')", 7},
                                                 {"EXTRACTDAY('2013-05-20')", 20},
                                                 {"EXTRACTMONTH('2013-05-20')", 5},
                                                 {"EXTRACTYEAR('2013-05-20')", 2013},
                                                 {"STRTOINT('42')", 42},
                                                 {"STRLEN('图书')", 4},
                                                 {"STRLEN('ab图')", 4},
                                                 {"ABS(-7)", 7}}) {
        const TQREvResult r = eval(QString::fromUtf8(c.expression));
        EXPECT_EQ(r.kind, Kind::Integer) << c.expression;
        EXPECT_EQ(r.intResult, c.expected) << c.expression;
    }
    // DATEDIFF gives the second date minus the first, as a double: 1 to 20 May is 19.
    EXPECT_DOUBLE_EQ(eval(QStringLiteral("DATEDIFF('2013-05-01', '2013-05-20')")).dblResult, 19);
    // An empty string converts to 0 here, while STRTOINT('x') below is an error.
    EXPECT_DOUBLE_EQ(eval(QStringLiteral("STRTONUM('')")).dblResult, 0);
    EXPECT_DOUBLE_EQ(eval(QStringLiteral("STRTONUM('2.5')")).dblResult, 2.5);
    // These inputs are out of range or of the wrong type: days outside 1 to 7, months outside 1 to
    // 12, a fractional count, a number or unreadable text where a date is needed, and text for
    // ABS.
    for (const char *bad :
         {"DAYSTRING(0)", "DAYSTRING(8)", "MONTHSTRING(13)", "MONTHSTRING(0)", "STRTOINT('x')",
          "CALCDATE('2005-01-31', 0.5, 1, 0)", "EXTRACTDAY(5)", "DAYOFWEEK('abc')", "ABS('x')"})
        EXPECT_EQ(eval(QString::fromUtf8(bad)).kind, Kind::Error) << bad;
}

TEST(ReportFunctions, stringsPaddingFormatsAndRounding)
{
    // STRETCHSTR puts the given number of spaces between characters and none at the ends. PADLEFT
    // and PADRIGHT pad to a width counted in bytes, so '图书' (4 bytes) to 6 gets two spaces. Longer
    // text is kept whole. INSERTSTR takes %s, %% for a literal percent, a width, an index with a
    // colon, and '-' to pad on the right.
    expectTexts({
        {"TRIM('  a b  ')", "a b"},
        {"STRETCHSTR('abc', 2)", "a  b  c"},
        // A Chinese character keeps its two bytes together.
        {"STRETCHSTR('图书', 1)", "图 书"},
        {"PADLEFTZERO(42, 5)", "00042"},
        {"PADLEFTZERO('7', 3)", "007"},
        {"PADLEFT('abcdef', 3)", "abcdef"},
        {"PADLEFT('图书', 6)", "  图书"},
        {"PADRIGHT(12, 4)", "12  "},
        {"PADLEFT(TRUE, 2)", "  "},
        {"CHR(65)", "A"},
        {"INSERTSTR('共 %s 册', '12')", "共 12 册"},
        {"INSERTSTR('100%% %s', 'x')", "100% x"},
        {"INSERTSTR('[%5s|%0:-3s]', 'ab')", "[   ab|ab ]"},
        {"INSERTSTR('%0:s-%0:s', 'a')", "a-a"},
        {"INSERTSTR('no directive', 'x')", "no directive"},
    });
    // Each of these is rejected: a type other than s, more directives than arguments, an index
    // beyond the one argument, a lone trailing %, a * width, and a format that is not a string.
    for (const char *bad : {"INSERTSTR('%d', 'x')", "INSERTSTR('%s %s', 'x')", "INSERTSTR('%1:s', 'x')",
                            "INSERTSTR('50%', 'x')", "INSERTSTR('%*s', 'x')", "INSERTSTR(1, 'x')"})
        EXPECT_EQ(eval(QString::fromUtf8(bad)).kind, Kind::Error) << bad;

    struct RoundCase {
        const char *expression;
        double expected;
    };
    // A negative digit count rounds to tens. Ties go to the even neighbour: 2.5 gives 2 and 3.5
    // gives 4. ABS of a float stays Float.
    for (const RoundCase &c : std::vector<RoundCase>{{"ROUND(126.12, 1)", 126.1},
                                                     {"ROUND(126.12, -1)", 130},
                                                     {"ROUND(2.5, 0)", 2},
                                                     {"ROUND(3.5, 0)", 4},
                                                     {"ABS(-2.25)", 2.25}}) {
        const TQREvResult r = eval(QString::fromUtf8(c.expression));
        EXPECT_EQ(r.kind, Kind::Float) << c.expression;
        EXPECT_DOUBLE_EQ(r.dblResult, c.expected) << c.expression;
    }
    // ROUND accepts only a float first argument, so an integer is an Error.
    EXPECT_EQ(eval(QStringLiteral("ROUND(3, 1)")).kind, Kind::Error);
    // A string result holds at most 255 bytes, never half a character.
    const TQREvResult long_ = eval(QStringLiteral("PADLEFT('图', 400)"));
    EXPECT_EQ(qj::reports::gbkLength(long_.strResult), 255);
    const TQREvResult stretched = eval(QStringLiteral(
        "STRETCHSTR('"
        "图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图"
        "图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图图', 1)"));
    // Stretching the characters goes past 255 bytes. Because a two-byte character is never split,
    // the cut lands at 254 or 255, depending on where the last whole character ends.
    EXPECT_LE(qj::reports::gbkLength(stretched.strResult), 255);
    EXPECT_GE(qj::reports::gbkLength(stretched.strResult), 254);
}

TEST(ReportFunctions, theThirtyOneAreRegisteredInOrderAndOnlyOnce)
{
    eval(QStringLiteral("1"));
    // Only entries with the vendor DudIza are this library's. Their order is the order of
    // registration.
    const auto all = registeredReportFunctions();
    QStringList ours;
    for (const ReportFunctionEntry &e : all)
        if (e.vendor == QLatin1String("DudIza"))
            ours << e.name;
    EXPECT_EQ(ours,
              QStringList({"PAGENUM",      "PAGECOUNT",   "SPANPAGENUM",    "SPANPAGECOUNT", "RMBDX",
                           "RMB",          "LongDate",    "LongDate1",      "CURRENCY",      "STRTOINT",
                           "STRTONUM",     "DATEDIFF",    "FORMATDATETIME", "CALCDATE",      "EXTRACTDAY",
                           "EXTRACTMONTH", "EXTRACTYEAR", "DAYOFWEEK",      "DAYSTRING",     "MONTHSTRING",
                           "CALCTIME",     "TRIM",        "STRLEN",         "STRETCHSTR",    "CHR",
                           "ABS",          "PADLEFT",     "PADRIGHT",       "PADLEFTZERO",   "INSERTSTR",
                           "ROUND"}));
    // The lookup ignores case: "rmbdx" finds RMBDX.
    const auto rmbdx = findReportFunction(QStringLiteral("rmbdx"));
    ASSERT_TRUE(rmbdx);
    EXPECT_EQ(rmbdx->className, QStringLiteral("TQREvRmbDxFunction"));
    EXPECT_EQ(rmbdx->descriptor, QStringLiteral("3N"));
    EXPECT_EQ(rmbdx->syntax(), QStringLiteral("RMBDx(<F>)"));
    EXPECT_EQ(rmbdx->help(), QStringLiteral("将整数或浮点数转换成人民币大写"));

    // A second registration of a name, by anyone, leaves the first in force.
    EXPECT_FALSE(RegisterReportFunction<qj::gridprint::TQREvTrimFunction>(
        QStringLiteral("TQREvTrimFunction"), QStringLiteral("RmbDx"), QStringLiteral("x|y"),
        QStringLiteral("other"), QStringLiteral("7S")));
    // A second full registration must leave the registry's size unchanged and keep RMBDX bound to
    // the original function.
    qj::gridprint::RegisterGridPrintFunctions();
    EXPECT_EQ(registeredReportFunctions().size(), all.size());
    EXPECT_EQ(findReportFunction(QStringLiteral("RMBDX"))->vendor, QStringLiteral("DudIza"));
    EXPECT_EQ(eval(QStringLiteral("RMBDX(0.05)")).strResult,
              QStringLiteral(" 仟 佰 拾 万 仟 佰 拾 元￥角伍分"));
}

TEST(ReportFunctions, pageFunctionsTakeTheRunningReportsValues)
{
    // The four run values come back, in order, as PAGENUM, PAGECOUNT, SPANPAGENUM and
    // SPANPAGECOUNT. No field names resolve.
    struct Run : ExprEnvironment {
        std::optional<TQREvResult> fieldValue(const QString &) const override { return std::nullopt; }
        ReportRunValues runValues() const override { return {3, 7, 2, 4}; }
    } run;
    eval(QStringLiteral("1"));
    // A string plus an integer concatenates the number's text, which builds the caption from the
    // four values.
    EXPECT_EQ(
        evaluateExpression(
            QStringLiteral("'第 '+PAGENUM+' 页 共 '+PAGECOUNT+' 页 ('+SPANPAGENUM+'/'+SPANPAGECOUNT+')'"),
            &run)
            .strResult,
        QStringLiteral("第 3 页 共 7 页 (2/4)"));
    // Without a grid printer a report is span 1 of 1.
    EXPECT_EQ(evaluateExpression(QStringLiteral("SPANPAGECOUNT")).intResult, 1);
    // They take no arguments: any is the expression error, as a wrong count is elsewhere.
    for (const char *call :
         {"PAGENUM(1)", "PAGECOUNT(1)", "SPANPAGENUM('a')", "SPANPAGECOUNT(1, 2)", "TRIM()"})
        EXPECT_EQ(evaluateExpression(QString::fromLatin1(call), &run).kind, Kind::Error) << call;
}

TEST(ReportFunctions, theEditorListsTheFunctionsAndInsertsACall)
{
    eval(QStringLiteral("1"));
    // The editor starts with an expression and a list of field names. Top-level item 0 of the
    // function list holds the fields and item 1 holds the functions.
    TRMExprEditor editor(QStringLiteral("'合计'+"), {QStringLiteral("BookPrice")});
    auto *list = editor.findChild<QTreeWidget *>(QStringLiteral("FunctionList"));
    auto *edit = editor.findChild<QLineEdit *>(QStringLiteral("EditExpression"));
    ASSERT_TRUE(list && edit);
    QTreeWidgetItem *functions = list->topLevelItem(1);
    QTreeWidgetItem *rmbdx = nullptr;
    for (int i = 0; i < functions->childCount(); ++i)
        if (functions->child(i)->text(0) == QLatin1String("RMBDX"))
            rmbdx = functions->child(i);
    ASSERT_TRUE(rmbdx);
    EXPECT_EQ(rmbdx->text(1), QStringLiteral("RMBDx(<F>)"));
    EXPECT_EQ(rmbdx->text(2), QStringLiteral("将整数或浮点数转换成人民币大写"));
    // The cursor is placed at the end, so the call is appended after "'合计'+".
    edit->setCursorPosition(int(edit->text().size()));
    list->setCurrentItem(rmbdx);
    editor.insertCurrent();
    // The field inserted after the function call lands inside its parentheses, which gives
    // RMBDX(BookPrice).
    list->setCurrentItem(list->topLevelItem(0)->child(0));
    editor.insertCurrent();
    EXPECT_EQ(editor.expression(), QStringLiteral("'合计'+RMBDX(BookPrice)"));
    editor.resize(760, 520);
    editor.show();
    // The screenshot is saved only when the variable names a folder. Otherwise the test writes no
    // file.
    if (const QString shots = qEnvironmentVariable("KELPO_SCREENS"); !shots.isEmpty())
        editor.grab().save(shots + QStringLiteral("/expression_editor.png"));
}
