// Records still to be read: a dataset of many of them keeps each one's bookmark and place through
// edits, deletes and sorts, and reads a record only when something reads it.
#include "platform/db/Dataset.h"
#include "tests/support/FileOnlySuites.h"

#include <gtest/gtest.h>

using namespace qj::db;

namespace {

/// A dataset of `count` records still to be read; reading one gives it the number of its place
/// in the first list (worked out from its bookmark, so a record read after others moved still
/// gets its own value).
class UnreadList : public Dataset {
public:
    explicit UnreadList(int count)
    {
        setFieldDefs({{QStringLiteral("N"), FieldKind::Long, 0}});
        setUnreadRows(count);
        setActive(true);
        m_first = bookmarkAt(0);
    }
    int reads = 0;

protected:
    void fetchRecord(int row) const override
    {
        ++const_cast<UnreadList *>(this)->reads;
        const_cast<UnreadList *>(this)->fillRecord(row, {QVariant(int(bookmarkAt(row) - m_first))});
    }

private:
    Bookmark m_first = 0;
};

int valueAt(const Dataset &d, int row) { return d.value(row, 0).toInt(); }

KELPO_FILE_ONLY_SUITE(UnreadRows);

TEST(UnreadRows, KeepTheirBookmarksAndPlacesThroughInsertsDeletesAndSorts)
{
    UnreadList d(5000); // several blocks of the row store
    ASSERT_EQ(d.recordCount(), 5000);
    const Dataset::Bookmark b4000 = d.bookmarkAt(4000);
    const Dataset::Bookmark b1000 = d.bookmarkAt(1000);
    EXPECT_EQ(d.rowOf(b4000), 4000);
    EXPECT_EQ(d.reads, 0); // a bookmark, or the row of one, reads nothing
    EXPECT_EQ(valueAt(d, 1000), 1000);
    EXPECT_EQ(d.reads, 1);

    // A record inserted before unread ones moves them one place on, each keeping its record.
    d.setReadOnly(false);
    d.setRecNo(2000);
    d.insert();
    d.field(0).setValue(-1);
    d.post();
    EXPECT_EQ(d.recordCount(), 5001);
    EXPECT_EQ(valueAt(d, 2000), -1);
    EXPECT_EQ(d.rowOf(b4000), 4001);
    EXPECT_EQ(valueAt(d, 4001), 4000);
    EXPECT_EQ(valueAt(d, 2001), 2000);
    EXPECT_EQ(d.rowOf(b1000), 1000);

    // A delete moves them back; an insert cancelled leaves nothing.
    d.setRecNo(10);
    d.remove();
    EXPECT_EQ(valueAt(d, 10), 11);
    EXPECT_EQ(d.rowOf(b4000), 4000);
    EXPECT_EQ(valueAt(d, 4999), 4999);
    d.append();
    d.cancel();
    EXPECT_EQ(d.recordCount(), 5000);
    d.append();
    d.field(0).setValue(9000);
    d.post();
    EXPECT_EQ(valueAt(d, 5000), 9000);
    EXPECT_EQ(d.rowOf(d.bookmarkAt(5000)), 5000);

    // A sort reads every record and the cursor follows its record.
    ASSERT_TRUE(d.gotoBookmark(b4000));
    d.sortBy({QStringLiteral("N")}, {true});
    EXPECT_EQ(valueAt(d, 0), 9000);
    EXPECT_EQ(valueAt(d, 1), 4999);
    EXPECT_EQ(valueAt(d, d.recordCount() - 1), -1);
    EXPECT_EQ(d.field(0).asInteger(), 4000);
    EXPECT_EQ(valueAt(d, d.rowOf(b1000)), 1000);
    EXPECT_FALSE(d.gotoBookmark(0));
}

TEST(UnreadRows, AMillionOfThemOpenAtOnceAndOnlyTheRecordsReadAreRead)
{
    UnreadList d(1000000);
    EXPECT_EQ(d.recordCount(), 1000000);
    EXPECT_EQ(d.rowOf(d.bookmarkAt(999999)), 999999);
    d.last();
    EXPECT_EQ(d.field(0).asInteger(), 999999);
    EXPECT_EQ(valueAt(d, 500000), 500000);
    EXPECT_EQ(d.reads, 2);
    EXPECT_TRUE(d.locate(QStringLiteral("N"), 3)); // a locate reads from the start up to its find
    EXPECT_EQ(d.recNo(), 3);
    EXPECT_EQ(d.reads, 6);
}

} // namespace
