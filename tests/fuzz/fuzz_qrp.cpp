// Any bytes as a file of prepared pages ("*.QRP", or the older ".rmp"): the header, the page
// count and every page item are checked; a refused file yields nothing.
#include "platform/reports/PreparedPages.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qj::reports::decodePreparedPages(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
