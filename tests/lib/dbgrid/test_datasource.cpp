// The data source and data link: what a grid hears from its dataset.
#include "platform/db/DataSource.h"
#include "tests/support/FileOnlySuites.h"

#include <gtest/gtest.h>

using namespace qj::db;

namespace {

/// A link that writes down what it hears, and holds "typed" text the way a cell editor does.
class RecordingLink : public DataLink {
public:
    QStringList heard;
    // Pending text is tested with isNull, not isEmpty, so typing an empty string still writes it.
    QString pendingText;
    Field *pendingField = nullptr;

protected:
    void activeChanged() override
    {
        heard << (active() ? QStringLiteral("active") : QStringLiteral("inactive"));
    }
    void dataSetChanged() override { heard << QStringLiteral("changed"); }
    void dataSetScrolled(int distance) override { heard << QStringLiteral("scrolled %1").arg(distance); }
    void layoutChanged() override { heard << QStringLiteral("layout"); }
    void recordChanged(Field *) override { heard << QStringLiteral("record"); }
    void editingChanged() override
    {
        heard << (editing() ? QStringLiteral("editing") : QStringLiteral("browsing"));
    }
    void updateData() override
    {
        if (pendingField && !pendingText.isNull()) {
            pendingField->setValue(pendingText);
            // Cleared after writing, so a second updateData before new typing changes nothing.
            pendingText = QString();
        }
    }
};

// The caller owns the returned table. Barcodes run B0000 up from i = 0, and prices run 10 + i.
MemTable *makeBooks(int count)
{
    auto *t = new MemTable({{QStringLiteral("Barcode"), FieldKind::Text, 20},
                            {QStringLiteral("Name"), FieldKind::Text, 60},
                            {QStringLiteral("Price"), FieldKind::Currency, 0}});
    for (int i = 0; i < count; ++i)
        t->appendRecord(
            {QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("书名%1").arg(i), 10 + i});
    t->first();
    return t;
}

} // namespace

KELPO_FILE_ONLY_SUITE(DataLink);

TEST(DataLink, TheWindowFollowsTheCursorAsLittleAsItMust)
{
    std::unique_ptr<MemTable> t(makeBooks(20));
    DataSource source(t.get());
    RecordingLink link;
    link.setBufferCount(5);
    link.setDataSource(&source);
    EXPECT_TRUE(link.active());
    link.heard.clear();

    struct Step {
        int moveTo;
        int first;
        int active;
        const char *heard;
    };
    // With a window of 5 starting at 0: moving to 3 stays inside it. Moving to 7 shifts first to
    // 3, so 7 is the last row (active 4). Moving back to 5 stays inside 3..7 at row 2. Moving to 0
    // scrolls back by 3. Moving to 19 makes 15..19 the window.
    const Step steps[] = {
        {3, 0, 3, "scrolled 0"}, // inside the window: nothing scrolls
        {7, 3, 4, "scrolled 3"}, // below it: the window moves just enough
        {5, 3, 2, "scrolled 0"}, {0, 0, 0, "scrolled -3"}, {19, 15, 4, "scrolled 15"},
    };
    for (const Step &s : steps) {
        link.heard.clear();
        t->setRecNo(s.moveTo);
        EXPECT_EQ(link.firstRecord(), s.first) << s.moveTo;
        EXPECT_EQ(link.activeRecord(), s.active) << s.moveTo;
        EXPECT_EQ(link.heard, QStringList{QString::fromLatin1(s.heard)}) << s.moveTo;
    }
    // The window holds the full buffer count whenever the dataset has at least that many records.
    EXPECT_EQ(link.recordCount(), 5);
}

TEST(DataLink, DeletingAtTheEndKeepsTheWindowFull)
{
    std::unique_ptr<MemTable> t(makeBooks(10));
    DataSource source(t.get());
    RecordingLink link;
    link.setBufferCount(4);
    link.setDataSource(&source);
    t->last();
    // 10 records with a window of 4: the last record leaves 6..9 in view.
    ASSERT_EQ(link.firstRecord(), 6);
    t->remove();
    // After the delete, 9 records remain and the window moves back to 5..8 to stay full, and the
    // link hears a change rather than a scroll.
    EXPECT_EQ(link.firstRecord(), 5);
    EXPECT_EQ(link.recordCount(), 4);
    EXPECT_EQ(link.heard.last(), QStringLiteral("changed"));
}

