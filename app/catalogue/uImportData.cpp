/*
 * A four-page wizard that imports rows into a table or a grid's dataset. Page 1 reads an Excel
 * workbook or a dBase file into the in-memory table m_importData, which page 2 shows. Page 3 edits
 * the mapping table m_setFields: one row per target field, with its source column, a prefix and a
 * default, loaded from a template file or built from the grid's columns. "下一步>>" on page 3 hands
 * Mapping() either to ImportRows or, in mode "Rct", to RunRctAppend, which appends to the grid's
 * own dataset. A caller that gives a prefix starts on page 4 instead, which copies up to two dBase
 * tables into the data module's database and can then call a stored procedure.
 */
#include "app/catalogue/uImportData.h"

#include "app/catalogue/ImportRows.h"
#include "app/shell/uPublic.h"
#include "lib/controls/uXJButtons.h"
#include "lib/controls/uXJEdits.h"
#include "lib/controls/uXJFormStyle.h"
#include "lib/controls/uXJStdCtrls.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/records/ModuleSql.h"
#include "lib/records/uDMDataBase.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/office/ReadProgress.h"
#include "platform/office/uXJADODB.h"
#include "platform/ui/DbErrorBox.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QRadioButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace qj::controls;

namespace {

// The values are Notebook indices, so they must follow the order of the addWidget calls at the end
// of the constructor; showPage, BtnNextClick and BtnPreClick compare and step through them by
// number.
enum Page { PageImportType, PagePreData, PageSetField, PageImportToSql };

// The ini section and file that remember page 4's target table names and procedure name, each
// under a key that starts with the profile's prefix.
const QString kSqlSection = QStringLiteral("导入参数");
QString connectSqlIni() { return ExePath(QStringLiteral("ConnectSQL.ini")); }

// The mapping table's columns. Mapping() reads them by index 0 to 4 and the constructor adds grid
// columns by these names, so their order and names must stay in step.
const std::vector<qj::db::FieldDef> &mappingFields()
{
    static const std::vector<qj::db::FieldDef> defs{
        {QStringLiteral("FieldName"), qj::db::FieldKind::Text, 30},
        {QStringLiteral("CFieldName"), qj::db::FieldKind::Text, 30},
        {QStringLiteral("PreValue"), qj::db::FieldKind::Text, 20},
        {QStringLiteral("SFieldName"), qj::db::FieldKind::Text, 30},
        {QStringLiteral("DefaultValue"), qj::db::FieldKind::Text, 30}};
    return defs;
}

// The text holds digits only and at most seven of them, so toInt on it gives a value from 0 to
// 9999999 and never a negative one; an empty edit gives 0.
TXJEdit *numberEdit(QWidget *parent, const char *name, const QString &text)
{
    auto *edit = new TXJEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setText(text);
    edit->SetValidChars(QStringLiteral("0123456789"));
    edit->setMaxLength(7);
    edit->setFixedWidth(60);
    return edit;
}

TXJBitBtn *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new TXJBitBtn(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(88);
    return b;
}

/// A text that means "none" in the mapping: null and empty alike.
QString mappingText(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

// Builds a profile from a grid and a table, with the key field from ImportKeyField; with a null
// grid, gridName and windowName stay empty.
ImportProfile ImportProfile::of(TXJDBGrid *grid, const QString &table)
{
    ImportProfile p;
    p.grid = grid;
    p.table = table;
    p.keyField = ImportKeyField(table);
    if (grid) {
        p.gridName = grid->objectName();
        // The form holding the grid: a top-level window, or a list inside the main window's
        // MDI area.
        QWidget *form = grid;
        // The climb stops at a window, at a widget with no parent, or at the widget directly
        // inside a QMdiSubWindow; for a grid in a list form inside a subwindow, the name taken is
        // the list form's, not the subwindow's.
        while (form->parentWidget() && !form->isWindow() &&
               !qobject_cast<QMdiSubWindow *>(form->parentWidget()))
            form = form->parentWidget();
        p.windowName = form->objectName();
    }
    return p;
}

// The import table starts with no fields, and LoadSource gives it the source's fields; the mapping
// table has the five fields of mappingFields. Each data source holds a pointer to its table, which
// the two grids then show.
TFrmImportData::TFrmImportData(qj::db::Connection &connection, const ImportProfile &profile, QWidget *parent)
    : TFrmDlgBase(parent)
    , m_connection(connection)
    , m_profile(profile)
    , m_importData(std::make_unique<qj::db::MemTable>())
    , m_setFields(std::make_unique<qj::db::MemTable>(mappingFields()))
    , m_importSource(std::make_unique<qj::db::DataSource>(m_importData.get()))
    , m_fieldsSource(std::make_unique<qj::db::DataSource>(m_setFields.get()))
{
    setObjectName(QStringLiteral("FrmImportData"));
    setWindowTitle(QStringLiteral("数据导入"));
    resize(640, 440);

    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));

