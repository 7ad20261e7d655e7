/*
 * Builds and runs the label-printing dialog. Two pages fill two in-memory tables: the first makes
 * a run of barcodes from a numeric range, or the spine labels of catalogued items in a code range,
 * and the second appends one label for each code typed and confirmed with Enter. chooseKind
 * decides which table the report's dataset reads and which template is used, so it runs whenever
 * the label kind or the page changes. Preview, print and design then load that template and report
 * from the current table. Each way of adding labels refuses to go past MaxLabels.
 */
#include "app/catalogue/uPrintBar.h"

#include "app/bases/uFindCode.h"
#include "app/catalogue/uBarHelp.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/reports/RMDesigner.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both names are looked up under report/ next to the program by loadTemplate.
const QString BarcodeTemplate = QStringLiteral("PrintBar.rmf");
const QString SpineTemplate = QStringLiteral("PrintLab.rmf");

/// Where the spine labels of each kind of item come from: periodicals have no volume number.
struct SpineSource {
    const char *table;
    const char *volumeColumn; // nullptr: Scode3 stays empty
};
// Returns one of two static descriptions: periodical picks Magzinfo with no volume column,
// otherwise Bookinfo with CodeSet.
const SpineSource &spineSource(bool periodical)
{
    static const SpineSource books{"Bookinfo", "CodeSet"};
    static const SpineSource periodicals{"Magzinfo", nullptr};
    return periodical ? periodicals : books;
}

// Books give "select Code, SortCode, SortNum, CodeSet from Bookinfo", periodicals "select Code,
// SortCode, SortNum from Magzinfo"; callers append their own where clause.
QString spineSelect(const SpineSource &source)
{
    return QStringLiteral("select Code, SortCode, SortNum%1 from %2")
        .arg(source.volumeColumn ? QStringLiteral(", ") + QLatin1String(source.volumeColumn) : QString(),
             QLatin1String(source.table));
}

template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

/// The row that chooses the kind of label: "条形码", "书标" and, for 书标, 图书 or 期刊.
QHBoxLayout *kindRow(QRadioButton *barcode, QRadioButton *spine, QComboBox *source)
{
    // Each page starts on barcodes. This happens before the toggled signals are connected, so no
    // handler runs here; the constructor calls chooseKind itself at the end.
    barcode->setChecked(true);
    auto *row = new QHBoxLayout;
    row->addWidget(barcode);
    row->addSpacing(24);
    row->addWidget(spine);
    row->addSpacing(12);
    row->addWidget(source);
    row->addStretch();
    return row;
}

// Index 0 is books and 1 periodicals; callers test currentIndex() == 1 for periodicals. The combo
// is hidden until spine labels are chosen.
QComboBox *kindCombo(QWidget *parent, const QString &name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems({QStringLiteral("图书"), QStringLiteral("期刊")});
    combo->setCurrentIndex(0);
    combo->hide();
    return combo;
}

} // namespace

