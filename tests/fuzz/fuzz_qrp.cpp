// Any bytes as a file of prepared pages ("*.QRP" of either layout, or the older ".rmp"): the
// header, the page count, the blocks and every page item are checked; a refused file yields
// nothing. The same bytes go to the reader of one page block's contents too, which a whole file
// reaches only through a block with a right checksum.
#include "platform/reports/PreparedPages.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    qj::reports::decodePreparedPages(bytes);
    qj::reports::decodePreparedPage(bytes);
    return 0;
}