    // ---- page 1: the kind of source and the file ----
    ImportType = new QWidget(Notebook);
    ImportType->setObjectName(QStringLiteral("ImportType"));
    auto *kinds = new TXJGroupBox(QStringLiteral("导入类型"), ImportType);
    kinds->setObjectName(QStringLiteral("GroupBox1"));
    RbBtnExcel = new QRadioButton(QStringLiteral("Excel"), kinds);
    RbBtnExcel->setObjectName(QStringLiteral("RbBtnExcel"));
    RbBtnExcel->setChecked(true);
    RbBtndbf = new QRadioButton(QStringLiteral("DBF"), kinds);
    RbBtndbf->setObjectName(QStringLiteral("RbBtndbf"));
    RBtnDefault = new QRadioButton(QStringLiteral("本系统格式"), kinds);
    RBtnDefault->setObjectName(QStringLiteral("RBtnDefault"));
    auto *kindGrid = new QGridLayout(kinds);
    kindGrid->setHorizontalSpacing(40);
    kindGrid->addWidget(RbBtnExcel, 0, 0);
    kindGrid->addWidget(RbBtndbf, 0, 1);
    kindGrid->addWidget(RBtnDefault, 0, 2);
    int col = 0;
    // Word, HTML and Txt are shown on a second row but disabled, so only Excel, DBF and the
    // program's own format can be chosen.
    for (const char *name : {"Word", "HTML", "Txt"}) {
        auto *r = new QRadioButton(QString::fromLatin1(name), kinds);
        r->setObjectName(QStringLiteral("RbBtn") + QString::fromLatin1(name));
        r->setEnabled(false);
        kindGrid->addWidget(r, 1, col++);
    }

    auto *fileLabel = new QLabel(QStringLiteral("选择源文件:"), ImportType);
    EdtFile = new TXJEdit(ImportType);
    EdtFile->setObjectName(QStringLiteral("EdtFile"));
    EdtFile->SetDataType(TEditDataType::edtFind);
    // The edit's find button opens a file dialog whose filter follows the checked kind of source.
    EdtFile->OnButtonClick = [this](QObject *) { qj::guarded([this] { EdtFileButtonClick(); }, this); };
    EdtFirstRow = numberEdit(ImportType, "EdtFirstRow", QStringLiteral("1"));
    // The estimated row count sizes the progress bar once the file has been read, until the import
    // reports the real count.
    EdtRows = numberEdit(ImportType, "EdtRows", QStringLiteral("30"));
    EdtFirstCol = numberEdit(ImportType, "EdtFirstCol", QStringLiteral("1"));
    EdtCols = numberEdit(ImportType, "EdtCols", QStringLiteral("20"));

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(EdtFile, 1);
    auto *numbers = new QGridLayout;
    numbers->setHorizontalSpacing(8);
    numbers->addWidget(new QLabel(QStringLiteral("开始行："), ImportType), 0, 0);
    numbers->addWidget(EdtFirstRow, 0, 1);
    numbers->addWidget(new QLabel(QStringLiteral("估计行数:"), ImportType), 0, 2);
    numbers->addWidget(EdtRows, 0, 3);
    numbers->addWidget(new QLabel(QStringLiteral("开始列："), ImportType), 1, 0);
    numbers->addWidget(EdtFirstCol, 1, 1);
    numbers->addWidget(new QLabel(QStringLiteral("估计列数："), ImportType), 1, 2);
    numbers->addWidget(EdtCols, 1, 3);
    numbers->setColumnStretch(4, 1);
    auto *page1 = new QVBoxLayout(ImportType);
    page1->setContentsMargins(16, 12, 16, 12);
    page1->setSpacing(14);
    page1->addWidget(kinds);
    page1->addLayout(fileRow);
    page1->addLayout(numbers);
    page1->addStretch(1);

    // ---- page 2: the rows read ----
    PreData = new QWidget(Notebook);
    PreData->setObjectName(QStringLiteral("PreData"));
    dbgImportdata = new TXJDBGrid(PreData);
    dbgImportdata->setObjectName(QStringLiteral("dbgImportdata"));
    dbgImportdata->setReadOnly(true);
    dbgImportdata->setDefaultRowHeight(20);
    dbgImportdata->setDataSource(m_importSource.get());
    auto *page2 = new QVBoxLayout(PreData);
    page2->setContentsMargins(4, 4, 4, 4);
    page2->addWidget(dbgImportdata);