TFrmPrintBar::TFrmPrintBar(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("FrmPrintBar"));
    setWindowTitle(QStringLiteral("打印条码书标"));

    TblBarcode.create({{QStringLiteral("Barcode"), qj::db::FieldKind::Text, 20}});
    // The spine table's columns are filled as Scode1 from SortCode, Scode2 from SortNum, Scode3
    // from the volume column (empty for periodicals) and BarCode from the item's code.
    TblBookmark.create({{QStringLiteral("Scode1"), qj::db::FieldKind::Text, 20},
                        {QStringLiteral("Scode2"), qj::db::FieldKind::Text, 20},
                        {QStringLiteral("Scode3"), qj::db::FieldKind::Text, 20},
                        {QStringLiteral("BarCode"), qj::db::FieldKind::Text, 20}});
    // The report always reads RMDBDataSet1; chooseKind swaps the table behind it.
    RMReport1.setDataSet(&RMDBDataSet1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Page "打印": new labels for a range of numbers.
    TabSheet1 = named(new QWidget, "TabSheet1");
    Rb1 = named(new QRadioButton(QStringLiteral("条形码"), TabSheet1), "Rb1");
    Rb2 = named(new QRadioButton(QStringLiteral("书标"), TabSheet1), "Rb2");
    EditFront = named(new QLineEdit(TabSheet1), "EditFront");
    EditFrom = named(new QLineEdit(TabSheet1), "EditFrom");
    EditTo = named(new QLineEdit(TabSheet1), "EditTo");
    EditQty = named(new QSpinBox(TabSheet1), "EditQty");
    // Copies range from 0 to 100; with 0 copies 生成 leaves the barcode table empty.
    EditQty->setRange(0, 100);
    EditQty->setValue(1);
    EditQty->findChild<QLineEdit *>()->setReadOnly(true); // set by the arrows only
    Cbxtype = kindCombo(TabSheet1, QStringLiteral("Cbxtype"));
    QHBoxLayout *kind1 = kindRow(Rb1, Rb2, Cbxtype);
    auto *grid1 = new QGridLayout;
    grid1->addWidget(new QLabel(QStringLiteral("前缀:"), TabSheet1), 0, 0);
    grid1->addWidget(EditFront, 0, 1);
    grid1->addWidget(new QLabel(QStringLiteral("号码从："), TabSheet1), 1, 0);
    grid1->addWidget(EditFrom, 1, 1);
    grid1->addWidget(new QLabel(QStringLiteral("到"), TabSheet1), 1, 2);
    grid1->addWidget(EditTo, 1, 3);
    grid1->addWidget(new QLabel(QStringLiteral("重复个数："), TabSheet1), 2, 0);
    grid1->addWidget(EditQty, 2, 1);
    grid1->setColumnStretch(1, 1);
    grid1->setColumnStretch(3, 1);
    auto *page1 = new QVBoxLayout(TabSheet1);
    page1->setContentsMargins(16, 14, 16, 14);
    page1->setSpacing(14);
    page1->addLayout(kind1);
    page1->addLayout(grid1);
    page1->addStretch();
    PageControl1->addTab(TabSheet1, QStringLiteral("打印"));

    // Page "补打": labels of codes typed one by one.
    TabSheet2 = named(new QWidget, "TabSheet2");
    Rbb1 = named(new QRadioButton(QStringLiteral("条形码"), TabSheet2), "Rbb1");
    Rbb2 = named(new QRadioButton(QStringLiteral("书标"), TabSheet2), "Rbb2");
    EditFrontb = named(new QLineEdit(TabSheet2), "EditFrontb");
    EditCode = named(new QLineEdit(TabSheet2), "EditCode");
    Cbxtypeb = kindCombo(TabSheet2, QStringLiteral("Cbxtypeb"));
    DBGrid1 = newRecordGrid(TabSheet2);
    m_gridModel = new DatasetTableModel(DatasetTableModel::Display::RecordList, this);
    m_gridModel->setColumns({{QStringLiteral("Barcode"), QStringLiteral("图书编号"), 160}});
    // The grid starts on the barcode table; chooseKind rebinds it when the kind on the reprint
    // page changes.
    m_gridModel->setDataset(&TblBarcode);
    DBGrid1->setModel(m_gridModel);
    m_gridModel->applyWidths(*DBGrid1);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    QHBoxLayout *kind2 = kindRow(Rbb1, Rbb2, Cbxtypeb);
    auto *grid2 = new QGridLayout;
    grid2->addWidget(new QLabel(QStringLiteral("前缀:"), TabSheet2), 0, 0);
    grid2->addWidget(EditFrontb, 0, 1);
    grid2->addWidget(new QLabel(QStringLiteral("图书编号："), TabSheet2), 1, 0);
    grid2->addWidget(EditCode, 1, 1);
    grid2->addWidget(new QLabel(QStringLiteral("(回车)"), TabSheet2), 1, 2);
    grid2->setColumnStretch(1, 1);
    auto *page2 = new QVBoxLayout(TabSheet2);
    page2->setContentsMargins(16, 14, 16, 14);
    page2->setSpacing(10);
    page2->addLayout(kind2);
    page2->addLayout(grid2);
    page2->addWidget(DBGrid1, 1);
    PageControl1->addTab(TabSheet2, QStringLiteral("补打"));

    Btmake = named(new QPushButton(QStringLiteral("生成"), this), "Btmake");
    Btpreview = named(new QPushButton(QStringLiteral("预览"), this), "Btpreview");
    Btprint = named(new QPushButton(QStringLiteral("打印"), this), "Btprint");
    Btdesign = named(new QPushButton(QStringLiteral("报表设计"), this), "Btdesign");
    BtExit = named(new QPushButton(QStringLiteral("退出"), this), "BtExit");
    SbtHelp = new QToolButton(this);
    SbtHelp->setObjectName(QStringLiteral("SbtHelp"));
    SbtHelp->setText(QStringLiteral("报表帮助"));
    SbtHelp->setAutoRaise(true);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {Btmake, Btpreview, Btprint, Btdesign, BtExit}) {
        b->setAutoDefault(false); // Enter belongs to the code edit, never to a button
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    buttons->addWidget(SbtHelp);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(560, 340);

    // Turns a member-function pointer into a click slot that runs the handler inside qj::guarded,
    // so each button's wiring is a single line.
    auto guardedSlot = [this](void (TFrmPrintBar::*handler)()) {
        return [this, handler] { qj::guarded([this, handler] { (this->*handler)(); }, this); };
    };
    connect(Btmake, &QPushButton::clicked, this, guardedSlot(&TFrmPrintBar::BtmakeClick));
    connect(Btpreview, &QPushButton::clicked, this, guardedSlot(&TFrmPrintBar::BtpreviewClick));
    connect(Btprint, &QPushButton::clicked, this, guardedSlot(&TFrmPrintBar::BtprintClick));
    connect(Btdesign, &QPushButton::clicked, this, guardedSlot(&TFrmPrintBar::BtdesignClick));
    connect(SbtHelp, &QToolButton::clicked, this, guardedSlot(&TFrmPrintBar::SbtHelpClick));
    connect(BtExit, &QPushButton::clicked, this, [this] { reject(); });
    // Only the button being switched on reacts; the partner's toggled(false) is ignored, so
    // chooseKind runs once per change.
    connect(Rb1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseKind(false, false);
    });
    connect(Rb2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseKind(true, false);
    });
    connect(Rbb1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseKind(false, true);
    });
    connect(Rbb2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseKind(true, true);
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { pageChanged(index); });
    for (QLineEdit *edit : {EditFrom, EditTo})
        connect(edit, &QLineEdit::editingFinished, edit, [edit] { edit->setText(edit->text().trimmed()); });
    for (QWidget *w : {EditFront, EditFrom, EditTo, EditFrontb, EditCode})
        bindKeyDown(w);

    // The start state matches Rb1, which kindRow checked: barcode template and barcode table, with
    // the first page's combo hidden.
    chooseKind(false, false);
}

