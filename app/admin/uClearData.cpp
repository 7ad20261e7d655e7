/*
 * Implements data clearing. clearData runs the statements for one ClearKind inside one transaction
 * guard and sums the deleted rows. proposedClearRange and clearQuestion supply the dialog's
 * default dates and its confirmation text. TFrmClearData ties these together: InitForm fills the
 * two dates, and BitBtn1Click picks the kind from the radio buttons, asks when clearQuestion
 * returns text, drives the progress bar, and keeps the dialog open after a failure or a range that
 * deleted nothing.
 */
#include "uClearData.h"

#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/ui/Clock.h"
#include "platform/ui/DbErrorBox.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

int clearData(qj::db::Connection &connection, ClearKind kind, const QDate &from, const QDate &to,
              const std::function<void(int percent)> &progress)
{
    int deleted = 0;
    // The callback is optional, and an empty std::function is never called.
    auto at = [&](int percent) {
        if (progress)
            progress(percent);
    };
    // The value each exec returns for a DELETE is added to deleted, which becomes the function's
    // answer.
    auto empty = [&](std::initializer_list<const char *> tables) {
        for (const char *table : tables)
            deleted += connection.exec(QStringLiteral("Delete from ") + QString::fromLatin1(table));
    };
    // The guard opens before the first statement. If any statement throws, the commit below is
    // never reached.
    qj::db::TransactionGuard transaction(connection);
    switch (kind) {
    case ClearKind::AllData:
        // AllData reports 20, 40 and 60, while the other two kinds report only 40. The caller sets
        // 100 itself after the return.
        at(20);
        empty({"bookInfo", "Bookattch", "Bookgrade", "Booklang", "Bookposi", "BookPrint"});
        at(40);
        empty({"BookReject", "BookRemark", "bookshort", "Booksize", "Booksupplier", "borrowInfo",
               "readerInfo", "ReaderAddr"});
        at(60);
        empty({"Readerdept", "ReaderRemark", "readerType", "Magzinfo", "MagzOrder", "MagzReject",
               "borrowinfo1"});
        break;
    case ClearKind::AllCirculation:
        at(40);
        // Only these two DELETEs count toward deleted. The row counts of the three UPDATEs below
        // are discarded, so this kind answers the number of loan rows removed.
        empty({"borrowInfo", "borrowInfo1"});
        // With the loans gone, nothing is on loan: the copies are back in stock without a
        // borrower, and no reader has anything out.
        connection.exec(QStringLiteral("update Bookinfo set isout='', Borrowman='' where isout=?"),
                        {QStringLiteral("外借")});
        connection.exec(QStringLiteral("update magzinfo set isout='', Borrowman='' where isout=?"),
                        {QStringLiteral("外借")});
        // Has no WHERE, so every reader's two counters go to 0, including readers who never
        // borrowed.
        connection.exec(QStringLiteral("update Readerinfo set BookQty=0, BookQty1=0"));
        break;
    case ClearKind::ReturnedLoans:
        at(40);
        // Both ends are inclusive (>= and <=). With from after to, no row matches and 0 is
        // returned. The dates are bound as QDate values, not text.
        for (const char *table : {"borrowInfo", "borrowInfo1"})
            deleted += connection.exec(
                QStringLiteral("Delete from %1 where State=? and ReturnDate>=? and ReturnDate<=?")
                    .arg(QString::fromLatin1(table)),
                {QStringLiteral("已还"), from, to});
        break;
    }
    transaction.commit();
    return deleted;
}

std::pair<QDate, QDate> proposedClearRange(const QDate &businessDate)
{
    // Subtracting the day of the month steps back to the last day of the previous month. For a
    // business date on the 20th, day() is 20, so to is the previous month's last day and from is
    // 30 days before that.
    const QDate to = businessDate.addDays(-businessDate.day());
    return {to.addDays(-30), to};
}

QString clearQuestion(ClearKind kind)
{
    // ReturnedLoans yields an empty string, which BitBtn1Click reads as "ask nothing".
    switch (kind) {
    case ClearKind::AllData:
        return QStringLiteral("将清空以下全部数据:图书编目、期刊编目,图书征订、期刊征订,图书报废、期刊报废,"
                              "读者、读者类别,图书词库(代理商、附件、架位、分级、语系、印刷、尺寸)、"
                              "读者词库(部门、地址、备注),以及全部图书和期刊的借还、预约记录。"
                              "清理后不能恢复,是否继续?");
    case ClearKind::AllCirculation:
        return QStringLiteral("将清空全部图书和期刊的借还、预约记录,所有外借的书刊恢复为在库。"
                              "清理后不能恢复,是否继续?");
    case ClearKind::ReturnedLoans:
        break;
    }
    return {};
}

