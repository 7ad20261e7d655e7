// Any bytes as an import mapping template: read or refused, and a template that reads writes
// back as rows that read the same and write the same bytes again.
#include "app/catalogue/ImportTemplate.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<ImportMapping> rows;
    if (!readImportTemplate(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), rows))
        return 0;
    const QByteArray written = writeImportTemplate(rows);
    std::vector<ImportMapping> again;
    if (!readImportTemplate(written, again) || again != rows || writeImportTemplate(again) != written)
        std::abort();
    return 0;
}
