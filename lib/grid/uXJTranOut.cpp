/*
 * Shows the export dialog over a data grid and runs the export chosen in it. ShowTranOut creates
 * the dialog, sets SourceGrid, syncs the file name edit to the radio choice and runs it modally.
 * The radio buttons carry ids equal to TTranOutFormat values, and BtnOKClick switches on that id.
 * Word and Excel get their file names elsewhere. Text, HTML and dBase use the typed name and run
 * through runExport, which shows progress over the dataset and reports any std::exception.
 * ExportGridToExcelFile writes the workbook through a temporary file, then opens it with whatever
 * program the system uses.
 */
#include "uXJTranOut.h"

#include "lib/controls/uXJEdits.h"
#include "lib/grid/ExportProgress.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXJExcelExport.h"
#include "lib/grid/uXJWordExport.h"
#include "platform/db/DbError.h"
#include "platform/office/ReplaceFile.h"
#include "platform/office/XlsxGrid.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Prompt.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

/// The dialog open now.
QPointer<TFrmTranOut> FrmTranOut;

// The order here sets the button ids, which must match tfWord through tfDbf in TTranOutFormat.
const char *const kFormats[] = {"Word     OFFICE的Word格式", "Excel    OFFICE的Excel格式",
                                "Txt      本文格式", "Html     网页格式", "DBF      文件数据库格式"};

/// What the operator is told about a failed export.
QString reasonOf(const std::exception &error)
{
    // The exception types that carry their own message are tried first. Any other std::exception
    // falls back to what(), read as local 8-bit text.
    if (const auto *text = dynamic_cast<const TXJDBToTextError *>(&error))
        return text->text();
    if (const auto *office = dynamic_cast<const qj::office::OfficeError *>(&error))
        return office->reason();
    if (const auto *db = dynamic_cast<const qj::db::DbError *>(&error))
        return db->message();
    return QString::fromLocal8Bit(error.what());
}

// Word and Excel fall to the default case. The Excel branch passes its own filter to its own save
// dialog.
QString filterOf(int format)
{
    switch (format) {
    case TFrmTranOut::tfText:
        return QStringLiteral("文本文件 (*.txt);;所有文件 (*)");
    case TFrmTranOut::tfHtml:
        return QStringLiteral("网页文件 (*.htm *.html);;所有文件 (*)");
    case TFrmTranOut::tfDbf:
        return QStringLiteral("dBase 文件 (*.dbf);;所有文件 (*)");
    default:
        return QStringLiteral("所有文件 (*)");
    }
}

} // namespace

// Examples: "a.xls" becomes "a.xlsx", and "a.XLSX" is returned unchanged. "a.txt" becomes
// "a.txt.xlsx" and "a" becomes "a.xlsx". Chopping only the suffix's length keeps the dot before
// it.
QString WorkbookFileName(const QString &name)
{
    // What is written is a workbook of the current format: a name typed as "名单.xls" (the
    // older format, whose content Excel checks against its name) is given its "x".
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0)
        return name;
    if (suffix.compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0)
        return name.chopped(suffix.size()) + QStringLiteral("xlsx");
    return name + QStringLiteral(".xlsx");
}

