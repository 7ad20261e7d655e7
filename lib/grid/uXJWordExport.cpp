#include "uXJWordExport.h"

#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXJExcelExport.h"
#include "lib/grid/uXjdbTrans.h"
#include "platform/db/Dataset.h"
#include "platform/office/DocxTable.h"
#include "platform/office/ExportFile.h"

#include <optional>

using qj::db::FieldKind;

namespace {

/// A cell's text in the document: Yes/No as "是"/"否", the rest as the exports write it.
QString cellText(const qj::db::Field &field, const QVariant &value)
{
    if (field.kind() == FieldKind::Boolean)
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    return ExportCellText(field, value);
}

/// Whether every value of a field is kept on one line: numbers, dates, Yes/No.
bool unbrokenKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Long:
    case FieldKind::Short:
    case FieldKind::AutoNumber:
    case FieldKind::Double:
    case FieldKind::Currency:
    case FieldKind::Date:
    case FieldKind::Boolean:
        return true;
    default:
        return false;
    }
}

// A text of no more letters than this and no blank, none of them wide, is taken for a code (a
// barcode, an ISBN, a call number), which breaks nowhere: an ISBN-13 with its hyphens has 17.
constexpr qsizetype LongestCode = 20;

bool isCode(const QString &text)
{
    if (text.size() > LongestCode)
        return false;
    for (const QChar ch : text)
        if (ch.isSpace() || ch.unicode() >= 0x2E80)
            return false;
    return true;
}

} // namespace

void WriteGridDocument(TXJCustomDBGrid *grid, const QString &path, const QString &title,
                       const QString &footer)
{
    qj::db::Dataset *ds = grid->Dataset();
    const bool open = ds && ds->isActive();
    std::vector<qj::office::DocxColumn> columns;
    std::vector<const qj::db::Field *> fields;
    for (const qj::office::GridColumn &c : ExportColumnsOf(*grid)) {
        const qj::db::Field *f = open ? ds->findField(c.field) : nullptr;
        columns.push_back({c.caption, c.width, QString(), f && unbrokenKind(f->kind())});
        fields.push_back(f);
    }
    TDisabledControls quiet(open ? ds : nullptr);
    // The columns are laid out before the first row is written: a first pass finds each one's
    // widest value that must not break.
    const int rows = open ? ds->recordCount() : 0;
    std::vector<double> widest(columns.size(), 0);
    {
        const qj::db::RecordWalk measure(open ? ds : nullptr);
        for (int row = 0; row < rows; ++row)
            for (size_t c = 0; c < fields.size(); ++c) {
                const qj::db::Field *f = fields[c];
                if (!f || f->kind() == FieldKind::Memo || f->kind() == FieldKind::Binary)
                    continue; // long texts wrap, pictures have no text
                const QString text = cellText(*f, ds->value(row, f->index()));
                if (!columns[c].unbroken && !isCode(text))
                    continue;
                if (const double ems = qj::office::docxTextEms(text); ems > widest[c]) {
                    widest[c] = ems;
                    columns[c].widest = text;
                }
            }
    }
    // Each table of the document reads the records from the first, in a walk of its own.
    std::optional<qj::db::RecordWalk> walk;
    int row = 0;
    qj::office::DocxRows records;
    records.restart = [&] {
        walk.reset();
        walk.emplace(open ? ds : nullptr);
        row = 0;
    };
    records.next = [&](QStringList &cells) {
        if (row >= rows)
            return false;
        for (const qj::db::Field *f : fields)
            cells << (f ? cellText(*f, ds->value(row, f->index())) : QString());
        ++row;
        return true;
    };
    qj::office::writeTableDocument(path, title, columns, records, footer);
    if (open && !ds->isEmpty())
        ds->last();
}

bool ExportGridToWord(TXJCustomDBGrid *grid, const QString &title, const QString &footer)
{
    if (!grid)
        return false;
    const qj::office::ExportResult result = qj::office::exportToNewFile(
        grid->window(), ExportCaptionOf(grid), QStringLiteral(".docx"),
        [&](const QString &path) { WriteGridDocument(grid, path, title, footer); },
        QStringLiteral("WORD没有正确安装！"));
    return result.outcome == qj::office::ExportResult::Outcome::Opened;
}