void TFrmPrintBar::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, dialogColor());
}

// On the reprint page the chosen table is emptied and rebound to the grid, so switching the kind
// there drops the labels collected so far. On the first page the table keeps its rows until 生成
// refills it.
void TFrmPrintBar::chooseKind(bool spine, bool reprintPage)
{
    TemplateFile = spine ? SpineTemplate : BarcodeTemplate;
    qj::db::MemTable &table = spine ? TblBookmark : TblBarcode;
    RMDBDataSet1.setDataSet(&table);
    (reprintPage ? Cbxtypeb : Cbxtype)->setVisible(spine);
    if (reprintPage) {
        table.emptyTable();
        m_gridModel->setDataset(&table);
    }
}

void TFrmPrintBar::pageChanged(int index)
{
    const bool reprint = index == PageControl1->indexOf(TabSheet2);
    // 生成 works only from the range page, so it is disabled on the reprint page.
    Btmake->setEnabled(!reprint);
    if (reprint) {
        // The reprint page always starts on barcodes, with an empty list.
        const QSignalBlocker block(Rbb1);
        Rbb1->setChecked(true);
        chooseKind(false, true);
    } else {
        // Back on the first page its own choice governs again.
        chooseKind(Rb2->isChecked(), false);
    }
}

void TFrmPrintBar::BtmakeClick()
{
    const QString from = EditFrom->text().trimmed();
    const QString to = EditTo->text().trimmed();
    if (from.isEmpty() || to.isEmpty()) {
        ShowInfo(QStringLiteral("请输入起始或终止号码！"), this);
        return;
    }
    if (!IsAllDigits(from) || !IsAllDigits(to)) {
        ShowInfo(QStringLiteral("号码必须是数字！"), this);
        return;
    }
    // At most 18 digits keeps toLongLong from overflowing: qint64 holds every 18-digit number, but
    // not every 19-digit one.
    if (from.size() > 18 || to.size() > 18) {
        ShowInfo(QStringLiteral("号码不能超过18位！"), this);
        return;
    }
    const qint64 start = from.toLongLong();
    const qint64 end = to.toLongLong();
    if (start > end) {
        ShowInfo(QStringLiteral("起始号码不能大于终止号码！"), this);
        return;
    }
    // The lengths must match because every generated number is zero-padded to the width of the
    // start text.
    if (from.size() != to.size()) {
        ShowInfo(QStringLiteral("起始号码和终止号码长度必须相等！"), this);
        return;
    }

    if (Rb2->isChecked()) {
        // Spine labels come from the catalogue between the two texts; the prefix and copy count
        // are not used, and the refusal result of addSpineLabels is not needed here.
        addSpineLabels(from, to, Cbxtype->currentIndex() == 1);
        return;
    }
    const qint64 numbers = end - start + 1;
    const int copies = EditQty->value();
    // The count is tested alone first, and the || stops there when it is too large. This keeps the
    // product from overflowing: with at most 100000 numbers and 100 copies it stays at or below
    // 10,000,000.
    if (numbers > MaxLabels || numbers * copies > MaxLabels) {
        ShowInfo(QStringLiteral("标签数量不能超过%1个！").arg(MaxLabels), this);
        return;
    }
    const QString prefix = EditFront->text().trimmed();
    TblBarcode.disableControls();
    // The old rows are dropped first, so each 生成 replaces the barcode list instead of adding to
    // it.
    TblBarcode.emptyTable();
    for (qint64 n = start; n <= end; ++n) {
        // Example: prefix "A", from "0098", to "0100", 2 copies gives A0098, A0098, A0099, A0099,
        // A0100, A0100.
        const QString code = prefix + QStringLiteral("%1").arg(n, int(from.size()), 10, QLatin1Char('0'));
        for (int i = 0; i < copies; ++i)
            TblBarcode.appendRecord({code});
    }
    TblBarcode.first();
    TblBarcode.enableControls();
}

