// The title-row menu and the find box of the data grid.
#include "GridToolsFixture.h"

#include "lib/grid/uDBGridChart.h"
#include "lib/grid/uDBGridDlg.h"
#include "lib/grid/uFindEdit.h"
#include "lib/grid/uXJDBGridTitleMenu.h"
#include "lib/grid/uXJTranOut.h"

#include <QInputMethodEvent>
#include <QMenu>
#include <QSignalSpy>

#include <functional>

using qj::test::ScriptedPrompt;
using qj::ui::PromptAnswer;
using qj::ui::PromptRequest;

namespace {

/// Answers the next modal window with Cancel after noting its class and mode.
ScriptedPrompt::Handler noteDialog(QString &seen)
{
    // The handler holds a reference to the caller's QString, so that string must outlive the
    // prompt. It writes the dialog's class name and then adds a suffix: the mode for
    // TFrmDBGridDlg, or whether SourceGrid is set for TFrmTranOut. For example, the columns dialog
    // in mode 0 gives "TFrmDBGridDlg:0".
    return [&seen](const PromptRequest &r) {
        // With no dialog in the request, seen stays empty, so a case that expects a window fails
        // its comparison instead of dereferencing null.
        seen = r.dialog ? QString::fromLatin1(r.dialog->metaObject()->className()) : QString();
        if (auto *d = qobject_cast<TFrmDBGridDlg *>(r.dialog))
            seen += QStringLiteral(":%1").arg(d->Mode());
        if (auto *d = qobject_cast<TFrmTranOut *>(r.dialog))
            seen += d->SourceGrid ? QStringLiteral(":grid") : QStringLiteral(":none");
        // Rejected closes the window without applying anything, so one case cannot change the grid
        // for the next.
        return PromptAnswer{QDialog::Rejected, {}, false};
    };
}

} // namespace

TEST_F(GridTools, ARightClickOnTheTitlesBuildsTheMenuAnewEachTime)
{
    fillBooks();
    open();
    // Row 0 is the title row, so this point lies on the third column's title, and the same point
    // is used for press and release.
    const QPoint title = grid->CellRect(2, 0).center();
    // The second round has to give the same list as the first; if items piled up on the old menu,
    // the captions would grow and the comparison would fail.
    for (int round = 0; round < 2; ++round) {
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, title);
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, title);
        QMenu *menu = TitleMenuOf(*grid);
        ASSERT_TRUE(menu->isVisible());
        QStringList captions;
        QList<int> tags;
        for (QAction *a : menu->actions()) {
            // Separators are written as "-" so that their positions are checked along with the
            // captions.
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
            tags << a->data().toInt();
        }
        EXPECT_EQ(
            captions,
            (QStringList{QStringLiteral("输入及显示控制"), QStringLiteral("数据转入转出"),
                         QStringLiteral("数据定位"), QStringLiteral("全部选定"), QStringLiteral("清除所选"),
                         QStringLiteral("-"), QStringLiteral("保存设置"), QStringLiteral("恢复设置"),
                         QStringLiteral("-"), QStringLiteral("数据输出"), QStringLiteral("数据图表")}));
        // The tags pair with positions, not with visible items alone: the two separators, at
        // positions 5 and 8, carry 10 and 7.
        EXPECT_EQ(tags, (QList<int>{0, 1, 2, 3, 4, 10, 5, 6, 7, 8, 9}));
        // Hiding the menu here keeps round two's visibility check from passing on round one's
        // popup.
        menu->hide();
    }
    // A right click on a data cell opens no menu.
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, grid->CellRect(2, 2).center());
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, grid->CellRect(2, 2).center());
    // TitleMenuOf is dereferenced here, so this relies on the menu left from the rounds above.
    EXPECT_FALSE(TitleMenuOf(*grid)->isVisible());
}