    // ---- page 3: the mapping ----
    SetField = new QWidget(Notebook);
    SetField->setObjectName(QStringLiteral("SetField"));
    dbgSetFields = new TXJDBGrid(SetField);
    dbgSetFields->setObjectName(QStringLiteral("dbgSetFields"));
    dbgSetFields->setDefaultRowHeight(20);
    // Adding and deleting are taken off the mapping grid, so its rows come only from the template
    // or from fillDefaultMapping.
    dbgSetFields->setOptions(dbgSetFields->Options() &
                             ~TXJDBGridOptions(dgAllowAdd | dgAllowDelete | dgConfirmDelete));
    // A width of 0 hides the column: FieldName is not shown but still names the target field of
    // each row.
    const struct {
        const char *field;
        const char *title;
        int width;
    } mappingColumns[] = {{"FieldName", "字段名称", 0},
                          {"CFieldName", "字段描述", 150},
                          {"PreValue", "前导码", 100},
                          {"SFieldName", "导入字段", 150},
                          {"DefaultValue", "默认值", 150}};
    dbgSetFields->Columns().BeginUpdate();
    for (const auto &c : mappingColumns) {
        TXJColumn *column = dbgSetFields->Columns().Add();
        column->SetFieldName(QString::fromLatin1(c.field));
        column->Title()->SetCaption(QString::fromUtf8(c.title));
        column->Title()->SetAlignment(Qt::AlignCenter);
        if (c.width > 0)
            column->SetWidth(c.width);
        else
            column->SetVisible(false);
    }
    // Column 1 (the field's description) is read-only; column 3 gets the source's column names as
    // its pick list in BtnNextClick.
    dbgSetFields->Columns().Items(1)->SetReadOnly(true);
    dbgSetFields->Columns().EndUpdate();
    dbgSetFields->setDataSource(m_fieldsSource.get());
    BtnSave = button(SetField, "BtnSave", QStringLiteral("保存模板"));
    BtnDelete = button(SetField, "BtnDelete", QStringLiteral("删除模板"));
    ckbUpdate = new TXJCheckBox(QStringLiteral("覆盖"), SetField);
    ckbUpdate->setObjectName(QStringLiteral("ckbUpdate"));
    ckbUpdate->setToolTip(QStringLiteral("已有的记录用导入的数据覆盖"));
    auto *page3Buttons = new QHBoxLayout;
    page3Buttons->addWidget(BtnSave);
    page3Buttons->addWidget(BtnDelete);
    page3Buttons->addSpacing(20);
    page3Buttons->addWidget(ckbUpdate);
    page3Buttons->addStretch(1);
    auto *page3 = new QVBoxLayout(SetField);
    page3->setContentsMargins(4, 4, 4, 4);
    page3->addWidget(dbgSetFields, 1);
    page3->addLayout(page3Buttons);

    // ---- page 4: dBase tables into the library data module's database ----
    Importtosql = new QWidget(Notebook);
    Importtosql->setObjectName(QStringLiteral("Importtosql"));
    // Builds a page-4 edit whose find button opens a DBF file dialog that starts from the edit's
    // current text.
    auto fileEdit = [this](const char *name) {
        auto *edit = new TXJEdit(Importtosql);
        edit->setObjectName(QString::fromLatin1(name));
        edit->SetDataType(TEditDataType::edtFind);
        edit->OnButtonClick = [this, edit](QObject *) {
            qj::guarded(
                [this, edit] {
                    const QString file =
                        qj::ui::openFileName(this, QStringLiteral("选择源文件"), edit->text(),
                                             QStringLiteral("DBF文件 (*.dbf);;所有文件 (*)"));
                    if (!file.isEmpty())
                        edit->setText(file);
                },
                this);
        };
        return edit;
    };
    auto plainEdit = [this](const char *name) {
        auto *edit = new TXJEdit(Importtosql);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    Edtpath1 = fileEdit("Edtpath1");
    EdtPath2 = fileEdit("EdtPath2");
    EdtTable1 = plainEdit("EdtTable1");
    EdtTable2 = plainEdit("EdtTable2");
    EdtProc = plainEdit("EdtProc");
    auto *page4 = new QGridLayout(Importtosql);
    page4->setContentsMargins(16, 16, 16, 16);
    page4->setVerticalSpacing(12);
    const struct {
        const char *label;
        TXJEdit *edit;
    } page4Rows[] = {{"第一表文件名称：", Edtpath1},
                     {"目标一表名：", EdtTable1},
                     {"第二表文件名称：", EdtPath2},
                     {"目标一表名：", EdtTable2},
                     {"处理过程名：", EdtProc}};
    int page4Row = 0;
    for (const auto &r : page4Rows) {
        page4->addWidget(new QLabel(QString::fromUtf8(r.label), Importtosql), page4Row, 0);
        page4->addWidget(r.edit, page4Row++, 1);
    }
    page4->setRowStretch(page4Row, 1);

    // This order fixes the page indices of the Page enum.
    Notebook->addWidget(ImportType);
    Notebook->addWidget(PreData);
    Notebook->addWidget(SetField);
    Notebook->addWidget(Importtosql);

    // ---- the wizard's buttons ----
    Process = new QProgressBar(this);
    Process->setObjectName(QStringLiteral("Process"));
    Process->setTextVisible(false);
    // A range of 0 to 1 is a placeholder; a read, an import or a copy sets the real range when it
    // starts.
    Process->setRange(0, 1);
    Process->setValue(0);
    BtnPre = button(this, "BtnPre", QStringLiteral("<<上一步"));
    BtnNext = button(this, "BtnNext", QStringLiteral("下一步>>"));
    BtnCancel = button(this, "BtnCancel", QStringLiteral("取消"));
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 6, 10, 10);
    bottom->addWidget(Process, 1);
    bottom->addSpacing(16);
    bottom->addWidget(BtnPre);
    bottom->addWidget(BtnNext);
    bottom->addWidget(BtnCancel);
    FormLayout()->addWidget(Notebook, 1);
    FormLayout()->addLayout(bottom);