bool TFrmPrintBar::addSpineLabels(const QString &from, const QString &to, bool periodical)
{
    const SpineSource &source = spineSource(periodical);
    qj::db::Query items(m_connection);
    // The bounds are compared in SQL with the Code values as stored. LIMIT MaxLabels + 1 fetches
    // one row past the cap, enough to detect a range that is too large without reading all of it.
    items.open(spineSelect(source) + QStringLiteral(" where Code>=? and Code<=? order by Code LIMIT ?"),
               {from, to, int(MaxLabels + 1)});
    if (items.recordCount() > MaxLabels) {
        ShowInfo(QStringLiteral("标签数量不能超过%1个！").arg(MaxLabels), this);
        return false;
    }
    TblBookmark.disableControls();
    TblBookmark.emptyTable();
    // In range mode BarCode is left empty, unlike the reprint page, which fills it with the item's
    // code.
    for (int row = 0; row < items.recordCount(); ++row)
        TblBookmark.appendRecord(
            {items.value(row, QStringLiteral("SortCode")), items.value(row, QStringLiteral("SortNum")),
             source.volumeColumn ? items.value(row, QString::fromLatin1(source.volumeColumn)) : QVariant(),
             QVariant()});
    TblBookmark.first();
    TblBookmark.enableControls();
    return true;
}

