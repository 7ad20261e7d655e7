// Any bytes as a MARC file: records, directory, subfields, GBK texts and prices.
#include "app/catalogue/MarcBooks.h"
#include "platform/office/MarcReader.h"
#include "platform/office/ReadError.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        cnmarcBooks(
            qj::office::readMarcRecords(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    } catch (const qj::office::ReadError &) {
    }
    return 0;
}
