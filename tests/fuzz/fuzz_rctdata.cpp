// Any bytes as a stored structure: the decoder of the component images of tRctStr.RctData.
#include "lib/records/RctImage.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        qj::records::decodeImages(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const qj::records::StreamError &) {
    }
    return 0;
}