TEST_F(GridTools, EachMenuItemRunsItsAction)
{
    fillBooks();
    open();
    gotoName(QStringLiteral("三国演义"));
    int saves = 0;
    // The callback counts calls and checks that the grid passes itself as sender.
    grid->OnSaveTitleClick = [&](QObject *sender) {
        EXPECT_EQ(sender, grid);
        ++saves;
    };
    struct Case {
        int tag;
        const char *dialog; // the modal window it opens, or nothing
    };
    // Each string is what noteDialog produces for the expected window; nullptr means no modal
    // window is expected, so seen must stay empty.
    const Case cases[] = {{tmColumns, "TFrmDBGridDlg:0"}, {tmTransfer, "TFrmDBGridDlg:1"},
                          {tmExport, "TFrmTranOut:grid"}, {tmChart, "TFrmdbGridChart"},
                          {tmRestoreTitles, nullptr},     {tmSaveTitles, nullptr}};
    for (const Case &c : cases) {
        // A new ScriptedPrompt on each pass keeps one case's handler from answering the next
        // case's window.
        ScriptedPrompt prompt;
        QString seen;
        if (c.dialog)
            prompt.handle(noteDialog(seen));
        TitleMenuClick(*grid, c.tag);
        EXPECT_EQ(seen, c.dialog ? QString::fromLatin1(c.dialog) : QString()) << c.tag;
    }
    // Of the cases, only tmSaveTitles is expected to reach OnSaveTitleClick, hence one.
    EXPECT_EQ(saves, 1);

    // "全部选定" marks every record and keeps the current one; "清除所选" clears them.
    TitleMenuClick(*grid, tmSelectAll);
    // Besides selecting every record, select-all has to leave the current record and the dataset's
    // controls as they were.
    EXPECT_EQ(grid->SelectedRows().Count(), books.recordCount());
    EXPECT_EQ(current(), QStringLiteral("三国演义"));
    EXPECT_FALSE(books.controlsDisabled());
    TitleMenuClick(*grid, tmClearSelection);
    EXPECT_EQ(grid->SelectedRows().Count(), 0);

    // "数据定位" opens the find box over the current column.
    TitleMenuClick(*grid, tmFind);
    // ASSERT stops the test before the next line dereferences a missing box.
    ASSERT_TRUE(FindBoxOf(grid));
    EXPECT_TRUE(FindBoxOf(grid)->isVisible());
}

TEST_F(GridTools, SelectAllOnASortedListMarksEveryRecordOnce)
{
    fillBooks();
    books.sortBy({QStringLiteral("Name")}, {true});
    open();
    SelectAllRecords(*grid);
    // The count equals the record count and each sorted row's bookmark is present, so no record
    // can be marked twice.
    EXPECT_EQ(grid->SelectedRows().Count(), books.recordCount());
    for (int row = 0; row < books.recordCount(); ++row)
        EXPECT_TRUE(grid->SelectedRows().Contains(books.bookmarkAt(row)));
}

