#pragma once
// The records of a dataset, kept in blocks of a fixed number of rows. A lazy list of a million
// copies shows its first page with one block in memory: a block is made the first time one of its
// rows is written (or read), and until then its rows cost nothing. Their bookmarks are known
// without the block: rows never moved since the list was set are numbered from its first
// bookmark in list order.
//
// Invariant: a block not made holds only rows still in the place the list gave them, none read
// yet. Whatever moves rows (an insert or delete before the end, a sort) makes every block from
// the first row it moves onwards first, so the invariant holds and the numbering stays right.
// A list that lets rows go again (a long lazy list keeps a bounded number) gives back a block
// whose rows all stand in their first places (releaseBlock): it is then a block not made again.
#include "platform/db/RowValues.h"

#include <QtGlobal>

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace qj::db {

/// One record: its bookmark (stable for the life of the row; 0 is none) and its values (empty
/// while the record is still to be read).
struct StoredRow {
    quint64 id = 0;
    RowValues values;
};

class RowStore {
public:
    using Id = quint64;

    /// The rows given, numbered from nextId on (which moves past them).
    void assign(std::vector<StoredRow> rows, Id &nextId);
    /// count rows still to be read, numbered from nextId on; none of them takes memory yet.
    void assignUnread(size_t count, Id &nextId);
    /// One row more after the last, holding values, numbered nextId (which moves past it): a
    /// query's rows go straight into their blocks as they are read.
    void append(RowValues values, Id &nextId);
    /// count more rows still to be read after the last, numbered from nextId on.
    void appendUnread(size_t count, Id &nextId);
    void clear();

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    Id idAt(size_t row) const;
    /// Whether the row holds values (a row still to be read holds none).
    bool hasValues(size_t row) const;
    /// The row of that bookmark; -1 when no row has it.
    long find(Id id) const;

    /// The rows of a block: rows are made, and let go, a block at a time.
    static constexpr size_t BlockRows = size_t(1) << 9;
    /// The block holding the row.
    static size_t blockOf(size_t row) { return row / BlockRows; }
    /// Lets go of the values of block k's rows: they are rows still to be read again, each
    /// keeping its bookmark. A block whose rows stand in their first places takes no memory
    /// afterwards. Answers how many of its rows held values.
    size_t releaseBlock(size_t k);

    /// Reading a row of a block not yet made makes the block (its rows empty, with their
    /// bookmarks): nothing a reader can tell apart from before.
    const StoredRow &operator[](size_t row) const { return blockFor(row)[row & Mask]; }
    StoredRow &operator[](size_t row) { return blockFor(row)[row & Mask]; }

    /// Puts row before the one at `at` (at == size() appends).
    void insert(size_t at, StoredRow row);
    void erase(size_t at);
    /// Erases every row whose flag is set (gone holds one flag per row), the rows left keeping
    /// their order: one pass, where erasing them one at a time would move the rows after each.
    void eraseRows(const std::vector<char> &gone);
    /// Puts the rows in the new order: row i becomes the one that was at order[i] (order holds
    /// every row once).
    void reorder(const std::vector<size_t> &order);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = StoredRow;
        using difference_type = std::ptrdiff_t;
        using pointer = const StoredRow *;
        using reference = const StoredRow &;

        const_iterator(const RowStore *store, size_t row)
            : m_store(store)
            , m_row(row)
        {
        }
        reference operator*() const { return (*m_store)[m_row]; }
        pointer operator->() const { return &(*m_store)[m_row]; }
        const_iterator &operator++()
        {
            ++m_row;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return m_row == other.m_row; }
        bool operator!=(const const_iterator &other) const { return m_row != other.m_row; }

    private:
        const RowStore *m_store;
        size_t m_row;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }

private:
    static constexpr size_t Bits = 9;
    static constexpr size_t Mask = BlockRows - 1;
    static_assert(BlockRows == size_t(1) << Bits);
    using Block = std::unique_ptr<StoredRow[]>;

    StoredRow *blockFor(size_t row) const;
    /// Makes block k if it is not made yet, its rows numbered from the first bookmark.
    StoredRow *makeBlock(size_t k) const;
    /// Makes every block holding a row from `row` on (before rows there move).
    void makeBlocksFrom(size_t row);

    // Made on first use, also by readers: a block made holds what the missing one stood for.
    mutable std::vector<Block> m_blocks;
    size_t m_size = 0;
    Id m_firstId = 0; // the bookmark of row 0 as the list was set
};

} // namespace qj::db
