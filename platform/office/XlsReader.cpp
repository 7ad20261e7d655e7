#include "platform/office/XlsReader.h"

#include "platform/office/ReadError.h"
#include "platform/office/XlsxReader.h"

#include <freexl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace qj::office {

namespace {

/// libfreexl opens files by name only: the bytes are handed over as an in-memory file.
class MemoryFile {
public:
    explicit MemoryFile(const QByteArray &bytes)
    {
        m_fd = memfd_create("workbook", MFD_CLOEXEC);
        if (m_fd < 0)
            throw ReadError(QStringLiteral("无法读取工作簿（内存不足）"));
        qsizetype written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.constData() + written, size_t(bytes.size() - written));
            if (n <= 0)
                throw ReadError(QStringLiteral("无法读取工作簿（内存不足）"));
            written += n;
        }
    }
    ~MemoryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;
    QByteArray path() const { return "/proc/self/fd/" + QByteArray::number(m_fd); }

private:
    int m_fd = -1;
};

class Workbook {
public:
    explicit Workbook(const QByteArray &path)
    {
        const int rc = freexl_open(path.constData(), &m_handle);
        if (rc != FREEXL_OK) {
            if (m_handle)
                freexl_close(m_handle);
            m_handle = nullptr;
            throw ReadError(rc == FREEXL_BIFF_WORKBOOK_NOT_FOUND
                                ? QStringLiteral("文件中没有Excel工作簿")
                                : QStringLiteral("Excel工作簿已损坏（错误 %1）").arg(rc));
        }
    }
    ~Workbook()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;
    const void *handle() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

QString cellText(const FreeXL_CellValue &value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return workbookNumberText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
    default:
        return {};
    }
}

} // namespace

SheetCells readXls(const QByteArray &bytes)
{
    static const QByteArray signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (!bytes.startsWith(signature) || bytes.size() < 1024)
        throw ReadError(QStringLiteral("文件不是Excel工作簿"));
    MemoryFile file(bytes);
    Workbook book(file.path());

    unsigned int info = 0;
    if (freexl_get_info(book.handle(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        throw ReadError(QStringLiteral("Excel工作簿有密码保护"));
    if (freexl_get_info(book.handle(), FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        throw ReadError(QStringLiteral("工作簿中没有工作表"));
    if (freexl_select_active_worksheet(book.handle(), 0) != FREEXL_OK)
        throw ReadError(QStringLiteral("工作簿中找不到第 1 个工作表"));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(book.handle(), &rows, &columns) != FREEXL_OK)
        throw ReadError(QStringLiteral("无法读取工作表的大小"));
    if (rows > unsigned(SheetCells::MaxRows) || columns > SheetCells::MaxColumns)
        throw ReadError(QStringLiteral("工作表超出范围（%1 行 %2 列）").arg(rows).arg(columns));

    SheetCells cells;
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(book.handle(), r, c, &value) != FREEXL_OK)
                throw ReadError(QStringLiteral("无法读取单元格 %1").arg(cellName(int(r) + 1, c + 1)));
            if (value.type != FREEXL_CELL_NULL)
                cells.setText(int(r) + 1, c + 1, cellText(value));
        }
    return cells;
}

} // namespace qj::office