TEST_F(GridTools, AfterSelectAllEachRowStillTogglesAndLaterRecordsAreNotSelected)
{
    fillBooks();
    open();
    SelectAllRecords(*grid);
    // A reference to the grid's live list, so each step below sees the changes that toggles,
    // additions and deletions make.
    TBookmarkList &selected = grid->SelectedRows();
    auto toggle = [&](const char *name) {
        gotoName(QString::fromUtf8(name));
        selected.setCurrentRowSelected(!selected.CurrentRowSelected());
    };
    // The expected strings follow record order, not toggle order: 三国演义, once taken back, reappears
    // between "Gone with the Wind" and "gone girl".
    auto marked = [&] {
        QStringList names;
        for (qj::db::Dataset::Bookmark b : selected.Bookmarks())
            names << books.value(books.rowOf(b), QStringLiteral("Name")).toString();
        return names.join(u',');
    };
    const struct {
        const char *step;
        std::function<void()> act;
        int count;
        const char *names;
    } steps[] = {
        {"every record", [] {}, 6, "红楼梦,Gone with the Wind,三国演义,gone girl,三字经,<b>&\"引号\""},
        {"one left out", [&] { toggle("三国演义"); }, 5,
         "红楼梦,Gone with the Wind,gone girl,三字经,<b>&\"引号\""},
        {"a second left out", [&] { toggle("红楼梦"); }, 4,
         "Gone with the Wind,gone girl,三字经,<b>&\"引号\""},
        {"one taken back", [&] { toggle("三国演义"); }, 5,
         "Gone with the Wind,三国演义,gone girl,三字经,<b>&\"引号\""},
        {"a record added later is not selected",
         [&] { addBook(QStringLiteral("B007"), QStringLiteral("水浒传"), "20.00", 90, false); }, 5,
         "Gone with the Wind,三国演义,gone girl,三字经,<b>&\"引号\""},
        {"and can be selected", [&] { toggle("水浒传"); }, 6,
         "Gone with the Wind,三国演义,gone girl,三字经,<b>&\"引号\",水浒传"},
        {"all again", [&] { SelectAllRecords(*grid); }, 7,
         "红楼梦,Gone with the Wind,三国演义,gone girl,三字经,<b>&\"引号\",水浒传"},
        {"a record deleted goes from the count",
         [&] {
             // Deleting the current record removes its bookmark, so seven becomes six.
             gotoName(QStringLiteral("gone girl"));
             books.remove();
         },
         6, "红楼梦,Gone with the Wind,三国演义,三字经,<b>&\"引号\",水浒传"},
        {"cleared", [&] { TitleMenuClick(*grid, tmClearSelection); }, 0, ""},
    };
    // Steps share one grid and list, so each act builds on the previous one and count and names
    // are checked after it.
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(selected.Count(), s.count);
        EXPECT_EQ(marked(), QString::fromUtf8(s.names));
        // This checks every row, so a bookmark that points at the wrong record fails even when the
        // count matches; splitting on commas works because no expected name contains one.
        for (int row = 0; row < books.recordCount(); ++row)
            EXPECT_EQ(selected.Contains(books.bookmarkAt(row)),
                      QString::fromUtf8(s.names).split(u',').contains(
                          books.value(row, QStringLiteral("Name")).toString()))
                << row;
    }
}

// ---------------------------------------------------------------- find box

namespace {

/// Types text into the box: Latin through key clicks, Chinese as an input-method commit.
void type(QWidget *box, const QString &text)
{
    // A single character at or above 0x80 sends the whole text as one commit, so "三字" goes through
    // the input method while "gone g" goes through key clicks.
    bool ascii = true;
    for (QChar ch : text)
        ascii = ascii && ch.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(box, text);
        return;
    }
    // Only a commit string is set, with no preedit, as an input method sends when it finishes a
    // word.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

} // namespace