TEST(DataLink, EditEntersEditStateOnlyWhereTheDataMayChange)
{
    std::unique_ptr<MemTable> t(makeBooks(3));
    DataSource source(t.get());
    RecordingLink link;
    link.setDataSource(&source);

    link.heard.clear();
    EXPECT_TRUE(link.edit());
    EXPECT_EQ(t->state(), Dataset::State::Edit);
    EXPECT_EQ(link.heard, QStringList{QStringLiteral("editing")});
    t->cancel();
    EXPECT_FALSE(link.editing());

    // The link refuses to edit while it is read-only, while the source's auto-edit is off, or
    // while the dataset is read-only; the dataset itself throws on edit, append and remove.
    link.setReadOnly(true);
    EXPECT_FALSE(link.edit());
    EXPECT_EQ(t->state(), Dataset::State::Browse);
    link.setReadOnly(false);

    source.setAutoEdit(false);
    EXPECT_FALSE(link.edit());
    source.setAutoEdit(true);

    t->setReadOnly(true);
    EXPECT_FALSE(link.edit());
    EXPECT_THROW(t->edit(), DbError);
    EXPECT_THROW(t->append(), DbError);
    EXPECT_THROW(t->remove(), DbError);
    EXPECT_FALSE(t->canModify());
}

TEST(DataLink, TextTypedIntoAControlIsWrittenBeforeTheRecordIsPostedOrLeft)
{
    std::unique_ptr<MemTable> t(makeBooks(3));
    DataSource source(t.get());
    RecordingLink link;
    link.setDataSource(&source);
    // Found despite the lower-case name. value(0, 1) below is record 0's Name.
    link.pendingField = t->findField(QStringLiteral("name"));

    // Posting from elsewhere (a window's save button) still takes the typed text.
    ASSERT_TRUE(link.edit());
    link.pendingText = QStringLiteral("红楼梦");
    // Posting calls updateData first, so the pending text lands in the record.
    t->post();
    EXPECT_EQ(t->value(0, 1).toString(), QStringLiteral("红楼梦"));

    // Leaving the record posts it, and the text goes with it.
    ASSERT_TRUE(link.edit());
    link.pendingText = QStringLiteral("水浒传");
    // The cursor is still on record 0, so edit opens record 0. next posts it before moving to
    // record 1.
    t->next();
    EXPECT_EQ(t->value(0, 1).toString(), QStringLiteral("水浒传"));
    EXPECT_EQ(t->recNo(), 1);
    EXPECT_EQ(t->state(), Dataset::State::Browse);
}

TEST(DataLink, DisabledControlsHearOneChangeWhenEnabledAgain)
{
    std::unique_ptr<MemTable> t(makeBooks(10));
    DataSource source(t.get());
    RecordingLink link;
    link.setDataSource(&source);
    link.heard.clear();
    t->disableControls();
    t->next();
    t->next();
    t->last();
    // The three moves made while controls were disabled raised no notice at all.
    EXPECT_TRUE(link.heard.isEmpty());
    t->enableControls();
    EXPECT_EQ(link.heard, QStringList{QStringLiteral("changed")});
}

KELPO_FILE_ONLY_SUITE(DataSource);

TEST(DataSource, TellsActivityStateAndLayoutAndMovesItsLinksToAnotherDataset)
{
    std::unique_ptr<MemTable> a(makeBooks(3));
    std::unique_ptr<MemTable> b(makeBooks(5));
    DataSource source(a.get());
    int stateChanges = 0;
    source.onStateChange = [&] { ++stateChanges; };
    RecordingLink link;
    link.setDataSource(&source);

    a->edit();
    a->cancel();
    // edit and cancel each change the state once, giving 2.
    EXPECT_EQ(stateChanges, 2);

    link.heard.clear();
    a->close();
    EXPECT_EQ(link.heard, QStringList{QStringLiteral("inactive")});
    EXPECT_FALSE(link.active());

    link.heard.clear();
    source.setDataset(b.get());
    EXPECT_TRUE(link.active());
    // A new dataset on the source makes the link active, then tells it the data changed.
    EXPECT_EQ(link.heard, (QStringList{QStringLiteral("active"), QStringLiteral("changed")}));
    link.heard.clear();
    source.setEnabled(false);
    EXPECT_FALSE(link.active());
    // Disabling the source makes the link inactive and the source report Inactive, though b itself
    // stays open.
    EXPECT_EQ(source.state(), Dataset::State::Inactive);
    source.setEnabled(true);
    EXPECT_TRUE(link.active());
}

TEST(DataSource, BookmarksAndLocateWorkThroughTheLink)
{
    std::unique_ptr<MemTable> t(makeBooks(50));
    DataSource source(t.get());
    RecordingLink link;
    link.setBufferCount(10);
    link.setDataSource(&source);
    ASSERT_TRUE(t->locate(QStringLiteral("Name"), QStringLiteral("书名42")));
    // Record 42 with a window of 10 sits at its bottom: 42 − 10 + 1 = 33.
    EXPECT_EQ(link.firstRecord(), 33);
    const Dataset::Bookmark mark = t->bookmark();
    t->first();
    EXPECT_EQ(link.firstRecord(), 0);
    ASSERT_TRUE(t->gotoBookmark(mark));
    // Going back to the bookmark puts record 42 on the last row of the window, row 9.
    EXPECT_EQ(link.activeRecord(), 9);
    EXPECT_EQ(t->fieldByName(QStringLiteral("Barcode")).asString(), QStringLiteral("B0042"));
}
