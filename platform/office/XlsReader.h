#pragma once
// Workbooks of older spreadsheet programs (.xls: BIFF8 records in an OLE2 compound file).
// Read by our own code: libfreexl trusts the lengths in a file and reads past its buffers on
// damaged ones, and it gives neither formula results nor the active sheet.
#include "platform/office/SheetCells.h"

#include <QByteArray>

namespace qj::office {

class ReadProgress;

/// The cells of the sheet that was active when the workbook was saved, written as readXlsx
/// writes them. Throws ReadError when the file is no BIFF8 workbook (Excel 97 and later), is
/// damaged, or is protected by a password. With a progress, counts its steps there (how far into
/// the workbook's stream it is) and throws ReadCancelled at the first step after a stop was asked
/// for.
SheetCells readXls(const QByteArray &bytes, ReadProgress *progress = nullptr);

} // namespace qj::office