void TFrmPrintBar::AddReprintLabel()
{
    // Does nothing unless the reprint page is the current one.
    if (PageControl1->currentWidget() != TabSheet2)
        return;
    // Only the emptiness test trims; the code is looked up and stored exactly as typed.
    const QString code = EditCode->text();
    if (code.trimmed().isEmpty())
        return;
    qj::db::MemTable &table = Rbb2->isChecked() ? TblBookmark : TblBarcode;
    // The cap is checked against the table of the chosen kind before anything is added.
    if (table.recordCount() >= MaxLabels) {
        ShowInfo(QStringLiteral("标签数量不能超过%1个！").arg(MaxLabels), this);
        return;
    }
    if (Rbb2->isChecked()) {
        const SpineSource &source = spineSource(Cbxtypeb->currentIndex() == 1);
        qj::db::Query item(m_connection);
        item.open(spineSelect(source) + QStringLiteral(" where Code=?"), {code});
        if (item.isEmpty()) {
            QApplication::beep(); // not in the catalogue: no label
        } else {
            TblBookmark.appendRecord(
                {item.value(0, QStringLiteral("SortCode")), item.value(0, QStringLiteral("SortNum")),
                 source.volumeColumn ? item.value(0, QString::fromLatin1(source.volumeColumn)) : QVariant(),
                 item.value(0, QStringLiteral("Code"))});
        }
    } else {
        // Barcodes need no catalogue lookup: any typed code is accepted, with the reprint prefix
        // put in front as typed.
        TblBarcode.appendRecord({EditFrontb->text() + code});
    }
    // Also reached after the beep, so an unknown code is cleared from the edit as well.
    table.last();
    DBGrid1->scrollToBottom();
    EditCode->clear();
}

bool TFrmPrintBar::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in either reprint edit adds a label and is consumed, so nothing else handles that key;
    // other keys and watched objects go to the base filter.
    if (event->type() == QEvent::KeyPress && (watched == EditCode || watched == EditFrontb)) {
        if (qj::ui::isEnterKey(static_cast<QKeyEvent *>(event))) {
            qj::guarded([this] { AddReprintLabel(); }, this);
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

bool TFrmPrintBar::loadTemplate()
{
    // Example: with the barcode kind this loads report/PrintBar.rmf relative to the program's
    // folder.
    const QString relative = QStringLiteral("report/") + TemplateFile;
    if (RMReport1.load(qj::programPath(relative)))
        return true;
    ShowInfo(QStringLiteral("无法使用报表模板 %1：%2").arg(relative, RMReport1.errorText()), this);
    return false;
}

void TFrmPrintBar::BtpreviewClick()
{
    if (loadTemplate())
        RMReport1.showPreview(this);
}

void TFrmPrintBar::BtprintClick()
{
    // When prepare fails, printing stops here without a further message from this method.
    if (!loadTemplate() || !RMReport1.prepare())
        return;
    // A code the template's symbology cannot draw shows as a red frame in the preview; the
    // operator decides whether such a sheet is worth printing.
    int unreadable = 0;
    // Every barcode item on every prepared page whose error text is not empty is counted.
    for (const qj::reports::ReportPage &page : RMReport1.pages())
        for (const qj::reports::PageItem &item : page.items)
            if (item.barcode && !item.barcode->error.isEmpty())
                ++unreadable;
    // The operator is asked only when some barcode can't be drawn, and No is the default answer,
    // so printing goes ahead only after an explicit Yes.
    if (unreadable > 0 &&
        qj::ui::message(
            this, QStringLiteral("询问"),
            QStringLiteral("有 %1 个条码无法按模板的条码类型生成（预览中显示为红框），仍要打印吗？")
                .arg(unreadable),
            qj::ui::PromptIcon::Question, QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No) != QMessageBox::Yes)
        return;
    // Prints the pages already prepared and checked above, so what was counted is what gets
    // printed.
    RMReport1.printPrepared(this);
}

void TFrmPrintBar::BtdesignClick()
{
    // Design opens the template of the current kind, loaded the same way as for preview and print.
    if (loadTemplate())
        designReport(RMReport1, this);
}

void TFrmPrintBar::SbtHelpClick()
{
    TFrmBarHelp help(this);
    qj::ui::execDialog(help);
}

void ShowPrintBar(qj::db::Connection &connection, QWidget *parent)
{
    // The dialog lives on the stack for the length of the modal run and is destroyed when it
    // closes.
    TFrmPrintBar window(connection, parent);
    qj::ui::execDialog(window);
}
