/*
 * Builds the report print dialog: the printer with its details, the page range, the number of
 * copies and collation. The constructor lays the widgets out, fills the printer list from
 * reportPrinter() and wires the edits and buttons. setReport() fills in the last page and supplies
 * the page count that accept() checks a range against. accept() validates the choices and stores
 * Copies, FromPage and ToPage. choice() copies those fields, so it is meant to be read after the
 * dialog has been accepted.
 */
#include "platform/reports/uXJRrtPrDlg.h"

#include "platform/reports/RMReport.h"
#include "platform/reports/ReportPrinter.h"
#include "platform/ui/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace qj::reports;

namespace {

// Drawn at 18×16, the size CB1's icon size is set to, so the icon is shown unscaled.
QPixmap printerIcon()
{
    QPixmap pixmap(18, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(Qt::white);
    p.drawRect(5, 1, 8, 6); // the sheet
    p.setBrush(QColor(0xc0, 0xc0, 0xc0));
    p.drawRect(1, 6, 16, 6); // the body
    p.setBrush(QColor(0x80, 0x80, 0x80));
    p.drawRect(3, 12, 12, 3); // the tray
    p.fillRect(13, 8, 2, 2, QColor(0x00, 0xa0, 0x00));
    return pixmap;
}

/// Sheets as they leave the printer: "1 2 3 1 2 3" stacked when collated, "1 1 2 2 3 3" not.
QPixmap collatePicture(bool collated)
{
    QPixmap pixmap(104, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(9);
    p.setFont(font);
    // Row 0 is the uncollated order and row 1 the collated one; the bool `collated` picks the row
    // directly.
    const int order[2][6] = {{1, 1, 2, 2, 3, 3}, {1, 2, 3, 1, 2, 3}};
    // Back sheets first; each peeks out below and to the right of the one before it, where its
    // number is written.
    for (int stack = 0; stack < 2; ++stack)
        for (int i = 2; i >= 0; --i) {
            // Worked case: collated, stack 1, i = 2 gives order[1][5] = 3, drawn on the sheet at
            // (52 + 14, 2 + 12) = (66, 14), sized 24×30, with the "3" in the 8×11 box at its lower
            // right.
            const int n = order[collated][stack * 3 + i];
            const QRect sheet(stack * 52 + i * 7, 2 + i * 6, 24, 30);
            p.setPen(Qt::black);
            p.setBrush(Qt::white);
            p.drawRect(sheet);
            p.drawText(QRect(sheet.right() - 8, sheet.bottom() - 11, 8, 11), Qt::AlignCenter,
                       QString::number(n));
        }
    return pixmap;
}

// Surrounding spaces are ignored. A failed conversion leaves *value at 0 and returns false. A sign
// is accepted, so "-2" gives -2, which accept() rejects through its `from < 1` and `to < from`
// tests.
bool wholeNumber(const QString &text, int *value)
{
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

TRptPrintForm::TRptPrintForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("RptPrintForm"));
    setWindowTitle(QStringLiteral("打印..."));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);

    auto *printerBox = new QGroupBox(QStringLiteral("打印机"), this);
    auto *printerGrid = new QGridLayout(printerBox);
    CB1 = new QComboBox(printerBox);
    CB1->setObjectName(QStringLiteral("CB1"));
    CB1->setIconSize(QSize(18, 16));
    CB1->setMinimumWidth(260);
    auto *nameLabel = new QLabel(QStringLiteral("名称(&N):"), printerBox);
    nameLabel->setBuddy(CB1);
    PropButton = new QPushButton(QStringLiteral("属性(&P)"), printerBox);
    PropButton->setObjectName(QStringLiteral("PropButton"));
    lblStatus = new QLabel(printerBox);
    lblType = new QLabel(printerBox);
    lblPosition = new QLabel(printerBox);
    lblCommon = new QLabel(printerBox);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblType->setObjectName(QStringLiteral("lblType"));
    lblPosition->setObjectName(QStringLiteral("lblPosition"));
    lblCommon->setObjectName(QStringLiteral("lblCommon"));
    printerGrid->addWidget(nameLabel, 0, 0);
    printerGrid->addWidget(CB1, 0, 1);
    printerGrid->addWidget(PropButton, 0, 2);
    // Each caption is a UTF-8 literal, hence fromUtf8. Each value label spans columns 1–2, under
    // both the combo box and the properties button.
    const std::pair<const char *, QLabel *> rows[] = {
        {"状态:", lblStatus}, {"型号:", lblType}, {"位置:", lblPosition}, {"备注:", lblCommon}};
    int row = 1;
    for (const auto &[caption, value] : rows) {
        printerGrid->addWidget(new QLabel(QString::fromUtf8(caption), printerBox), row, 0);
        printerGrid->addWidget(value, row++, 1, 1, 2);
    }

    auto *rangeBox = new QGroupBox(QStringLiteral("打印范围"), this);
    auto *rangeGrid = new QGridLayout(rangeBox);
    RB1 = new QRadioButton(QStringLiteral("所有页"), rangeBox);
    RB2 = new QRadioButton(QStringLiteral("当前页"), rangeBox);
    RB3 = new QRadioButton(QStringLiteral("指定范围:"), rangeBox);
    RB1->setObjectName(QStringLiteral("RB1"));
    RB2->setObjectName(QStringLiteral("RB2"));
    RB3->setObjectName(QStringLiteral("RB3"));
    RB1->setChecked(true);
    FromEdt = new QLineEdit(rangeBox);
    ToEdt = new QLineEdit(rangeBox);
    FromEdt->setObjectName(QStringLiteral("FromEdt"));
    ToEdt->setObjectName(QStringLiteral("ToEdt"));
    FromEdt->setFixedWidth(48);
    ToEdt->setFixedWidth(48);
    auto *range = new QHBoxLayout;
    range->addWidget(FromEdt);
    range->addWidget(new QLabel(QStringLiteral("->"), rangeBox));
    range->addWidget(ToEdt);
    range->addStretch();
    rangeGrid->addWidget(RB1, 0, 0);
    rangeGrid->addWidget(RB2, 1, 0);
    rangeGrid->addWidget(RB3, 2, 0);
    rangeGrid->addLayout(range, 2, 1);

    auto *copiesBox = new QGroupBox(QStringLiteral("副本"), this);
    auto *copiesGrid = new QGridLayout(copiesBox);
    E1 = new QSpinBox(copiesBox);
    E1->setObjectName(QStringLiteral("E1"));
    // Copies are limited to 1–50 and start at 1.
    E1->setRange(1, 50);
    E1->setValue(1);
    auto *copiesLabel = new QLabel(QStringLiteral("份数(&C):"), copiesBox);
    copiesLabel->setBuddy(E1);
    chkCollate = new QCheckBox(QStringLiteral("逐份打印(&T)"), copiesBox);
    chkCollate->setObjectName(QStringLiteral("chkCollate"));
    imgCollate = new QLabel(copiesBox);
    imgCollate->setObjectName(QStringLiteral("imgCollate"));
    copiesGrid->addWidget(copiesLabel, 0, 0);
    copiesGrid->addWidget(E1, 0, 1);
    copiesGrid->addWidget(imgCollate, 1, 0);
    copiesGrid->addWidget(chkCollate, 1, 1);

    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *lower = new QHBoxLayout;
    lower->addWidget(rangeBox);
    lower->addWidget(copiesBox);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addLayout(lower);
    layout->addLayout(buttons);

    // The printers and the default one, each with its icon.
    ReportPrinter &printer = reportPrinter();
    const QIcon icon(printerIcon());
    for (const QString &name : printer.printerNames())
        CB1->addItem(icon, name);
    // findText() gives -1 when the default printer is not listed, and std::max turns that into the
    // first entry. With an empty list the index stays -1, which showDetails() and accept() treat
    // as having no printer.
    CB1->setCurrentIndex(std::max(0, CB1->findText(printer.defaultPrinter())));
    // The start page defaults to 1; the end page is filled in by setReport().
    FromEdt->setText(QStringLiteral("1"));
    // Both are called before the connections below, so the first printer's details and the
    // collation picture show at once.
    showDetails();
    showCollate();

    connect(CB1, &QComboBox::currentIndexChanged, this, [this] { showDetails(); });
    connect(PropButton, &QPushButton::clicked, this, [this] {
        reportPrinter().showProperties(CB1->currentText(), this);
        showDetails();
    });
    // textEdited fires only on typing, not on setText. Any character that is not an ASCII digit
    // clears the whole field; typing "1a" leaves it empty. The `> 127` test also rejects digits
    // from other scripts, which isDigit() accepts.
    connect(FromEdt, &QLineEdit::textEdited, this, [this](const QString &text) {
        for (QChar c : text)
            if (!c.isDigit() || c.unicode() > 127) {
                FromEdt->clear();
                break;
            }
    });
    // textChanged also fires on programmatic changes, which is why setReport() blocks this edit's
    // signals while it fills it in.
    connect(ToEdt, &QLineEdit::textChanged, this, [this] { RB3->setChecked(true); });
    connect(RB3, &QRadioButton::clicked, this, [this] { FromEdt->setFocus(); });
    connect(chkCollate, &QCheckBox::toggled, this, [this] { showCollate(); });
    connect(Button1, &QPushButton::clicked, this, &TRptPrintForm::accept);
    connect(Button2, &QPushButton::clicked, this, &TRptPrintForm::reject);
    // With these filters, pressing the mouse in either edit selects the range button; see
    // eventFilter().
    FromEdt->installEventFilter(this);
    ToEdt->installEventFilter(this);
}

void TRptPrintForm::setReport(const TRMReport *report)
{
    m_report = report;
    const QSignalBlocker quiet(ToEdt); // filling it in is no choice of a range
    // With no report the end page reads 0.
    ToEdt->setText(QString::number(report ? report->pageCount() : 0));
}

void TRptPrintForm::showDetails()
{
    if (CB1->currentIndex() < 0) {
        lblType->clear();
        lblPosition->clear();
        lblStatus->clear();
        lblCommon->clear();
        return;
    }
    const PrinterDetails d = reportPrinter().details(CB1->currentText());
    // When the backend reports no model, the printer's own name is shown instead.
    lblType->setText(d.model.isEmpty() ? CB1->currentText() : d.model);
    lblPosition->setText(d.location);
    lblCommon->setText(d.usable ? QStringLiteral("连接正常") : QStringLiteral("不能连接"));
    lblStatus->setText(d.busy ? QStringLiteral("正在打印") : QStringLiteral("空闲"));
}

void TRptPrintForm::showCollate() { imgCollate->setPixmap(collatePicture(chkCollate->isChecked())); }

bool TRptPrintForm::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == FromEdt || watched == ToEdt) && event->type() == QEvent::MouseButtonPress)
        RB3->setChecked(true);
    // The press is passed on, so the edit still takes focus and places the cursor.
    return QDialog::eventFilter(watched, event);
}

