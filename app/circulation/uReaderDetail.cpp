/*
 * Shows one reader's contact card, read-only. The constructor builds the form; openReader opens
 * the reader's row into ADOqReader and fills every field but the phones. showReaderCard then reads
 * the three phone columns from that same query into Memo1 and shows the card modally. "发信" passes
 * the e-mail text to the desktop as a mailto link.
 */
#include "app/circulation/uReaderDetail.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Prompt.h"

#include <QFontMetricsF>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtMath>

namespace {
int heightForLines(const QPlainTextEdit *edit, int lines)
{
    // The edit scrolls as soon as its lines fill the box exactly, so leave a few pixels over.
    const QFontMetricsF metrics(edit->font());
    // Three lines times the font's line spacing, plus the document margin top and bottom, rounded
    // up, plus both frame widths and 4 pixels. With a line spacing of 17, a margin of 4 and a
    // frame of 1, that is 51+8+2+4 = 65.
    return qCeil(lines * metrics.lineSpacing() + 2 * edit->document()->documentMargin()) +
           2 * edit->frameWidth() + 4;
}
} // namespace

TFrmReaderDetail::TFrmReaderDetail(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("FrmReaderDetail"));
    setWindowTitle(QStringLiteral("读者信息"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto readOnly = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    EditCode = readOnly("EditCode");
    EditName = readOnly("EditName");
    EditDept = readOnly("EditDept");
    Editmail = readOnly("Editmail");
    SpeedButton1 = new QPushButton(QStringLiteral("发信"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    auto *mailRow = new QHBoxLayout;
    mailRow->addWidget(Editmail, 1);
    mailRow->addWidget(SpeedButton1);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    MemoAddr = new QPlainTextEdit(this);
    MemoAddr->setObjectName(QStringLiteral("MemoAddr"));
    MemoAddr->setReadOnly(true);
    // The phone box holds its three lines (day, night, mobile) without scrolling.
    Memo1->setFixedHeight(heightForLines(Memo1, 3));
    // The address box has a fixed 48 pixels and scrolls if the address is longer.
    MemoAddr->setFixedHeight(48);
    form->addRow(QStringLiteral("读者编号:"), EditCode);
    form->addRow(QStringLiteral("读者名称:"), EditName);
    form->addRow(QStringLiteral("部  门:"), EditDept);
    form->addRow(QStringLiteral("E_Mail:"), mailRow);
    form->addRow(QStringLiteral("电话:"), Memo1);
    form->addRow(QStringLiteral("地址:"), MemoAddr);
    layout->addLayout(form);
    BtClose = new QPushButton(QStringLiteral("关闭"), this);
    BtClose->setObjectName(QStringLiteral("BtClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtClose);
    layout->addLayout(buttons);
    connect(BtClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    resize(360, 300);
}

TFrmReaderDetail::~TFrmReaderDetail() = default;

void TFrmReaderDetail::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, dialogColor());
}

QString MailToUrl(const QString &address)
{
    // The text is trimmed, and every reserved character except "@" is percent-encoded, so the
    // whole text stays the recipient.
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed(), "@"));
}

void TFrmReaderDetail::SpeedButton1Click()
{
    // With no address, the button does nothing.
    if (!Editmail->text().trimmed().isEmpty())
        qj::ui::openExternal(MailToUrl(Editmail->text()));
}

void TFrmReaderDetail::openReader(const QString &code)
{
    // Each call replaces the previous query. It stays a member so showReaderCard can read the
    // phone columns from it.
    ADOqReader = std::make_unique<qj::db::Query>(m_connection);
    ADOqReader->open(QStringLiteral("select * from Readerinfo where Code=?"), {code});
    // With no matching reader, every field stays empty.
    if (ADOqReader->isEmpty())
        return;
    auto text = [this](const char *f) { return ADOqReader->fieldByName(QString::fromLatin1(f)).asString(); };
    EditCode->setText(text("Code"));
    EditName->setText(text("Name"));
    EditDept->setText(text("Department"));
    Editmail->setText(text("E_mail"));
    MemoAddr->setPlainText(text("Addr"));
}

void showReaderCard(qj::db::Connection &connection, QWidget *parent, const QString &readerCode)
{
    if (readerCode.isEmpty())
        return;
    TFrmReaderDetail card(connection, parent);
    card.openReader(readerCode);
    // The phone lines are added only when the reader's row was found; the card is shown either
    // way.
    if (card.ADOqReader && !card.ADOqReader->isEmpty()) {
        auto text = [&](const char *f) {
            return card.ADOqReader->fieldByName(QString::fromLatin1(f)).asString();
        };
        card.Memo1->appendPlainText(QStringLiteral("电话(日):") + text("TelDay"));
        card.Memo1->appendPlainText(QStringLiteral("电话(夜):") + text("TelNight"));
        card.Memo1->appendPlainText(QStringLiteral("手机:") + text("HandTel"));
    }
    qj::ui::execDialog(card);
}