TFrmTranOut::TFrmTranOut(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTranOut"));
    setWindowTitle(QStringLiteral("数据导出窗口"));
    // Closing the dialog frees it. That is why ShowTranOut tests its QPointer before deleting.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(452, 225);

    RGPSelect = new QGroupBox(QStringLiteral("导出格式"), this);
    RGPSelect->setObjectName(QStringLiteral("RGPSelect"));
    m_choices = new QButtonGroup(this);
    auto *choices = new QGridLayout(RGPSelect);
    // i % 3 and i / 3 put ids 0 to 2 in rows 0 to 2 of the first column, and ids 3 and 4 in rows 0
    // and 1 of the second.
    for (int i = 0; i < 5; ++i) {
        auto *radio = new QRadioButton(QString::fromUtf8(kFormats[i]), RGPSelect);
        radio->setObjectName(QStringLiteral("RGPSelect%1").arg(i));
        m_choices->addButton(radio, i);
        // Two columns, filled down the first one first.
        choices->addWidget(radio, i % 3, i / 3);
    }
    // idClicked fires only on a click. setChecked doesn't emit it, which is why SetItemIndex calls
    // RGPSelectClick itself.
    connect(m_choices, &QButtonGroup::idClicked, this, [this](int) { RGPSelectClick(); });

    XJLabel1 = new qj::controls::TXJLabel(QStringLiteral("导出文件名："), this);
    XJLabel1->setObjectName(QStringLiteral("XJLabel1"));
    EdtFileName = new qj::controls::TXJEdit(this);
    EdtFileName->setObjectName(QStringLiteral("EdtFileName"));
    EdtFileName->setFont(QFont(QStringLiteral("宋体"), 9));
    EdtFileName->setFixedHeight(22);
    EdtFileName->Button()->SetGlyph(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16));
    EdtFileName->Button()->SetHint(QStringLiteral("请点击此按钮选定或设定数据..."));
    EdtFileName->Button()->SetVisible(true);
    EdtFileName->OnButtonClick = [this](QObject *) { EdtFileNameButtonClick(); };

    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->addWidget(RGPSelect);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(XJLabel1);
    nameRow->addWidget(EdtFileName, 1);
    layout->addLayout(nameRow);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
}

// checkedId gives -1 while no button is checked, the value of tfNone.
int TFrmTranOut::ItemIndex() const { return m_choices->checkedId(); }

void TFrmTranOut::SetItemIndex(int index)
{
    // An index with no button leaves the current choice checked, but the edit is still synced to
    // that choice.
    if (QAbstractButton *b = m_choices->button(index))
        b->setChecked(true);
    RGPSelectClick();
}

void TFrmTranOut::RGPSelectClick()
{
    switch (ItemIndex()) {
    case tfWord:
    case tfExcel:
        EdtFileName->setEnabled(false);
        break;
    case tfText:
    case tfHtml:
    case tfDbf:
        EdtFileName->setEnabled(true);
        break;
    default:
        break; // nothing chosen: the edit keeps its state
    }
}

void TFrmTranOut::EdtFileNameButtonClick()
{
    // The current text is offered as the starting name. An empty answer, as on cancel, leaves the
    // edit unchanged.
    const QString name =
        qj::ui::saveFileName(this, QStringLiteral("导出文件名"), EdtFileName->text(), filterOf(ItemIndex()));
    if (!name.isEmpty())
        EdtFileName->setText(QDir::toNativeSeparators(name));
}

bool TFrmTranOut::runExport(const std::function<void()> &exporter)
{
    try {
        // The progress object is destroyed when the try block ends, on success or failure, before
        // any error message is shown.
        const ExportProgress progress(this, SourceGrid ? SourceGrid->Dataset() : nullptr);
        exporter();
        return true;
    } catch (const std::exception &error) {
        qj::ui::message(this, QString(), reasonOf(error), qj::ui::PromptIcon::Error);
        return false;
    }
}