void TRptPrintForm::accept()
{
    // Without a printer there is nothing to print on: say so at once, rather than after the
    // pages have been made ready for none.
    if (CB1->currentIndex() < 0) {
        qj::ui::message(this, QStringLiteral("提示"), QStringLiteral("没有可用的打印机！"),
                        qj::ui::PromptIcon::Warning);
        return;
    }
    // The copy count is taken even if the range check below keeps the dialog open.
    Copies = E1->value();
    // Choosing all pages leaves both ends at 0; the current page is marked by -1 at both ends.
    FromPage = ToPage = 0;
    if (RB2->isChecked()) {
        FromPage = ToPage = -1;
    } else if (RB3->isChecked()) {
        // An edit left empty or holding more than digits names no page: say so and let the
        // operator mend it, rather than fail on the conversion.
        int from = 0, to = 0;
        // Worked case: From "3" and To "2" convert fine but fail `to < from`; From "" fails the
        // conversion; From "0" fails `from < 1`.
        if (!wholeNumber(FromEdt->text(), &from) || !wholeNumber(ToEdt->text(), &to) || from < 1 ||
            to < from) {
            qj::ui::message(this, QStringLiteral("提示"),
                            QStringLiteral("打印范围须是两个页码（整数），前一个不大于后一个！"),
                            qj::ui::PromptIcon::Warning);
            (from < 1 || !wholeNumber(FromEdt->text(), &from) ? FromEdt : ToEdt)->setFocus();
            return;
        }
        // A range past the report's end would print nothing: say so and keep the dialog.
        if (m_report && from > m_report->pageCount()) {
            qj::ui::message(this, QStringLiteral("提示"),
                            QStringLiteral("打印范围内没有页：报表共 %1 页！").arg(m_report->pageCount()),
                            qj::ui::PromptIcon::Warning);
            FromEdt->setFocus();
            return;
        }
        FromPage = from;
        ToPage = to;
    }
    QDialog::accept();
}

PrintChoice TRptPrintForm::choice() const
{
    PrintChoice c;
    // The printer is the combo box's current text at the time of the call, while the copies and
    // range are the values accept() stored.
    c.printer = CB1->currentText();
    c.copies = Copies;
    c.fromPage = FromPage;
    c.toPage = ToPage;
    c.collate = chkCollate->isChecked();
    return c;
}
