/*
 * Chooses the reader from the file's leading bytes: the zip signature goes to readXlsx with
 * MaxWorkbookPartSize, and the compound-file signature goes to readXls. No bytes at all, or any
 * other start, throws ReadError.
 */
#include "platform/office/WorkbookReader.h"

#include "platform/office/ReadError.h"
#include "platform/office/XlsReader.h"
#include "platform/office/XlsxReader.h"

namespace qj::office {

SheetCells readWorkbook(const QByteArray &bytes, ReadProgress *progress)
{
    if (bytes.isEmpty())
        throw ReadError(QStringLiteral("文件是空的"));
    if (bytes.startsWith("PK\x03\x04"))
        return readXlsx(bytes, MaxWorkbookPartSize, progress);
    if (bytes.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return readXls(bytes, progress);
    throw ReadError(QStringLiteral("文件不是Excel工作簿"));
}

} // namespace qj::office