void TFrmTranOut::BtnOKClick()
{
    const int format = ItemIndex();
    const QString fileName = EdtFileName->text().trimmed();
    // Only the three file formats read the typed name. Word and Excel ignore it, so an empty edit
    // is accepted for them.
    if ((format == tfText || format == tfHtml || format == tfDbf) && fileName.isEmpty()) {
        qj::ui::message(this, QString(), QStringLiteral("文件名不能为空"), qj::ui::PromptIcon::None);
        return;
    }
    switch (format) {
    case tfWord: {
        // The Word export takes no name from this dialog, and the dialog closes after it whatever
        // it returns.
        const ExportProgress progress(this, SourceGrid ? SourceGrid->Dataset() : nullptr);
        ExportGridToWord(SourceGrid);
        break;
    }
    case tfExcel: {
        // Excel asks for its path in a separate save dialog. Cancelling that dialog still reaches
        // BtnCancelClick and closes the export dialog.
        const QString path = qj::ui::saveFileName(this, QStringLiteral("导出到Excel"), QString(),
                                                  QStringLiteral("Excel 工作簿 (*.xlsx)"));
        if (!path.isEmpty())
            ExportGridToExcelFile(SourceGrid, WorkbookFileName(path), this);
        break;
    }
    case tfText:
        // Each exporter gets the grid's dataset just before it runs. On failure the early return
        // keeps the dialog and the typed name, so the operator can try again.
        Text.Dataset = SourceGrid ? SourceGrid->Dataset() : nullptr;
        if (!runExport([&] { ExportGridToText(Text, SourceGrid, fileName); }))
            return;
        break;
    case tfHtml:
        Html.DataSet = SourceGrid ? SourceGrid->Dataset() : nullptr;
        if (!runExport([&] { ExportGridToHTML(Html, SourceGrid, fileName); }))
            return;
        break;
    case tfDbf:
        dbf.DataSet = SourceGrid ? SourceGrid->Dataset() : nullptr;
        if (!runExport([&] { ExportDataSetToDBF(dbf, fileName); }))
            return;
        break;
    default:
        break;
    }
    // Every case that reaches here closes the dialog, which also frees it.
    BtnCancelClick();
}

void TFrmTranOut::BtnCancelClick() { close(); }

bool ExportGridToExcelFile(TXJCustomDBGrid *grid, const QString &path, QWidget *owner)
{
    // Messages go over owner when given, else over the grid's window, else have no parent.
    QWidget *parent = owner ? owner : grid ? grid->window() : nullptr;
    qj::db::Dataset *ds = grid ? grid->Dataset() : nullptr;
    try {
        // none is an empty table written in place of a missing dataset, so a workbook with the
        // column titles is still made.
        qj::db::MemTable none;
        const ExportProgress progress(parent, ds);
        // One pass over the rows as they are read, as every export makes: read a chunk at a time,
        // a sorted list of a million copies sorted itself again for every chunk.
        const qj::db::RecordWalk walk(ds);
        // replaceFile hands the writer a temporary path, so an older file at path is replaced only
        // once the new one is written.
        qj::office::replaceFile(path, [&](const QString &temp) {
            qj::office::writeGridWorkbook(
                temp, ds ? *ds : none, grid ? ExportColumnsOf(*grid) : std::vector<qj::office::GridColumn>(),
                {{}, {}, true});
        });
    } catch (const std::exception &error) {
        qj::ui::message(parent, QString(),
                        QStringLiteral("导出失败：无法写入文件“%1”。\n%2")
                            .arg(QDir::toNativeSeparators(path), reasonOf(error)),
                        qj::ui::PromptIcon::Error);
        return false;
    }
    // Opening is tried only after a successful write. If nothing opens the file, the file is still
    // on disk but the function returns false.
    if (!qj::ui::openDocument(path)) {
        qj::ui::message(parent, QString(), QStringLiteral("没有发现Excel!"), qj::ui::PromptIcon::None);
        return false;
    }
    return true;
}

void ShowTranOut(TXJCustomDBGrid *grid)
{
    // Parented to the grid's window, so the modal dialog stands over it.
    auto *dialog = new TFrmTranOut(grid ? grid->window() : nullptr);
    FrmTranOut = dialog;
    dialog->SourceGrid = grid;
    // Nothing is checked yet, so this takes the default case and the edit stays enabled as
    // created.
    dialog->RGPSelectClick();
    qj::ui::execDialog(*dialog);
    // Closing frees it; a dialog that was never shown is freed here.
    if (FrmTranOut)
        delete FrmTranOut.data();
}