TEST_F(GridTools, TheFindBoxLocatesByTheStartOfTheValueAndItsKeysMoveKeepOrReturn)
{
    // A null typed string means the step presses key with mods instead of typing.
    struct Step {
        const char *typed; // text to type, or a key
        Qt::Key key;
        Qt::KeyboardModifiers mods = {};
    };
    struct Case {
        const char *name;
        const char *field;
        std::vector<Step> steps;
        const char *record; // the current book afterwards
        bool boxOpen;
        // The beep counts follow from the steps, e.g. "home edits in the box": o, on, one, "one "
        // and "one g" each match no name start (5 beeps), then Home and g make "gone g", which
        // finds gone girl.
        int beeps;
    };
    // Other traces: "三" first finds 三国演义 and Down moves to gone girl; "gonx" beeps once, Backspace
    // leaves "gon", and "e g" completes "gone g"; in Pages, "a" is dropped, leaving "30".
    const Case cases[] = {
        {"latin, case aside", "Name", {{"GON", {}}}, "Gone with the Wind", true, 0},
        {"chinese", "Name", {{"三字", {}}}, "三字经", true, 0},
        {"chinese then down", "Name", {{"三", {}}, {nullptr, Qt::Key_Down}}, "gone girl", true, 0},
        {"enter keeps the found record",
         "Name",
         {{"gone g", {}}, {nullptr, Qt::Key_Return}},
         "gone girl",
         false,
         0},
        {"esc returns to the start", "Name", {{"三国", {}}, {nullptr, Qt::Key_Escape}}, "红楼梦", false, 0},
        {"nothing matches: a beep, the record stays", "Name", {{"三国", {}}, {"x", {}}}, "三国演义", true, 1},
        {"backspace searches again",
         "Name",
         {{"gonx", {}}, {nullptr, Qt::Key_Backspace}, {"e g", {}}},
         "gone girl",
         true,
         1},
        {"a letter in a number column is dropped with a beep",
         "Pages",
         {{"3a0", {}}},
         "Gone with the Wind",
         true,
         1},
        {"up moves from the box", "Code", {{"B004", {}}, {nullptr, Qt::Key_Up}}, "三国演义", true, 0},
        {"home edits in the box",
         "Name",
         {{"one g", {}}, {nullptr, Qt::Key_Home}, {"g", {}}},
         "gone girl",
         true,
         5},
        {"alt with a letter is typed",
         "Name",
         {{nullptr, Qt::Key_G, Qt::AltModifier}, {"one w", {}}},
         "Gone with the Wind",
         true,
         0},
    };
    for (const Case &c : cases) {
        // Each case refills and reopens the data, so the record a case moved to does not carry
        // into the next; Escape returns to 红楼梦, the record current when the box opened.
        fillBooks();
        open();
        selectField(c.field);
        QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
        TFindEdit *box = FindBoxOf(grid);
        ASSERT_TRUE(box && box->isVisible()) << c.name;
        EXPECT_TRUE(box->hasFocus()) << c.name;
        // The spy starts after the box opens, so only beeps caused by the steps are counted.
        QSignalSpy beeps(box, &TFindEdit::Beeped);
        for (const Step &s : c.steps) {
            if (s.typed)
                type(box, QString::fromUtf8(s.typed));
            else
                QTest::keyClick(box, s.key, s.mods);
        }
        EXPECT_EQ(current(), QString::fromUtf8(c.record)) << c.name;
        EXPECT_EQ(box->isVisible(), c.boxOpen) << c.name;
        EXPECT_EQ(beeps.count(), c.beeps) << c.name;
        // When the box closes, focus has to return to the grid.
        if (!c.boxOpen) {
            EXPECT_TRUE(grid->hasFocus()) << c.name;
        }
    }
}

TEST_F(GridTools, TheFindBoxSitsOverTheCurrentColumnsTitle)
{
    fillBooks();
    open();
    selectField("Name");
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    TFindEdit *box = FindBoxOf(grid);
    ASSERT_TRUE(box);
    const QRect title = grid->CellRect(grid->Col(), 0);
    // The title rect is in viewport coordinates and the box's geometry is in its parent's, so the
    // rect is mapped before comparing; top and height are not compared, only left, width and
    // bottom.
    const QRect inGrid(grid->viewport()->mapTo(box->parentWidget(), title.topLeft()), title.size());
    EXPECT_EQ(box->geometry().left(), inGrid.left());
    EXPECT_EQ(box->geometry().width(), inGrid.width());
    EXPECT_EQ(box->geometry().bottom(), inGrid.bottom());
    EXPECT_EQ(box->font(), grid->TitleFont());
    EXPECT_EQ(box->palette().color(QPalette::Base), QApplication::palette().color(QPalette::ToolTipBase));
}

// No fillBooks here, so the grid has no records.
TEST_F(GridTools, AnEmptyGridOpensNoFindBox)
{
    open();
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    OpenFindBox(grid);
    // This passes whether the box was never made or was made but hidden, after both Ctrl+F and
    // OpenFindBox.
    EXPECT_TRUE(!FindBoxOf(grid) || !FindBoxOf(grid)->isVisible());
}
