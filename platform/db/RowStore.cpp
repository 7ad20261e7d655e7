#include "RowStore.h"

#include <algorithm>

namespace qj::db {

void RowStore::assign(std::vector<StoredRow> rows, Id &nextId)
{
    clear();
    m_firstId = nextId;
    m_size = rows.size();
    m_blocks.resize((m_size + Mask) >> Bits);
    for (size_t k = 0; k < m_blocks.size(); ++k) {
        m_blocks[k] = std::make_unique<StoredRow[]>(BlockRows);
        const size_t end = std::min(m_size, (k + 1) << Bits);
        for (size_t r = k << Bits; r < end; ++r) {
            StoredRow &to = m_blocks[k][r & Mask];
            to.values = std::move(rows[r].values);
            to.id = nextId++;
        }
    }
}

void RowStore::assignUnread(size_t count, Id &nextId)
{
    clear();
    m_firstId = nextId;
    m_size = count;
    m_blocks.resize((m_size + Mask) >> Bits);
    nextId += count;
}

void RowStore::append(RowValues values, Id &nextId)
{
    if (m_firstId + m_size != nextId)
        makeBlocksFrom(0); // bookmarks taken meanwhile: the rows there keep theirs
    const size_t k = m_size >> Bits;
    if (k >= m_blocks.size())
        m_blocks.push_back(std::make_unique<StoredRow[]>(BlockRows));
    else if (!m_blocks[k])
        makeBlock(k);
    StoredRow &row = m_blocks[k][m_size & Mask];
    row.id = nextId++;
    row.values = std::move(values);
    ++m_size;
    m_firstId = nextId - m_size;
}

void RowStore::appendUnread(size_t count, Id &nextId)
{
    if (count == 0)
        return;
    if (m_firstId + m_size != nextId) {
        // Bookmarks were taken meanwhile: the rows there keep theirs in made blocks, and the
        // new rows are numbered from nextId by their place.
        makeBlocksFrom(0);
        m_firstId = nextId - m_size;
    }
    const size_t from = m_size;
    m_size += count;
    m_blocks.resize((m_size + Mask) >> Bits);
    // A made block that held the last rows numbers the new rows it now holds too.
    if ((from & Mask) != 0 && m_blocks[from >> Bits]) {
        const size_t end = std::min(m_size, ((from >> Bits) + 1) << Bits);
        for (size_t r = from; r < end; ++r)
            m_blocks[from >> Bits][r & Mask].id = m_firstId + r;
    }
    nextId += count;
}

void RowStore::clear()
{
    m_blocks.clear();
    m_size = 0;
    m_firstId = 0;
}

RowStore::Id RowStore::idAt(size_t row) const
{
    const Block &block = m_blocks[row >> Bits];
    return block ? block[row & Mask].id : m_firstId + row;
}

bool RowStore::hasValues(size_t row) const
{
    const Block &block = m_blocks[row >> Bits];
    return block && !block[row & Mask].values.empty();
}

long RowStore::find(Id id) const
{
    if (id == 0)
        return -1;
    for (size_t k = 0; k < m_blocks.size(); ++k) {
        const size_t start = k << Bits;
        const size_t end = std::min(m_size, start + BlockRows);
        if (!m_blocks[k]) {
            // Rows in their first places: the bookmark says which row it is.
            if (id >= m_firstId + start && id < m_firstId + end)
                return long(id - m_firstId);
            continue;
        }
        for (size_t r = start; r < end; ++r)
            if (m_blocks[k][r & Mask].id == id)
                return long(r);
    }
    return -1;
}

size_t RowStore::releaseBlock(size_t k)
{
    if (k >= m_blocks.size() || !m_blocks[k])
        return 0;
    const size_t start = k << Bits;
    const size_t end = std::min(m_size, start + BlockRows);
    size_t held = 0;
    bool inPlace = true; // every row still has the bookmark of its first place
    for (size_t r = start; r < end; ++r) {
        StoredRow &row = m_blocks[k][r & Mask];
        held += row.values.empty() ? 0 : 1;
        inPlace = inPlace && row.id == m_firstId + r;
        row.values = RowValues();
    }
    if (inPlace)
        m_blocks[k].reset();
    return held;
}

StoredRow *RowStore::blockFor(size_t row) const
{
    const size_t k = row >> Bits;
    return m_blocks[k] ? m_blocks[k].get() : makeBlock(k);
}

StoredRow *RowStore::makeBlock(size_t k) const
{
    if (k >= m_blocks.size())
        m_blocks.resize(k + 1);
    if (!m_blocks[k]) {
        m_blocks[k] = std::make_unique<StoredRow[]>(BlockRows);
        const size_t end = std::min(m_size, (k + 1) << Bits);
        for (size_t r = k << Bits; r < end; ++r)
            m_blocks[k][r & Mask].id = m_firstId + r;
    }
    return m_blocks[k].get();
}

void RowStore::makeBlocksFrom(size_t row)
{
    for (size_t k = row >> Bits; k < m_blocks.size(); ++k)
        makeBlock(k);
}

void RowStore::insert(size_t at, StoredRow row)
{
    makeBlocksFrom(at);
    makeBlock(m_size >> Bits); // the place of the new last row (its rows past the end stay unnumbered)
    ++m_size;
    for (size_t r = m_size - 1; r > at; --r)
        (*this)[r] = std::move((*this)[r - 1]);
    (*this)[at] = std::move(row);
}

void RowStore::erase(size_t at)
{
    makeBlocksFrom(at);
    for (size_t r = at; r + 1 < m_size; ++r)
        (*this)[r] = std::move((*this)[r + 1]);
    (*this)[m_size - 1] = StoredRow();
    --m_size;
    m_blocks.resize((m_size + Mask) >> Bits); // a block left with no row goes
}

void RowStore::eraseRows(const std::vector<char> &gone)
{
    const size_t first =
        size_t(std::find_if(gone.begin(), gone.end(), [](char g) { return g != 0; }) - gone.begin());
    if (first >= m_size)
        return;
    makeBlocksFrom(first);
    size_t to = first;
    for (size_t r = first + 1; r < m_size; ++r)
        if (!gone[r])
            (*this)[to++] = std::move((*this)[r]);
    // The places past the new last row in its block are left empty, as erase() leaves them; the
    // blocks after it go.
    const size_t blockEnd = std::min(m_size, ((to + Mask) >> Bits) << Bits);
    for (size_t r = to; r < blockEnd; ++r)
        (*this)[r] = StoredRow();
    m_size = to;
    m_blocks.resize((m_size + Mask) >> Bits);
}

void RowStore::reorder(const std::vector<size_t> &order)
{
    std::vector<Block> blocks((m_size + Mask) >> Bits);
    for (size_t k = 0; k < blocks.size(); ++k)
        blocks[k] = std::make_unique<StoredRow[]>(BlockRows);
    for (size_t r = 0; r < m_size; ++r)
        blocks[r >> Bits][r & Mask] = std::move((*this)[order[r]]);
    m_blocks = std::move(blocks);
}

} // namespace qj::db
