#pragma once
// A file's bytes read like an open file, for the libraries that read through file hooks
// (minizip, shapelib) while the readers hold the whole file in memory.
#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace qj::office {

struct MemoryStream {
    const QByteArray *bytes = nullptr;
    std::uint64_t position = 0;

    /// Copies up to size bytes from the position on; answers how many were copied.
    std::uint64_t read(void *buffer, std::uint64_t size)
    {
        const auto total = std::uint64_t(bytes->size());
        const std::uint64_t n = position >= total ? 0 : std::min(size, total - position);
        std::memcpy(buffer, bytes->constData() + position, size_t(n));
        position += n;
        return n;
    }
    /// Moves the position as fseek does (SEEK_SET, SEEK_CUR, SEEK_END); false, without moving,
    /// past the end.
    bool seek(std::int64_t offset, int origin)
    {
        const auto total = std::int64_t(bytes->size());
        const std::int64_t target = origin == SEEK_CUR   ? std::int64_t(position) + offset
                                    : origin == SEEK_END ? total + offset
                                                         : offset;
        if (target < 0 || target > total)
            return false;
        position = std::uint64_t(target);
        return true;
    }
};

} // namespace qj::office
