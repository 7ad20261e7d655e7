// Any bytes as a workbook: the zip and XML of .xlsx, the compound file of .xls, and the table
// the import takes from the cells.
#include "platform/office/ReadError.h"
#include "platform/office/SheetCells.h"
#include "platform/office/WorkbookReader.h"
#include "platform/office/XlsxReader.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        // A smaller limit on unpacked parts keeps the runs quick; the rule is the same.
        const qj::office::SheetCells cells =
            bytes.startsWith("PK") ? qj::office::readXlsx(bytes, 16 << 20) : qj::office::readWorkbook(bytes);
        if (cells.lastRow() <= 5000)
            qj::office::sheetTable(cells, 1);
    } catch (const qj::office::ReadError &) {
    }
    return 0;
}
