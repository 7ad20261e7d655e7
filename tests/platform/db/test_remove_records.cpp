// Deleting the records of many bookmarks at once does what going to each and deleting it would:
// the same records go, in the same order, and the cursor ends where it would; a delete refused
// midway leaves those before it done.
#include "platform/db/Dataset.h"
#include "tests/support/FileOnlySuites.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace qj::db;

namespace {

/// Records numbered 0..count-1; each delete is noted, and the one of number refuse is refused.
class NotedTable : public MemTable {
public:
    explicit NotedTable(int count)
        : MemTable({{QStringLiteral("N"), FieldKind::Long, 0}})
    {
        for (int n = 0; n < count; ++n)
            appendRecord({n});
        first();
    }
    std::vector<int> deletes;
    int refuse = -1;

protected:
    void applyDelete(const Row &row) override
    {
        const int n = row.values[0].toInt();
        if (n == refuse)
            throw DbError(QStringLiteral("refused"));
        deletes.push_back(n);
    }
};

struct Outcome {
    std::vector<int> left, deletes;
    int recNo = 0;
    bool eof = false, bof = false;
    std::optional<QString> error;
};

Outcome outcomeOf(NotedTable &t, const std::function<void()> &remove)
{
    Outcome o;
    try {
        remove();
    } catch (const DbError &e) {
        o.error = e.message();
    }
    for (int r = 0; r < t.recordCount(); ++r)
        o.left.push_back(t.value(r, 0).toInt());
    o.deletes = t.deletes;
    o.recNo = t.recNo();
    o.eof = t.eof();
    o.bof = t.bof();
    return o;
}

KELPO_FILE_ONLY_SUITE(RemoveRecords);

TEST(RemoveRecords, DoesWhatGoingToEachRecordAndDeletingItDoes)
{
    const int rows = 1300; // three blocks of the row store
    // Bookmarks by the rows they stand for after the set-up; -1 a bookmark of no record.
    struct Case {
        const char *name;
        bool sorted; // the list sorted against the order of its bookmarks
        std::function<std::vector<int>()> rowsToDelete;
        int refuse;
    };
    const auto every = [](int step, int from, int to) {
        std::vector<int> r;
        for (int i = from; i < to; i += step)
            r.push_back(i);
        return r;
    };
    const auto reversed = [](std::vector<int> r) {
        std::reverse(r.begin(), r.end());
        return r;
    };
    const Case cases[] = {
        {"every third, first first", false, [&] { return every(3, 0, rows - 1); }, -1},
        {"every third, last first", false, [&] { return reversed(every(3, 0, rows - 1)); }, -1},
        {"the last rows, the cursor ends on the last left", false, [&] { return every(1, 1200, rows - 1); },
         -1},
        {"every row", false, [&] { return every(1, 0, rows - 1); }, -1},
        {"a sorted list, across blocks", true, [&] { return every(7, 3, rows - 1); }, -1},
        {"none of the bookmarks has a record", false,
         [] {
             return std::vector<int>{-1, -1};
         },
         -1},
        {"bookmarks of no record and twice the same", false,
         [] { return std::vector<int>{5, -1, 900, 5, 12, -1, 900}; }, -1},
        {"refused midway", false, [&] { return every(2, 0, rows - 1); }, 600},
        {"refused midway, last first", true, [&] { return reversed(every(2, 0, rows - 1)); }, 40},
        {"the first delete refused", false,
         [] {
             return std::vector<int>{8, 9};
         },
         8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NotedTable one(rows), all(rows);
        const Dataset::Bookmark gone = one.bookmarkAt(rows - 1);
        for (NotedTable *t : {&one, &all}) {
            // A deleted record leaves a bookmark of no record behind.
            t->setRecNo(rows - 1);
            t->remove();
            if (c.sorted)
                t->sortBy({QStringLiteral("N")}, {true});
            t->setRecNo(17);
            t->deletes.clear();
            t->refuse = c.refuse;
        }
        std::vector<Dataset::Bookmark> marks;
        for (const int row : c.rowsToDelete())
            marks.push_back(row < 0 ? gone : one.bookmarkAt(row));
        ASSERT_EQ(one.bookmarkAt(3), all.bookmarkAt(3));

        const Outcome expected = outcomeOf(one, [&] {
            for (const Dataset::Bookmark b : marks)
                if (one.gotoBookmark(b))
                    one.remove();
        });
        const Outcome got = outcomeOf(all, [&] { all.removeRecords(marks); });
        EXPECT_EQ(got.left, expected.left);
        EXPECT_EQ(got.deletes, expected.deletes);
        EXPECT_EQ(got.recNo, expected.recNo);
        EXPECT_EQ(got.eof, expected.eof);
        EXPECT_EQ(got.bof, expected.bof);
        EXPECT_EQ(got.error, expected.error);
    }
}

TEST(RemoveRecords, ARecordBeingEditedIsPostedFirstAndAReadOnlyListRefuses)
{
    NotedTable t(10);
    t.setRecNo(2);
    t.edit();
    t.field(0).setValue(200);
    t.removeRecords({t.bookmarkAt(5), t.bookmarkAt(6)});
    EXPECT_EQ(t.value(2, 0).toInt(), 200);
    EXPECT_EQ(t.deletes, (std::vector<int>{5, 6}));
    EXPECT_EQ(t.state(), Dataset::State::Browse);

    t.setReadOnly(true);
    EXPECT_THROW(t.removeRecords({t.bookmarkAt(1)}), DbError);
    EXPECT_EQ(t.recordCount(), 8);
    EXPECT_EQ(t.recNo(), 1); // on the record it was asked to delete, as remove() there would leave it
}

} // namespace
