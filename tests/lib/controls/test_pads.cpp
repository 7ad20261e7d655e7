// The number pad's calculator, keys and placing, and the candidate pad's rows, width and place.
#include "lib/controls/uXJStdUtils.h"
#include "lib/controls/uXjIMEPad.h"
#include "lib/controls/uXjNumPad.h"
#include "tests/support/FileOnlySuites.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace qj::controls;

namespace {

/// Runs the characters of a key sequence ('<' is the backspace key, '±' the sign key).
QString run(TXJNumPad &pad, const QString &keys)
{
    // '<' becomes character 8 and '±' becomes '_', which ProcessKey takes as backspace and the
    // sign key.
    for (QChar ch : keys) {
        if (ch == u'<')
            ch = QChar(8);
        else if (ch == u'±')
            ch = QLatin1Char('_');
        pad.ProcessKey(ch);
    }
    return pad.Text();
}

} // namespace

KELPO_FILE_ONLY_SUITE(TXJNumPad);

TEST(TXJNumPad, KeysCalculateAsTheCalculatorRulesSay)
{
    struct Case {
        const char *keys;
        const char *shown;
    };
    const Case cases[] = {
        {"12+3=", "15"},   {"12+3%", "12.36"},    // 12 + 12 × 3 / 100
        {"50*4%", "2"},                           // with * the per cent is V / 100
        {"5/0=", "Error"}, {"5/0=123+", "Error"}, // in error every key but C is ignored
        {"5/0=C", "0"},    {"5/2=", "2.5"},       {"10*10=", "100"},
        {"5±", "-5"},      {"1.2.3", "1.23"}, // a second "." is not added
        {"7<", "0"},       {"12<", "1"},          {"9-3.5=", "5.5"},
    };
    // Each case runs on a new pad, so no state carries from one case to the next. fromUtf8 is
    // needed because '±' is more than one byte in UTF-8.
    for (const Case &c : cases) {
        TXJNumPad pad;
        EXPECT_EQ(run(pad, QString::fromUtf8(c.keys)), QString::fromUtf8(c.shown)) << c.keys;
    }
}

TEST(TXJNumPad, BackspaceOnANegativeDigitLeavesZero)
{
    TXJNumPad pad;
    run(pad, QStringLiteral("5±"));
    // Backspace on "-5" leaves "0", not a lone "-".
    pad.ProcessKey(QChar(8)); // "-5": two characters starting with "-"
    EXPECT_EQ(pad.Text(), QStringLiteral("0"));
}

TEST(TXJNumPad, AnOverflowShowsErrorNeverInfinity)
{
    TXJNumPad pad;
    pad.SetValue(1e308);
    // 1e308 × 10 exceeds the largest double. The pad moves to StError and shows Error, and the 7
    // typed afterwards is ignored.
    run(pad, QStringLiteral("*10="));
    EXPECT_EQ(pad.Text(), QStringLiteral("Error"));
    EXPECT_EQ(pad.CurrentState(), TXJNumPad::StError);
    run(pad, QStringLiteral("7"));
    EXPECT_EQ(pad.Text(), QStringLiteral("Error"));
}

TEST(TXJNumPad, SetValueTrimsTrailingZerosAndTheSeparator)
{
    const std::pair<double, const char *> cases[] = {
        {2.5, "2.5"}, {100, "100"}, {-0.125, "-0.125"}, {0, "0"}};
    for (const auto &[value, shown] : cases) {
        TXJNumPad pad;
        pad.SetValue(value);
        // Examples: 2.5 stays "2.5", 100 keeps its integer zeros, and 0 shows as "0".
        EXPECT_EQ(pad.Text(), QString::fromLatin1(shown)) << value;
    }
}

TEST(TXJNumPad, EscClearsANumberAndCancelsAFreshPad)
{
    QLineEdit owner;
    owner.show();
    // The pad is parented to owner, which deletes it when the test ends.
    auto *pad = new TXJNumPad(&owner);
    int cancels = 0;
    pad->OnCancel = [&](QObject *) { ++cancels; };
    pad->ShowAt(owner.width(), owner.height());
    QTest::keyClicks(pad, QStringLiteral("12"));
    EXPECT_EQ(pad->Text(), QStringLiteral("12"));
    // The first Esc clears "12" to "0" and leaves the pad open. The second Esc, on a pad already
    // showing 0, hides it and fires OnCancel once.
    QTest::keyClick(pad, Qt::Key_Escape);
    EXPECT_EQ(pad->Text(), QStringLiteral("0"));
    EXPECT_TRUE(pad->isVisible());
    EXPECT_EQ(cancels, 0);
    QTest::keyClick(pad, Qt::Key_Escape);
    EXPECT_FALSE(pad->isVisible());
    EXPECT_EQ(cancels, 1);
}

TEST(TXJNumPad, TypedKeysLightTheirKeyAndEnterAccepts)
{
    QLineEdit owner;
    owner.show();
    auto *pad = new TXJNumPad(&owner);
    int accepts = 0;
    pad->OnAccept = [&](QObject *) { ++accepts; };
    pad->ShowAt(0, 0);
    QTest::keyPress(pad, Qt::Key_7, Qt::NoModifier);
    // The digit key lights key 0 only while pressed; its release returns PressedKey to NoKey and
    // enters the digit.
    EXPECT_EQ(pad->PressedKey(), 0); // "7" is the first key
    QTest::keyRelease(pad, Qt::Key_7, Qt::NoModifier);
    EXPECT_EQ(pad->PressedKey(), TXJNumPad::NoKey);
    EXPECT_EQ(pad->Text(), QStringLiteral("7"));
    QTest::keyClick(pad, Qt::Key_Return);
    EXPECT_EQ(accepts, 1);
    EXPECT_FALSE(pad->isVisible());
}

