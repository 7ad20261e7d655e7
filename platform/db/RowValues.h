#pragma once
// The values of one record of a dataset. A query reads its whole result into one block and each
// record looks at its slice of it: one allocation per result instead of one per record, which
// counts when a list holds a hundred thousand records. A record that is written to first takes a
// copy of its slice as its own, so the block is never changed once read.
#include <QVariant>

#include <memory>
#include <vector>

namespace qj::db {

class RowValues {
public:
    using Block = std::vector<QVariant>;

    RowValues() = default;
    RowValues(std::vector<QVariant> own)
        : m_own(std::move(own))
    {
    } // NOLINT: a record from its values
    /// The slice [offset, offset + size) of a block shared with other records.
    RowValues(std::shared_ptr<const Block> block, size_t offset, size_t size)
        : m_block(std::move(block))
        , m_offset(offset)
        , m_size(size)
    {
    }

    size_t size() const { return m_block ? m_size : m_own.size(); }
    bool empty() const { return size() == 0; }

    const QVariant &operator[](size_t i) const { return m_block ? (*m_block)[m_offset + i] : m_own[i]; }
    /// Writing: the record takes its values as its own first.
    QVariant &operator[](size_t i)
    {
        detach();
        return m_own[i];
    }

    void resize(size_t n)
    {
        detach();
        m_own.resize(n);
    }
    void reserve(size_t n)
    {
        detach();
        m_own.reserve(n);
    }
    void push_back(QVariant v)
    {
        detach();
        m_own.push_back(std::move(v));
    }

private:
    void detach()
    {
        if (!m_block)
            return;
        const auto from = m_block->begin() + std::ptrdiff_t(m_offset);
        m_own.assign(from, from + std::ptrdiff_t(m_size));
        m_block.reset();
        m_offset = m_size = 0;
    }

    std::shared_ptr<const Block> m_block;
    size_t m_offset = 0;
    size_t m_size = 0;
    std::vector<QVariant> m_own;
};

} // namespace qj::db
