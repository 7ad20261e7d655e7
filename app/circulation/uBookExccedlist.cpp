#include "app/circulation/uBookExccedlist.h"

#include "app/bases/uFindCode.h"
#include "app/circulation/uReaderDetail.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/LazyQuery.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using qj::circ::ListProfile;

TFrmBookExceedList::TFrmBookExceedList(qj::db::Connection &connection, QWidget *parent)
    : TFrmBookExceedList(connection, ListProfile::books(), parent)
{
}

TFrmBookExceedList::TFrmBookExceedList(qj::db::Connection &connection, const ListProfile &profile,
                                       QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
    , m_profile(profile)
{
    setObjectName(QStringLiteral("FrmBookExceedList"));
    setWindowTitle(QStringLiteral("图书逾期未还"));
    auto *layout = new QVBoxLayout(this);
    DBGrid1 = newRecordGrid(this);
    DBGrid1->verticalHeader()->setVisible(false);
    m_model = new DatasetTableModel(DatasetTableModel::Display::RecordList, this);
    const bool p = m_profile.periodical;
    std::vector<DatasetColumn> columns{
        {QStringLiteral("RName"), QStringLiteral("读者姓名"), p ? 68 : 88},
        {QStringLiteral("ReturnDate"), QStringLiteral("应还日"), p ? 78 : 97},
        {QStringLiteral("Code"), m_profile.itemWord + QStringLiteral("编号"), p ? 75 : 93},
        {QStringLiteral("BName"), m_profile.itemWord + QStringLiteral("名称"), p ? 137 : 180}};
    if (p) {
        columns.push_back({QStringLiteral("Orderyear"), QStringLiteral("年度"), 55});
        columns.push_back({QStringLiteral("PeriodNo"), QStringLiteral("期号"), 80});
    }
    m_model->setColumns(columns);
    DBGrid1->setModel(m_model);
    m_model->applyWidths(*DBGrid1);
    layout->addWidget(DBGrid1, 1);
    auto *buttons = new QHBoxLayout;
    BtLook = new QPushButton(QStringLiteral("联系"), this);
    BtLook->setObjectName(QStringLiteral("BtLook"));
    BtClose = new QPushButton(QStringLiteral("关闭"), this);
    BtClose->setObjectName(QStringLiteral("BtClose"));
    buttons->addStretch(1);
    for (QPushButton *b : {BtLook, BtClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(BtLook, &QPushButton::clicked, this, [this] { BtLookClick(); });
    connect(BtClose, &QPushButton::clicked, this, [this] { BtCloseClick(); });
    bindKeyDown(DBGrid1);
    AdoqDest = std::make_unique<qj::db::LazyQuery>(m_connection);
    m_model->setDataset(AdoqDest.get());
    resize(p ? 500 : 480, 300);
}

TFrmBookExceedList::~TFrmBookExceedList() = default;

void TFrmBookExceedList::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, QColor(242, 228, 185));
    QPalette pal = DBGrid1->horizontalHeader()->palette();
    pal.setColor(QPalette::Button, QColor(255, 216, 134));
    DBGrid1->horizontalHeader()->setPalette(pal);
    // Read once: the list is the morning's call sheet, not a live view.
    if (m_opened)
        return;
    m_opened = true;
    // A loan due on the business date itself is not overdue yet. A large library's list holds
    // tens of thousands of loans and opens at every login: it reads the rows on screen, the
    // others as the list scrolls to them. Oldest due date first; the loan's Id completes the
    // order, so each chunk read holds rows of its own.
    // The list's count, taken once the list is scrolled to its end, takes the loans alone,
    // through the index on state and due date: the query joins every loan with its item and
    // reader (at most one of each), and counting through the join would look both up for every
    // overdue loan.
    const QString overdue = QStringLiteral(" where State='未还' and ReturnDate<?");
    AdoqDest->setCountSql(QStringLiteral("select count(*) from ") + m_profile.loanTable + overdue);
    AdoqDest->open(QStringLiteral("select * from ") + m_profile.loanQuery + overdue +
                       QStringLiteral(" order by ReturnDate, Id"),
                   {ProgramSession().businessDate});
    if (!AdoqDest->isEmpty())
        DBGrid1->selectRow(0);
}

void TFrmBookExceedList::BtLookClick()
{
    if (!AdoqDest->isActive() || AdoqDest->isEmpty())
        return;
    const int row = std::max(0, DBGrid1->currentIndex().row());
    showReaderCard(m_connection, this, AdoqDest->value(row, QStringLiteral("Rcode")).toString());
}

void TFrmBookExceedList::BtCloseClick()
{
    if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
        parentWidget()->close();
    else
        close();
}

void TFrmBookExceedList::closeEvent(QCloseEvent *event)
{
    AdoqDest->close();
    TFrmBaseD::closeEvent(event);
}