TEST(TXJNumPad, TheMouseRunsAKeyReleasedWhereItWasPressed)
{
    QLineEdit owner;
    owner.show();
    auto *pad = new TXJNumPad(&owner);
    pad->ShowAt(0, 0);
    // Key 8 is the "1" key and key 9 the "2" key. A press on one that is released on the other
    // runs no key.
    const QPoint one = TXJNumPad::KeyRect(8).center(), two = TXJNumPad::KeyRect(9).center();
    QTest::mouseClick(pad, Qt::LeftButton, {}, one);
    EXPECT_EQ(pad->Text(), QStringLiteral("1"));
    QTest::mousePress(pad, Qt::LeftButton, {}, one);
    QTest::mouseRelease(pad, Qt::LeftButton, {}, two); // slid off: nothing
    EXPECT_EQ(pad->Text(), QStringLiteral("1"));
    EXPECT_EQ(TXJNumPad::KeyRect(18).width(), 40);
    EXPECT_EQ(TXJNumPad::KeyCaption(14), QStringLiteral("±"));
    EXPECT_EQ(pad->size(), QSize(84, 104));
}

TEST(TXJNumPad, APadOpenedInTheBottomRightCornerStaysOnScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget owner(nullptr, Qt::FramelessWindowHint);
    owner.setGeometry(screen.right() - 60, screen.bottom() - 20, 60, 20);
    owner.show();
    auto *pad = new TXJNumPad(&owner);
    // The requested point lies past the owner's right edge at the screen's bottom-right corner.
    // The pad is moved so its whole frame stays inside the screen.
    pad->ShowAt(owner.width() + 50, owner.height());
    EXPECT_TRUE(screen.contains(pad->frameGeometry())) << pad->x() << "," << pad->y();
}

KELPO_FILE_ONLY_SUITE(TXjIMEPad);

TEST(TXjIMEPad, ShowsAtMostEightRowsSizedToTheWidestCandidate)
{
    QLineEdit edit;
    edit.setGeometry(100, 100, 120, 20);
    edit.show();
    auto *pad = new TXjIMEPad(&edit);
    QStringList nine;
    for (int i = 0; i < 9; ++i)
        nine << QStringLiteral("中文%1").arg(i);
    nine[3] = QStringLiteral("图书馆管理系统");
    pad->SetCandidates(nine);
    pad->ShowAt(0, edit.height());
    // Nine candidates show eight rows. Rows are numbered from 1, so row 8 is nine[7] with its "·8:
    // " prefix, and row 9 is empty.
    EXPECT_EQ(pad->RowCount(), 8);
    EXPECT_EQ(pad->RowText(8), QStringLiteral("·8: 中文7"));
    EXPECT_TRUE(pad->RowText(9).isEmpty());
    // The width is the widest candidate's GBK width plus 50. The pad opens at the edit's global
    // bottom-left and leaves focus in the edit.
    EXPECT_EQ(pad->width(), GetGBKTextWidth(QFontMetrics(pad->font()), nine[3]) + 50);
    EXPECT_EQ(pad->pos(), edit.mapToGlobal(QPoint(0, edit.height())));
    EXPECT_FALSE(pad->hasFocus());
}

TEST(TXjIMEPad, TheHighlightedRowCountsFromTheFirstCandidateAndStopsAtTheLast)
{
    TXjIMEPad pad;
    pad.SetCandidates({QStringLiteral("书"), QStringLiteral("树"), QStringLiteral("数")});
    struct Case {
        int y;
        int row;
    };
    // RowAt gives (y - Margin) / 20, and 0 for the title area or past the last candidate. For
    // example, Margin + 59 gives 2, and Margin + 80 gives 4, which is beyond three candidates, so
    // 0.
    const Case cases[] = {{10, 0}, // the title row
                          {TXjIMEPad::Margin + 20, 1},
                          {TXjIMEPad::Margin + 59, 2},
                          {TXjIMEPad::Margin + 60, 3},
                          {TXjIMEPad::Margin + 80, 0}, // below the last candidate
                          {180, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(pad.RowAt(QPoint(20, c.y)), c.row) << c.y;
}

TEST(TXjIMEPad, APadThatWouldLeaveTheScreenAtTheBottomGoesAboveItsEdit)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget edit(nullptr, Qt::FramelessWindowHint);
    edit.setGeometry(200, screen.bottom() - 30, 100, 22);
    edit.show();
    auto *pad = new TXjIMEPad(&edit);
    pad->SetCandidates({QStringLiteral("中")});
    pad->ShowAt(0, edit.height());
    // Below the edit the pad would leave the screen, so it moves up by its own height plus the
    // edit's height. Its bottom then meets the edit's top.
    EXPECT_EQ(pad->y(), edit.mapToGlobal(QPoint(0, edit.height())).y() - pad->height() - edit.height());
    EXPECT_LE(pad->geometry().bottom(), edit.geometry().top());
}

TEST(TXjIMEPad, AClickHidesThePadAndReportsTheRow)
{
    QWidget owner;
    owner.show();
    auto *pad = new TXjIMEPad(&owner);
    pad->SetCandidates({QStringLiteral("书"), QStringLiteral("树")});
    pad->ShowAt(0, 0);
    int chosen = -1;
    pad->OnMouseDown = [&](TXjIMEPad *p) { chosen = p->ItemIndex(); };
    // Row 2 is clicked. The pad hides, and OnMouseDown reads ItemIndex as 2.
    QTest::mouseClick(pad, Qt::LeftButton, {}, pad->RowRect(2).center());
    EXPECT_FALSE(pad->isVisible());
    EXPECT_EQ(chosen, 2);
}