TFrmClearData::TFrmClearData(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("FrmClearData"));
    setWindowTitle(QStringLiteral("数据清理"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(10);
    auto *note = new QLabel(QStringLiteral("注意：  清理数据前请先备份数据。"), this);
    note->setObjectName(QStringLiteral("Label1"));
    note->setStyleSheet(QStringLiteral("color: rgb(255,0,0);"));
    layout->addWidget(note);
    auto radio = [this, layout](const char *name, const char *caption) {
        auto *r = new QRadioButton(QString::fromUtf8(caption), this);
        r->setObjectName(QString::fromLatin1(name));
        layout->addWidget(r);
        return r;
    };
    Radio1 = radio("Radio1", "清理全部数据资料(包括基础资料和借还数据)");
    Radio2 = radio("Radio2", "清理全部业务数据(仅借还数据)");
    Radio3 = radio("Radio3", "清理指定日期段的还书数据");
    // The date-range kind is preselected, so the dialog opens on the only kind that does not empty
    // whole tables.
    Radio3->setChecked(true);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *dates = new QHBoxLayout(Panel1);
    dates->setContentsMargins(20, 4, 4, 4);
    auto dateEdit = [this](const char *name) {
        auto *d = new QDateEdit(Panel1);
        d->setObjectName(QString::fromLatin1(name));
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        return d;
    };
    DateFrom = dateEdit("DateFrom");
    DateTo = dateEdit("DateTo");
    dates->addWidget(new QLabel(QStringLiteral("还书日期 从："), Panel1));
    dates->addWidget(DateFrom);
    dates->addWidget(new QLabel(QStringLiteral("到："), Panel1));
    dates->addWidget(DateTo);
    dates->addStretch();
    layout->addWidget(Panel1);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    // The bar's place stays reserved, so the dialog does not jump when it appears.
    QSizePolicy keep = ProgressBar1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    ProgressBar1->setSizePolicy(keep);
    layout->addWidget(ProgressBar1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Neither button is auto-default, so pressing Enter in a date field does not press "确定" and
    // start a clearing.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { qj::guarded([this] { BitBtn1Click(); }, this); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { closeWindow(); });
}

void TFrmClearData::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, dialogColor());
    setBackground(Panel1, dialogColor());
    // Falls back to the computer's date when the session has no valid business date.
    const auto [from, to] = proposedClearRange(
        ProgramSession().businessDate.isValid() ? ProgramSession().businessDate : qj::clockToday());
    DateFrom->setDate(from);
    DateTo->setDate(to);
}

void TFrmClearData::setProgress(int percent)
{
    ProgressBar1->setValue(percent);
    // The clearing runs on the GUI thread without returning to the event loop, so repaint forces
    // the bar to be drawn at each step.
    ProgressBar1->repaint();
}

void TFrmClearData::BitBtn1Click()
{
    // When neither of the first two buttons is checked, the kind is ReturnedLoans.
    const ClearKind kind = Radio1->isChecked()   ? ClearKind::AllData
                           : Radio2->isChecked() ? ClearKind::AllCirculation
                                                 : ClearKind::ReturnedLoans;
    // Emptying whole tables cannot be undone: one press of "确定" is not enough for it.
    const QString question = clearQuestion(kind);
    if (!question.isEmpty() &&
        qj::ui::message(this, QStringLiteral("提示！"), question, qj::ui::PromptIcon::Question,
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // waiting makes normalCursor act once. std::exchange returns true only on the first call and
    // clears the flag, which matches the single setOverrideCursor however often normalCursor is
    // reached.
    bool waiting = true;
    auto normalCursor = [&waiting] {
        if (std::exchange(waiting, false))
            QApplication::restoreOverrideCursor();
    };
    // The scope guard restores the cursor on any exit the catch below does not handle, such as an
    // exception other than DbError.
    const auto restoreOnError = qScopeGuard(normalCursor);
    setProgress(0);
    ProgressBar1->show();
    int deleted = 0;
    try {
        deleted = clearData(m_connection, kind, DateFrom->date(), DateTo->date(),
                            [this](int percent) { setProgress(percent); });
    } catch (const qj::db::DbError &e) {
        qj::ui::logDbError(e);
        // The cursor is restored before the message box, so the box does not appear under the wait
        // cursor.
        normalCursor();
        ProgressBar1->hide();
        ShowInfo(QStringLiteral("清理不成功!"), this);
        return;
    }
    setProgress(100);
    normalCursor();
    // Only the range kind checks for zero rows. A whole-table kind run on tables that are already
    // empty still reports "清理成功!".
    if (kind == ClearKind::ReturnedLoans && deleted == 0) {
        // A range without returned loans (or one whose start lies after its end) cleared
        // nothing; "清理成功!" would hide that the range missed.
        ProgressBar1->hide();
        ShowInfo(QStringLiteral("还书日期从%1到%2之间没有还书数据,没有清理任何数据!")
                     .arg(DateFrom->date().toString(QStringLiteral("yyyy-MM-dd")),
                          DateTo->date().toString(QStringLiteral("yyyy-MM-dd"))),
                 this);
        return;
    }
    ShowInfo(QStringLiteral("清理成功!"), this);
    // Only a successful clearing closes the dialog as accepted.
    accept();
}
