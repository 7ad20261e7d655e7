/*
 * Builds, fills and applies the column dialog of a data grid, and draws the small pictures its
 * lists show. ShowDBGridDlg creates the dialog, calls FillLists to copy the grid's column captions
 * and visibility into the two check lists, runs it modally, and calls ApplyToGrid only when "确定"
 * set m_accepted. The lists are read back by position, so list row i always stands for grid column
 * i. The dialog is deleted as soon as it closes.
 */
#include "uDBGridDlg.h"

#include "lib/grid/uXJDBGrid.h"
#include "platform/ui/Prompt.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

using qj::controls::TXJListBox;

namespace {

const QString kListHint = QStringLiteral(
    "通过此功能，您可以设定那些数据显示，那些数据不显示.并可以设定输入时光标只在您选定的列上来回跳动。");

/// The dialog open now (one at a time).
QPointer<TFrmDBGridDlg> FrmDBGridDlg;

// Gives draw a blank 16 by 16 transparent pixmap to paint on, so every picture shares one size and
// background.
QPixmap picture(const std::function<void(QPainter &)> &draw)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    draw(p);
    return pm;
}

} // namespace

qj::controls::TXJImageList GridToolImages()
{
    const QColor navy(0x00, 0x00, 0x80), grey(0x80, 0x80, 0x80);
    auto column = [&](const QColor &head) {
        return picture([head](QPainter &p) {
            p.fillRect(4, 2, 9, 12, Qt::white);
            p.fillRect(4, 2, 9, 3, head);
            p.setPen(QColor(0x40, 0x40, 0x40));
            p.drawRect(4, 2, 8, 11);
            p.drawLine(4, 8, 12, 8);
        });
    };
    // The order here fixes the image indexes: a navy-headed column, a grey-headed column, a "#"
    // and a Tab-stop arrow.
    return {column(navy), column(grey), picture([&](QPainter &p) {
                p.setPen(navy);
                p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("#"));
            }),
            picture([&](QPainter &p) {
                // A Tab stop: an arrow running into a bar.
                p.setPen(QPen(navy, 2));
                p.drawLine(2, 8, 11, 8);
                p.drawLine(8, 5, 11, 8);
                p.drawLine(8, 11, 11, 8);
                p.drawLine(13, 3, 13, 13);
            })};
}