    connect(BtnNext, &QPushButton::clicked, this, [this] { qj::guarded([this] { BtnNextClick(); }, this); });
    connect(BtnPre, &QPushButton::clicked, this, [this] { qj::guarded([this] { BtnPreClick(); }, this); });
    // Cancel goes through close(), so closeEvent can stop a workbook that is still being read.
    connect(BtnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(BtnSave, &QPushButton::clicked, this, [this] { qj::guarded([this] { BtnSaveClick(); }, this); });
    connect(BtnDelete, &QPushButton::clicked, this,
            [this] { qj::guarded([this] { BtnDeleteClick(); }, this); });

    // The template's name comes from the form and grid names, so each grid has a mapping of its
    // own.
    m_templateFile = ImportTemplateFile(m_profile.windowName, m_profile.gridName);
    // Returning here skips LoadFieldMapping, so the mapping table stays empty on this path and
    // Back stays disabled.
    if (!m_profile.prefix.isEmpty()) {
        showPage(PageImportToSql); // a caller with settings of its own comes for the second path
        return;
    }
    showPage(PageImportType);
    LoadFieldMapping();
}

// The data sources and tables are members and are destroyed before the base class deletes its
// child grids, so the grids let go of the sources first.
TFrmImportData::~TFrmImportData()
{
    dbgImportdata->setDataSource(nullptr);
    dbgSetFields->setDataSource(nullptr);
}

// Fills page 4 from the ini file whatever the page; with prefix "X" the keys read are "X第一表",
// "X第二表" and "X处理过程名", and a key that is not there leaves an empty edit.
void TFrmImportData::DoAfterShow()
{
    const QString &prefix = m_profile.prefix;
    EdtTable1->setText(
        IniReadValue(connectSqlIni(), kSqlSection, prefix + QStringLiteral("第一表"), QString()).toString());
    EdtTable2->setText(
        IniReadValue(connectSqlIni(), kSqlSection, prefix + QStringLiteral("第二表"), QString()).toString());
    EdtProc->setText(
        IniReadValue(connectSqlIni(), kSqlSection, prefix + QStringLiteral("处理过程名"), QString())
            .toString());
    if (Notebook->currentIndex() == PageImportType)
        EdtFile->setFocus();
}

// Back is disabled on page 1 and on page 4, which has no page before it.
void TFrmImportData::showPage(int page)
{
    Notebook->setCurrentIndex(page);
    BtnPre->setEnabled(page != PageImportType && page != PageImportToSql);
    BtnNext->setText(QStringLiteral("下一步>>"));
}

// DBF gets a dBase filter; Excel and the program's own format both get the Excel one.
void TFrmImportData::EdtFileButtonClick()
{
    const QString filter = RbBtndbf->isChecked() ? QStringLiteral("DBF文件 (*.dbf);;所有文件 (*)")
                                                 : QStringLiteral("Excel文件 (*.xlsx *.xls);;所有文件 (*)");
    const QString file = qj::ui::openFileName(this, QStringLiteral("选择源文件"), EdtFile->text(), filter);
    if (!file.isEmpty())
        EdtFile->setText(file);
}

// ---------------------------------------------------------------- the mapping

void TFrmImportData::fillDefaultMapping()
{
    // Builds one mapping row per field of the grid's dataset, or per grid column when the dataset
    // has no fields. ItemIndex, StockIndex and any name with no grid column are skipped; the
    // description is the column's title, and the source, prefix and default stay null.
    TXJDBGrid *grid = m_profile.grid;
    if (!grid)
        return;
    // Matching ignores case and takes the first column with that field name.
    auto titleOf = [grid](const QString &fieldName) -> const TXJColumn * {
        for (int i = 0; i < grid->Columns().Count(); ++i)
            if (grid->Columns().Items(i)->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
                return grid->Columns().Items(i);
        return nullptr;
    };
    QStringList names;
    const qj::db::Dataset *list = grid->DataSource() ? grid->DataSource()->dataset() : nullptr;
    if (list && list->fieldCount() > 0)
        names = list->fieldNames();
    else
        for (int i = 0; i < grid->Columns().Count(); ++i)
            names << grid->Columns().Items(i)->FieldName();
    // Controls are disabled while rows are appended, so the grid does not follow each append;
    // enableControls after first() shows the table from the top.
    m_setFields->disableControls();
    for (const QString &name : names) {
        if (name.compare(QStringLiteral("ItemIndex"), Qt::CaseInsensitive) == 0 ||
            name.compare(QStringLiteral("StockIndex"), Qt::CaseInsensitive) == 0)
            continue;
        const TXJColumn *column = titleOf(name);
        if (!column)
            continue;
        m_setFields->appendRecord({name, column->Title()->Caption(), QVariant(), QVariant(), QVariant()});
    }
    m_setFields->first();
    m_setFields->enableControls();
}

// Empties the mapping table, then fills it from the template when it can be read and parsed. A
// template that cannot be opened or parsed is reported and the default mapping is built; a missing
// template builds the default without a message.
void TFrmImportData::LoadFieldMapping()
{
    m_setFields->emptyTable();
    if (QFile::exists(m_templateFile)) {
        QFile file(m_templateFile);
        std::vector<ImportMapping> rows;
        QString reason;
        if (!file.open(QIODevice::ReadOnly))
            reason = file.errorString();
        else if (readImportTemplate(file.readAll(), rows, &reason)) {
            m_setFields->disableControls();
            for (const ImportMapping &m : rows) {
                // A null string becomes a null value, so a field the template leaves out stays
                // null as it does in fillDefaultMapping.
                auto v = [](const QString &s) { return s.isNull() ? QVariant() : QVariant(s); };
                m_setFields->appendRecord(
                    {v(m.FieldName), v(m.CFieldName), v(m.PreValue), v(m.SFieldName), v(m.DefaultValue)});
            }
            m_setFields->first();
            m_setFields->enableControls();
            return;
        }
        ShowInfo(QStringLiteral("导入模板有误，已按表格的列重新对应。\n%1：%2").arg(m_templateFile, reason),
                 this);
    }
    fillDefaultMapping();
}

// Posts a cell still being edited in the mapping grid, so a value the operator has just typed is
// in the table when Mapping() reads it.
void TFrmImportData::postMapping()
{
    if (m_setFields->state() == qj::db::Dataset::State::Edit ||
        m_setFields->state() == qj::db::Dataset::State::Insert)
        m_setFields->post();
}

// One ImportMapping per mapping row in table order, with columns 0 to 4 taken as mappingFields
// lists them; a null value and an empty one both come out empty.
std::vector<ImportMapping> TFrmImportData::Mapping() const
{
    std::vector<ImportMapping> rows;
    for (int r = 0; r < m_setFields->recordCount(); ++r)
        rows.push_back({mappingText(m_setFields->value(r, 0)), mappingText(m_setFields->value(r, 1)),
                        mappingText(m_setFields->value(r, 2)), mappingText(m_setFields->value(r, 3)),
                        mappingText(m_setFields->value(r, 4))});
    return rows;
}

void TFrmImportData::BtnSaveClick()
{
    // The template's folder is created first, as it may not exist yet.
    QDir().mkpath(QFileInfo(m_templateFile).absolutePath());
    postMapping();
    // QSaveFile writes to a temporary file and replaces the template only on commit, so a failed
    // write leaves the earlier template as it was.
    QSaveFile file(m_templateFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(writeImportTemplate(Mapping())) < 0 ||
        !file.commit()) {
        ShowInfo(QStringLiteral("模板没有保存。\n%1：%2").arg(m_templateFile, file.errorString()), this);
        return;
    }
    ShowInfo(QStringLiteral("模板已保存。"), this);
}

// Removing the template and loading again rebuilds the default mapping from the grid; with no
// template to remove, the mapping is rebuilt all the same.
void TFrmImportData::BtnDeleteClick()
{
    QFile::remove(m_templateFile);
    LoadFieldMapping();
}

// ---------------------------------------------------------------- pages

bool TFrmImportData::LoadSource()
{
    // Reads the chosen source into m_importData and records how rows are numbered and named in the
    // import's messages; false keeps the wizard on page 1.
    const QString file = EdtFile->text().trimmed();
    // The program's own format reads no file; if no rows were read before, RunImport later reports
    // that there is nothing to import.
    if (RBtnDefault->isChecked())
        return true; // the rows already held are kept
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        ShowInfo(file.isEmpty() ? QStringLiteral("请选择源文件！")
                                : QStringLiteral("没有找到源文件：%1").arg(file),
                 this);
        EdtFile->setFocus();
        return false;
    }
    // dBase records are numbered from 1 and called "条记录" in messages.
    if (RbBtndbf->isChecked()) {
        m_firstRowNumber = 1;
        m_rowWord = QStringLiteral("条记录");
        return LoadTableToMemTable(file, *m_importData, this);
    }
    const int firstRow = EdtFirstRow->text().toInt();
    // The start row comes from a digits-only edit, so only an empty edit or 0 gets here.
    if (firstRow < 1) {
        ShowInfo(QStringLiteral("开始行要从 1 起。"), this);
        EdtFirstRow->setFocus();
        return false;
    }
    // Workbook rows are numbered from the row after the start row: start row 1 makes the first
    // imported row "行 2" in messages.
    m_firstRowNumber = firstRow + 1;
    m_rowWord = QStringLiteral("行");
    return readWorkbook(file, firstRow);
}

// Reads the workbook into m_importData while showing progress in per mille; returns false on
// failure, on cancel, or when the wizard is to close.
bool TFrmImportData::readWorkbook(const QString &file, int firstRow)
{
    // A large workbook takes a while: the bar shows how far the read is, "取消" (or closing the
    // window) stops it, and nothing else of the wizard is pressed meanwhile.
    qj::office::ReadProgress progress([this](int permille) {
        // Progress is queued to the bar's thread; once the read has ended m_reading is null, so a
        // report still queued does not move the bar.
        QMetaObject::invokeMethod(
            Process,
            [this, permille] {
                if (m_reading)
                    Process->setValue(permille);
            },
            Qt::QueuedConnection);
    });
    Process->setRange(0, 1000);
    Process->setValue(0);
    m_reading = &progress;
    // Whether Back was enabled is kept, so the scope guard restores it rather than turning it on.
    const bool back = BtnPre->isEnabled();
    Notebook->setEnabled(false);
    BtnNext->setEnabled(false);
    BtnPre->setEnabled(false);
    bool loaded = false;
    {
        // However the read ends (a failure that is no fault of the file included).
        const auto readingEnds = qScopeGuard([&] {
            m_reading = nullptr;
            Notebook->setEnabled(true);
            BtnNext->setEnabled(true);
            BtnPre->setEnabled(back);
        });
        loaded = LoadExcelToMemTable(file, firstRow, *m_importData, this, progress);
    }
    // Example: a read stopped at 40% leaves the bar at 400 of 1000, while a read that fails sets
    // it back to 0.
    if (!loaded && !progress.isCancelled())
        Process->setValue(0); // a failed read starts the bar again; a stopped one shows where it stopped
    // closeEvent set this flag while the read ran; the wizard closes now, and false keeps
    // BtnNextClick from going to the next page.
    if (m_closeWhenRead) {
        close();
        return false;
    }
    return loaded;
}

// While a read runs, closing asks it to stop and is refused; readWorkbook closes the wizard when
// the read returns.
void TFrmImportData::closeEvent(QCloseEvent *event)
{
    // The read in progress stops first; the wizard closes once it has.
    if (m_reading) {
        m_reading->cancel();
        m_closeWhenRead = true;
        event->ignore();
        return;
    }
    TFrmDlgBase::closeEvent(event);
}

// Moves the wizard on by page: reading the source, showing the mapping, importing, or copying to
// the database.
void TFrmImportData::BtnNextClick()
{
    switch (Notebook->currentIndex()) {
    case PageImportType: {
        if (!LoadSource())
            return;
        // The source's column names become the choices for the mapping's source column; with no
        // rows read the list is empty.
        QStringList names = m_importData->isActive() ? m_importData->fieldNames() : QStringList();
        dbgSetFields->Columns().Items(3)->PickList() = names;
        // One layout for all the widths: laid out after each, a sheet of ten thousand columns
        // built its titles ten thousand times.
        dbgImportdata->Columns().BeginUpdate();
        for (int i = 0; i < dbgImportdata->Columns().Count(); ++i)
            dbgImportdata->Columns().Items(i)->SetWidth(130);
        dbgImportdata->Columns().EndUpdate();
        // The estimates size the bar until the import counts the rows themselves.
        Process->setRange(0, qMax(1, EdtRows->text().toInt()));
        Process->setValue(0);
        showPage(PagePreData);
        break;
    }
    case PagePreData:
        showPage(PageSetField);
        break;
    case PageSetField:
        RunImport();
        break;
    case PageImportToSql:
        ImportToSql();
        break;
    }
}

// Back only changes the page; a source read again on page 1 replaces the rows held.
void TFrmImportData::BtnPreClick()
{
    // Back one page only: the file is read again when "下一步>>" comes to it.
    if (Notebook->currentIndex() > PageImportType && Notebook->currentIndex() != PageImportToSql)
        showPage(Notebook->currentIndex() - 1);
}

// Imports the rows read through the mapping; on any refusal or database error the bar goes back to
// 0 and the wizard stays open, so the mapping can be changed and tried again.
void TFrmImportData::RunImport()
{
    if (!m_importData->isActive()) {
        ShowInfo(QStringLiteral("没有可导入的数据。"), this);
        return;
    }
    // Mode "Rct" appends to the grid's own dataset instead of writing to the table.
    if (m_profile.mode == QLatin1String("Rct")) {
        RunRctAppend();
        return;
    }
    ImportRequest request;
    request.table = m_profile.table;
    // A profile key field left empty is taken again from the table's name.
    request.keyField = m_profile.keyField.isEmpty() ? ImportKeyField(m_profile.table) : m_profile.keyField;
    postMapping();
    request.mapping = Mapping();
    request.overwrite = ckbUpdate->isChecked();
    request.firstRowNumber = m_firstRowNumber;
    if (!m_rowWord.isEmpty())
        request.rowWord = m_rowWord;
    // The import reports its real row count, and the bar is resized the first time that count
    // differs from the estimate; every 200 rows, events other than user input are handled so the
    // bar can redraw.
    request.progress = [this](int row, int rows) {
        if (Process->maximum() != rows)
            Process->setRange(0, qMax(1, rows));
        Process->setValue(row);
        if (row % 200 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    ImportCounts counts;
    try {
        counts = ImportRows(m_connection, *m_importData, request);
    } catch (const ImportRefused &e) {
        Process->setValue(0);
        if (e.cause())
            qj::ui::logDbError(*e.cause());
        ShowInfo(e.reason(), this);
        return;
    } catch (const qj::db::DbError &e) {
        Process->setValue(0);
        qj::ui::logDbError(e);
        ShowInfo(QStringLiteral("没有导入任何数据。\n") + qj::ui::dbErrorText(e), this);
        return;
    }
    // Only rows added or updated count as imported, and only then is the caller's list asked to
    // requery; the wizard is accepted either way.
    m_imported = counts.added + counts.updated > 0;
    ShowInfo(importSummaryText(counts), this);
    if (m_imported && m_profile.requery)
        m_profile.requery();
    accept();
}

// Appends one record to the grid's dataset per row read, filling each mapped field that exists in
// the target. A field's value is the prefix followed by the source value, or the default when that
// is blank; a field left blank is not set at all.
void TFrmImportData::RunRctAppend()
{
    qj::db::Dataset *target = m_profile.grid ? m_profile.grid->Dataset() : nullptr;
    // Without a grid dataset that can be changed, nothing happens and the wizard stays open.
    if (!target || !target->canModify())
        return;
    postMapping();
    const std::vector<ImportMapping> mapping = Mapping();
    const int rows = m_importData->recordCount();
    Process->setRange(0, qMax(1, rows));
    int appended = 0;
    for (int row = 0; row < rows; ++row) {
        target->append();
        try {
            for (const ImportMapping &m : mapping) {
                qj::db::Field *field = target->findField(m.FieldName);
                if (!field)
                    continue;
                QString value;
                if (const qj::db::Field *source = m_importData->findField(m.SFieldName))
                    value = mappingText(m_importData->value(row, source->index()));
                // Example: prefix "A" and source "12" give "A12"; an empty prefix and source with
                // default "1" give "1". A prefix alone is not blank, so it keeps the default out.
                value = m.PreValue + value;
                if (value.trimmed().isEmpty())
                    value = m.DefaultValue;
                if (value.trimmed().isEmpty())
                    continue;
                field->setValue(value);
                // A field with a set-text handler (a structure's) takes it as typed text too, so
                // its lookups fill the rest of the row.
                if (field->hasSetTextHandler())
                    field->setText(field->asString());
            }
            target->post();
        } catch (const qj::db::DbError &e) {
            // The rows appended before stay in the caller's rows; this one is dropped, and the
            // notice tells both. With rows added the wizard closes: running it again would add
            // them twice.
            target->cancel();
            m_imported = appended > 0;
            QString notice = QStringLiteral("已添加 %1 行。\n第 %2 行没有导入：%3")
                                 .arg(appended)
                                 .arg(row + m_firstRowNumber)
                                 .arg(e.message());
            if (row + 1 < rows)
                notice += QStringLiteral("\n其后的 %1 行也没有导入。").arg(rows - row - 1);
            ShowInfo(notice, this);
            if (m_imported)
                accept();
            return;
        }
        ++appended;
        Process->setValue(row + 1);
    }
    // The wizard is accepted even when the dataset had no rows to add; m_imported then stays
    // false.
    m_imported = appended > 0;
    accept();
}

// Copies one dBase file into the table named in target and saves that name in the ini file. An
// empty path skips the table and counts as done; an empty target name is reported and stops. The
// name is saved only after the copy succeeds.
bool TFrmImportData::copyToSql(TXJEdit *path, TXJEdit *target, const QString &missingTarget,
                               const QString &key)
{
    const QString file = path->text().trimmed();
    if (file.isEmpty())
        return true;
    const QString name = target->text().trimmed();
    if (name.isEmpty()) {
        ShowInfo(missingTarget, this);
        target->setFocus();
        return false;
    }
    qj::db::MemTable table;
    if (!LoadTableToMemTable(file, table, this))
        return false;
    try {
        // The bar shows how many rows have been copied; every 200 rows, events other than user
        // input are handled so it can redraw.
        qj::records::CopyTableToSQLServer(table, name, [this](int copied) {
            Process->setValue(copied);
            if (copied % 200 == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const qj::db::DbError &e) {
        qj::ui::logDbError(e);
        ShowInfo(QStringLiteral("%1 没有复制。\n").arg(file) + qj::ui::dbErrorText(e), this);
        return false;
    }
    IniWriteValue(connectSqlIni(), kSqlSection, m_profile.prefix + key, name);
    return true;
}

// Runs page 4 in order: the first table, the second table, then the procedure. A failed step stops
// the rest, and "操作完成" shows only when all of them have passed.
void TFrmImportData::ImportToSql()
{
    // The library data module's database; a program without one has no second path.
    if (!qj::records::dmDatabase)
        return;
    Process->setValue(0);
    if (!copyToSql(Edtpath1, EdtTable1, QStringLiteral("目标一表名请先输入！"), QStringLiteral("第一表")) ||
        !copyToSql(EdtPath2, EdtTable2, QStringLiteral("目标二表名请先输入！"), QStringLiteral("第二表")))
        return;
    const QString procedure = EdtProc->text().trimmed();
    if (!procedure.isEmpty()) {
        qj::db::Connection &c = qj::records::dmDatabase->MainConnection;
        // The procedure name is saved before the server check, so it is remembered even when it
        // cannot run here.
        IniWriteValue(connectSqlIni(), kSqlSection, m_profile.prefix + QStringLiteral("处理过程名"),
                      procedure);
        if (!c.isServer()) {
            ShowInfo(QStringLiteral("本机数据库(SQLite)没有存储过程，处理过程“%1”没有执行。").arg(procedure),
                     this);
            return;
        }
        try {
            // The name is the operator's: it is only ever a quoted identifier.
            c.exec(QStringLiteral("CALL %1()").arg(c.quoteIdentifier(procedure)));
        } catch (const qj::db::DbError &e) {
            qj::ui::logDbError(e);
            ShowInfo(QStringLiteral("处理过程“%1”没有执行成功。\n").arg(procedure) + qj::ui::dbErrorText(e),
                     this);
            return;
        }
    }
    ShowInfo(QStringLiteral("操作完成"), this);
}

// Runs the wizard modally, with the grid's window as owner when no parent is given. The QPointer
// tells whether the wizard still exists after exec, so Imported() is read and close() is called
// only on a live object.
bool ShowImportData(qj::db::Connection &connection, const ImportProfile &profile, QWidget *parent)
{
    // Freed when it closes, as every dialog of the library.
    auto *wizard = new TFrmImportData(connection, profile,
                                      parent ? parent : (profile.grid ? profile.grid->window() : nullptr));
    QPointer<TFrmImportData> alive(wizard);
    qj::ui::execDialog(*wizard);
    const bool imported = alive && wizard->Imported();
    if (alive)
        wizard->close();
    return imported;
}

// Only modes "Share" and "Rct" open the wizard; any other mode returns false with no dialog. A
// non-empty prefix makes the wizard start on page 4.
bool ShowImportData(qj::db::Connection &connection, TXJDBGrid *grid, const QString &mode,
                    const QString &table, const QString &prefix)
{
    if (mode != QLatin1String("Share") && mode != QLatin1String("Rct"))
        return false;
    ImportProfile profile = ImportProfile::of(grid, table);
    profile.mode = mode;
    profile.prefix = prefix;
    return ShowImportData(connection, profile);
}
