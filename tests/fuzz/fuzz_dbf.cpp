// Any bytes as a dBase table: the header checks before shapelib, then every record.
#include "platform/office/DbfReader.h"
#include "platform/office/ReadError.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        qj::office::readDbf(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const qj::office::ReadError &) {
    }
    return 0;
}