TFrmDBGridDlg::TFrmDBGridDlg(TXJCustomDBGrid *grid, int mode, QWidget *parent)
    : TFrmBase(parent)
    , m_grid(grid)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("FrmDBGridDlg"));
    setWindowTitle(QStringLiteral("数据编辑框参数设定"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // Both lists share one look: check boxes plus pictures, 20-pixel rows and the same hint.
    auto makeList = [&](const char *name) {
        auto *list = new TXJListBox(this);
        list->setObjectName(QString::fromLatin1(name));
        list->SetListBoxStyle(qj::controls::lbsCheckBox | qj::controls::lbsBitmap);
        list->SetImageList(GridToolImages());
        list->SetItemHeight(20);
        list->setToolTip(kListHint);
        return list;
    };
    SPLabel4 = new QLabel(QStringLiteral("显示字段设定："), this);
    SPLabel4->setObjectName(QStringLiteral("SPLabel4"));
    LbxColumns = makeList("LbxColumns");
    SPLabel1 = new QLabel(QStringLiteral("列跳转设定："), this);
    SPLabel1->setObjectName(QStringLiteral("SPLabel1"));
    LbxTabStop = makeList("LbxTabStop");

    PMColumn = new QMenu(this);
    PMColumn->setObjectName(QStringLiteral("PMColumn"));
    N1 = PMColumn->addAction(QStringLiteral("全部选定"));
    N1->setObjectName(QStringLiteral("N1"));
    N3 = PMColumn->addAction(QStringLiteral("设为默认值"));
    N3->setObjectName(QStringLiteral("N3"));
    N4 = PMColumn->addSeparator();
    N4->setObjectName(QStringLiteral("N4"));
    N2 = PMColumn->addAction(QStringLiteral("清除所选列表"));
    N2->setObjectName(QStringLiteral("N2"));
    connect(N1, &QAction::triggered, this, [this] { tickAll(true); });
    // "设为默认值" ticks every column, just as "全部选定" does.
    connect(N3, &QAction::triggered, this, [this] { tickAll(true); });
    connect(N2, &QAction::triggered, this, [this] { tickAll(false); });
    // Only the visibility list has the menu, so its actions never touch LbxTabStop.
    LbxColumns->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LbxColumns, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PMColumn->popup(LbxColumns->viewport()->mapToGlobal(at)); });

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    BtnOk = new QPushButton(QStringLiteral("确定"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // m_accepted, not the dialog's result code, is what ShowDBGridDlg checks, so only this button
    // leads to ApplyToGrid.
    connect(BtnOk, &QPushButton::clicked, this, [this] {
        m_accepted = true;
        accept();
    });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid_ = new QGridLayout(this);
    grid_->setContentsMargins(10, 10, 10, 10);
    grid_->setHorizontalSpacing(12);
    grid_->addWidget(SPLabel4, 0, 0);
    grid_->addWidget(SPLabel1, 0, 1);
    grid_->addWidget(LbxColumns, 1, 0);
    grid_->addWidget(LbxTabStop, 1, 1);
    grid_->addWidget(Bevel1, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    grid_->addLayout(buttons, 3, 0, 1, 2);
    setFixedSize(420, 400);
}

void TFrmDBGridDlg::FillLists()
{
    // Resetting the flag here means a cancel or window close after an earlier confirm applies
    // nothing.
    m_accepted = false;
    LbxColumns->clear();
    LbxTabStop->clear();
    const TXJDBGridColumns &columns = m_grid->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        const QString caption = columns[i]->Title()->Caption();
        LbxColumns->addItem(caption);
        // Rows take image 0 in the visibility list and image 3 in the Tab list; SetImageIndex
        // needs the row just added.
        LbxColumns->SetImageIndex(i, 0);
        LbxTabStop->addItem(caption);
        LbxTabStop->SetImageIndex(i, 3);
    }
    // By position: two columns with one caption keep their own visibility.
    for (int i = 0; i < columns.Count(); ++i)
        LbxColumns->SetChecked(i, columns[i]->Visible());
    // With no columns there is no row to select.
    if (LbxColumns->count() > 0)
        LbxColumns->setCurrentRow(0);
}

void TFrmDBGridDlg::tickAll(bool ticked)
{
    for (int i = 0; i < LbxColumns->count(); ++i)
        LbxColumns->SetChecked(i, ticked);
    // The viewport is repainted by hand after the check marks change.
    LbxColumns->viewport()->update();
}

void TFrmDBGridDlg::ApplyToGrid()
{
    TXJDBGridColumns &columns = m_grid->Columns();
    QWidget *owner = m_grid->window();
    // The previous update state is kept and restored, so a window whose updates were already off
    // stays off afterwards.
    const bool updates = owner->updatesEnabled();
    owner->setUpdatesEnabled(false);
    // An empty Tab list means "no restriction", checked before any column changes.
    bool anyTabStop = false;
    for (int i = 0; i < LbxTabStop->count(); ++i)
        anyTabStop = anyTabStop || LbxTabStop->Checked(i);
    columns.BeginUpdate();
    // Bounded by both counts, so a list shorter than the columns leaves the extra columns as they
    // were.
    for (int i = 0; i < columns.Count() && i < LbxColumns->count(); ++i) {
        columns[i]->SetVisible(LbxColumns->Checked(i));
        // For example, with three columns and none ticked in LbxTabStop all three become Tab
        // stops; ticking only the second makes it the sole Tab stop.
        columns[i]->SetTabStop(anyTabStop ? LbxTabStop->Checked(i) : true);
    }
    columns.EndUpdate();
    // The grid re-lays out once, after EndUpdate, rather than after each column.
    m_grid->LayoutChanged();
    owner->setUpdatesEnabled(updates);
}

void ShowDBGridDlg(TXJCustomDBGrid *grid, int mode)
{
    if (!grid)
        return;
    // The grid's window is the parent, so the dialog opens over it.
    auto *dialog = new TFrmDBGridDlg(grid, mode, grid->window());
    // FrmDBGridDlg is a QPointer, so it turns null once the dialog is deleted below.
    FrmDBGridDlg = dialog;
    dialog->FillLists();
    qj::ui::execDialog(*dialog);
    if (dialog->Accepted())
        dialog->ApplyToGrid();
    // Deleted here rather than on close, since ApplyToGrid above still reads the dialog's lists.
    delete dialog;
}
