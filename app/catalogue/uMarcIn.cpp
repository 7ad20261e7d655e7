/*
 * Imports a MARC file into the catalogue from a small dialog. The operator types or picks a path,
 * and the confirm button reads and parses the whole file, converts its records to books and stores
 * them with today's date. Every failure (no path, a file that can't be opened, a read error, no
 * records, a database error) ends in a message and leaves the dialog open. Only a successful store
 * records the added count and accepts the dialog. ShowMarcIn runs the dialog modally and reports
 * whether anything was added.
 */
#include "app/catalogue/uMarcIn.h"

#include "app/catalogue/MarcBooks.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/office/ReadError.h"
#include "platform/ui/Clock.h"
#include "platform/ui/DbErrorBox.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFrmMarcIn::TFrmMarcIn(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("FrmMarcIn"));
    setWindowTitle(QStringLiteral("从Marc数据导入"));

    auto *caption = new QLabel(QStringLiteral("选择Marc文件:"), this);
    caption->setObjectName(QStringLiteral("Label2"));
    EditFile = new QLineEdit(this);
    EditFile->setObjectName(QStringLiteral("EditFile"));
    EditFile->setMinimumWidth(300);
    SbtFile = new QToolButton(this);
    SbtFile->setObjectName(QStringLiteral("SbtFile"));
    SbtFile->setText(QStringLiteral("..."));
    SbtFile->setToolTip(QStringLiteral("选择Marc文件"));
    Label1 = new QLabel(QStringLiteral("正在导入数据,请稍后..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: #c00000;"));
    // Hidden until an import starts; the success path and every failure after it hide it again.
    Label1->hide();
    BtConfirm = new QPushButton(QStringLiteral("确定(&C)"), this);
    BtConfirm->setObjectName(QStringLiteral("BtConfirm"));
    BtCancel = new QPushButton(QStringLiteral("取消(&E)"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    for (QPushButton *b : {BtConfirm, BtCancel}) {
        // Neither button becomes the default on focus, so Enter does not press confirm or cancel
        // by that route.
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
    }

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(caption);
    fileRow->addWidget(EditFile, 1);
    fileRow->addWidget(SbtFile);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label1);
    buttons->addStretch();
    buttons->addWidget(BtConfirm);
    buttons->addWidget(BtCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->setSpacing(18);
    layout->addLayout(fileRow);
    layout->addLayout(buttons);

    connect(SbtFile, &QToolButton::clicked, this, [this] { SbtFileClick(); });
    connect(BtConfirm, &QPushButton::clicked, this,
            [this] { qj::guarded([this] { BtConfirmClick(); }, this); });
    connect(BtCancel, &QPushButton::clicked, this, [this] { reject(); });
    bindKeyDown(EditFile);
}

void TFrmMarcIn::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, dialogColor());
}

void TFrmMarcIn::SbtFileClick()
{
    const QString file = qj::ui::openFileName(this, QStringLiteral("选择Marc文件"), EditFile->text());
    if (!file.isEmpty())
        EditFile->setText(file);
}

void TFrmMarcIn::BtConfirmClick()
{
    const QString path = EditFile->text().trimmed();
    // The common end of each failure once the progress label shows: it hides the label and names
    // the path and reason, saying that nothing was imported. The empty-path case below skips it,
    // since the label is not yet showing and there is no path to name.
    auto refuse = [&](const QString &reason) {
        Label1->hide();
        ShowInfo(QStringLiteral("没有导入任何记录。\n文件：%1\n%2").arg(path, reason), this);
    };
    if (path.isEmpty()) {
        ShowInfo(QStringLiteral("请选择Marc文件！"), this);
        EditFile->setFocus();
        return;
    }
    Label1->show();
    // Paints the progress label at once, because the read and the store below run without
    // returning to the event loop.
    repaint();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Two open failures are told apart: a file that exists but can't be opened, with the
        // system's reason, and a path with no file behind it.
        refuse(QFileInfo::exists(path) ? QStringLiteral("无法打开文件：%1").arg(file.errorString())
                                       : QStringLiteral("文件不存在"));
        return;
    }
    std::vector<MarcBook> books;
    try {
        // The whole file is read and converted before anything is stored, so a read error thrown
        // part-way leaves the database untouched.
        books = cnmarcBooks(qj::office::readMarcRecords(file.readAll()));
    } catch (const qj::office::ReadError &e) {
        refuse(e.reason());
        return;
    }
    if (books.empty()) {
        refuse(QStringLiteral("文件中没有Marc记录"));
        return;
    }
    ImportCounts counts;
    try {
        // The current business date from qj::clockToday is passed along with the books; a DbError
        // from the store is caught below.
        counts = storeMarcBooks(m_connection, books, qj::clockToday());
    } catch (const qj::db::DbError &e) {
        // The error is logged and its text shown, and the dialog stays open so the operator can
        // retry or cancel.
        qj::ui::logDbError(e);
        refuse(QStringLiteral("存盘失败：") + qj::ui::dbErrorText(e));
        return;
    }
    // Only the added count is kept; importedCount hands it to ShowMarcIn after the dialog closes.
    m_imported = counts.added;
    Label1->hide();
    ShowInfo(importSummaryText(counts), this);
    accept();
}

bool ShowMarcIn(qj::db::Connection &connection, QWidget *parent)
{
    TFrmMarcIn dialog(connection, parent);
    // True only when the dialog was accepted and at least one record was added; an import that
    // completed but added none returns false.
    return qj::ui::execDialog(dialog) == QDialog::Accepted && dialog.importedCount() > 0;
}
