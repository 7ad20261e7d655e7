#pragma once
// Exports of a data grid's rows to files other programs read (unit uXjdbTrans): delimited text,
// an HTML table and a dBase table, in GBK as the library's older programs expect. Each file is
// written beside its target first and takes the target's name only when complete, so a failed
// export keeps an older file as it was.
#include "platform/reports/ReportTemplate.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <stdexcept>
#include <vector>

class QWidget;
class TXJCustomDBGrid;

namespace qj::db {
class Dataset;
class Field;
} // namespace qj::db

/// The value between quote characters, every quote character inside it doubled.
QString QuoteValue(const QString &value, QChar quote);
/// Every value quoted, joined by the delimiter; no values give an empty text.
QString JoinQuoted(const QStringList &values, QChar delimiter, QChar quote);
/// Cuts the file name's own extension (from its last "."); a "." in a folder name is not one.
void RemoveExt(QString &fileName);
/// RemoveExt, then "." + extension.
void ChangeExt(QString &fileName, const QString &extension);

/// A value as the exports write it: as the grid shows it, a memo's whole text.
QString ExportCellText(const qj::db::Field &field, const QVariant &value);
/// ExportCellText appended to out (whole numbers and dates written straight into it).
void AppendExportCellText(QString &out, const qj::db::Field &field, const QVariant &value);

/// Keeps a dataset's controls disabled while it lives, so a grid does not follow an export
/// record by record; enabling them again refreshes the grid once.
class TDisabledControls {
public:
    explicit TDisabledControls(qj::db::Dataset *dataset);
    ~TDisabledControls();
    TDisabledControls(const TDisabledControls &) = delete;
    TDisabledControls &operator=(const TDisabledControls &) = delete;

private:
    qj::db::Dataset *m_dataset;
};

/// The failures of this unit's converters that are not file errors: their messages are shown
/// to the operator as they are.
class TXJDBTransError : public std::runtime_error {
public:
    explicit TXJDBTransError(const QString &text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

/// The text export's own failures: no grid, or a grid whose dataset is not open.
class TXJDBToTextError : public TXJDBTransError {
public:
    using TXJDBTransError::TXJDBTransError;
};

/// The printout's own failures: no dataset or a closed one, a column naming no field.
class TXJDBToPrinterError : public TXJDBTransError {
public:
    using TXJDBTransError::TXJDBTransError;
};

/// Delimited text: the export takes its rows from the grid; Dataset is kept for the form.
class TXJDatasetToText {
public:
    qj::db::Dataset *Dataset = nullptr;
    QChar Delimiter = u'\t';
};

/// An HTML table. OnFormatCell sees every caption (row 1) and value (rows 2, 3, ...) with its
/// column (from 1) and field name, and may change the cell's text and give its tag attributes.
/// The text it is handed is already escaped; what it puts there itself is written as it is.
class TXJDataSetToHTML {
public:
    using FormatCell = std::function<void(TXJDataSetToHTML *sender, int cellRow, int cellColumn,
                                          const QString &fieldName, QString &customAttrs, QString &cellData)>;
    qj::db::Dataset *DataSet = nullptr;
    QStringList Header;
    QStringList Footer;
    FormatCell OnFormatCell;
};

/// A dBase table of every field of DataSet.
class TXJDataSetToDBF {
public:
    qj::db::Dataset *DataSet = nullptr;
};

/// A dataset printed as plain lines: on every page the Header lines centred, the Title, the
/// columns' captions in bold, then one line of field texts per record, and the Footer lines
/// centred at the page's foot. Body text Arial 10, the title Arial 16 bold. The lines are a
/// report built in memory and run by the report engine, so the printout goes through the
/// engine's print dialog, progress window and printer (or its preview). Lengths are millimetres.
class TXJDatasetToPrinter {
public:
    /// A printed column: a field and its width (0: the field's display width in characters).
    struct Column {
        QString FieldName;
        double Width = 0;
    };
    qj::db::Dataset *DataSet = nullptr;
    QStringList Header;
    QStringList Footer;
    int LeftMargin = 10; // also kept on the right, so the centred lines sit on the paper's middle
    int TopMargin = 5;
    QString Title;
    /// The columns in print order; empty prints every field of the dataset.
    std::vector<Column> Columns;
    double PageWidth = 210;
    double PageHeight = 297;

    /// The report the printout is: page head, one line per record, the footer lines 10 mm above
    /// the paper's bottom (higher when they need more room). Throws TXJDBToPrinterError "Dataset
    /// is not active" without an open dataset, "字段 X 不存在" for a column naming no field.
    qj::reports::ReportTemplate Layout() const;
    /// Every record printed: the print dialog, then the chosen pages on the chosen printer with
    /// the progress window. Throws as Layout.
    void Print(QWidget *parent = nullptr) const;
    /// The printout in the report preview, which prints and saves as every report does.
    void Preview(QWidget *parent = nullptr) const;
};

/// The grid's shown columns, one line per record (no heading), every value quoted and separated
/// by the converter's delimiter, GBK with CR LF. A memo or binary value is written as its size
/// in bytes and its content goes to a side file of the same name with the extension "mem" (none
/// when there is no such content). ".txt" is added to a name without extension. The dataset
/// ends on its last record. Throws TXJDBToTextError "网格参数不存在" without a grid and
/// "Dataset is not active" when its dataset is not open; OfficeError when a file cannot be
/// written.
void ExportGridToText(TXJDatasetToText &converter, TXJCustomDBGrid *grid, const QString &fileName);

/// The grid's shown columns as one HTML table (captions, then one row per record), between the
/// converter's Header and Footer lines (or a plain page's), GBK with CR LF, under the name as
/// given. Texts are escaped; money has 2 decimals; an empty cell is "&nbsp". A grid without an
/// open dataset gives the caption row only. The dataset ends on its last record. Throws
/// OfficeError when the file cannot be written.
void ExportGridToHTML(TXJDataSetToHTML &converter, TXJCustomDBGrid *grid, const QString &fileName);

/// The converter's dataset as a dBase table under the name as given (see writeDatasetDbf). The
/// dataset ends on its last record. Throws OfficeError.
void ExportDataSetToDBF(TXJDataSetToDBF &converter, const QString &fileName);
