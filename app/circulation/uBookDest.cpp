/*
 * Shows reservation rows read by one query whose base select and loan table come from a
 * ListProfile: the book profile by default, another one through the protected constructor. A
 * caller fills the list through openQuery, openForReader or openForCodes. Enter in the code field
 * replaces the list with a search over all reservations. The grid's model reads AdoqDest directly,
 * so every reopen of that query redraws the grid. Deleting reruns the same SQL with the same
 * parameters. The contact button and a double click open the reader card for the current row's
 * Rcode.
 */
#include "app/circulation/uBookDest.h"

#include "app/bases/uFindCode.h"
#include "app/circulation/uReaderDetail.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"
#include "platform/ui/Keys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using qj::circ::ListProfile;

TFrmBookDest::TFrmBookDest(qj::db::Connection &connection, QWidget *parent)
    : TFrmBookDest(connection, ListProfile::books(), parent)
{
}

// m_profile is kept by reference, so the profile passed in must outlive this window.
TFrmBookDest::TFrmBookDest(qj::db::Connection &connection, const ListProfile &profile, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
    , m_profile(profile)
{
    setObjectName(QStringLiteral("FrmBookDest"));
    setWindowTitle(QStringLiteral("预约记录"));
    // A dialog border without a close box: the window is left with "关闭" or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    Label1 = new QLabel(m_profile.itemWord + QStringLiteral("编号\\名称"), this);
    EditCode = new QLineEdit(this);
    EditCode->setObjectName(QStringLiteral("EditCode"));
    EditCode->setToolTip(QStringLiteral("输入%1编号/名称,回车!").arg(m_profile.itemWord));
    top->addWidget(Label1);
    top->addWidget(EditCode, 1);
    layout->addLayout(top);

    DBGrid1 = newRecordGrid(this);
    DBGrid1->verticalHeader()->setVisible(false);
    m_model = new DatasetTableModel(DatasetTableModel::Display::RecordList, this);
    // A periodical profile narrows the shared columns and adds year and issue columns. For
    // example, the reader code column is 73 wide instead of 77.
    const bool p = m_profile.periodical;
    std::vector<DatasetColumn> columns{
        {QStringLiteral("Rcode"), QStringLiteral("读者编号"), p ? 73 : 77},
        {QStringLiteral("ReaderName"), QStringLiteral("读者姓名"), p ? 74 : 71},
        {QStringLiteral("BorrowDate"), QStringLiteral("预约日期"), 73},
        {QStringLiteral("Code"), m_profile.itemWord + QStringLiteral("编号"), p ? 75 : 86},
        {QStringLiteral("BookName"), m_profile.itemWord + QStringLiteral("名称"), p ? 127 : 142}};
    if (p) {
        columns.push_back({QStringLiteral("Orderyear"), QStringLiteral("年度"), 70});
        columns.push_back({QStringLiteral("PeriodNo"), QStringLiteral("期号"), 80});
    }
    m_model->setColumns(columns);
    DBGrid1->setModel(m_model);
    m_model->applyWidths(*DBGrid1);
    layout->addWidget(DBGrid1, 1);

    auto *buttons = new QHBoxLayout;
    BtDelete = new QPushButton(QStringLiteral("删除记录"), this);
    BtDelete->setObjectName(QStringLiteral("BtDelete"));
    BtLook = new QPushButton(QStringLiteral("联系信息"), this);
    BtLook->setObjectName(QStringLiteral("BtLook"));
    BtClose = new QPushButton(QStringLiteral("关闭"), this);
    BtClose->setObjectName(QStringLiteral("BtClose"));
    buttons->addStretch(1);
    for (QPushButton *b : {BtDelete, BtLook, BtClose}) {
        // With auto-default off, no button becomes the dialog's default when focused, so Enter
        // does not fall through to a button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(BtDelete, &QPushButton::clicked, this, [this] { BtDeleteClick(); });
    connect(BtLook, &QPushButton::clicked, this, [this] { BtLookClick(); });
    connect(BtClose, &QPushButton::clicked, this, [this] { BtCloseClick(); });
    // A double click on a row does the same as the contact button.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { BtLookClick(); });
    // The filter turns Enter in EditCode into a search. Every other key goes on to the base
    // filter.
    EditCode->installEventFilter(this);
    bindKeyDown(DBGrid1);
    // The query is created after the model and handed to it as a raw pointer. The unique_ptr keeps
    // it alive as long as the window.
    AdoqDest = std::make_unique<qj::db::Query>(m_connection);
    m_model->setDataset(AdoqDest.get());
    // The periodical list is wider to fit its two extra columns.
    resize(p ? 560 : 480, 340);
}

TFrmBookDest::~TFrmBookDest() = default;

void TFrmBookDest::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, QColor(242, 228, 185));
    QPalette pal = DBGrid1->horizontalHeader()->palette();
    pal.setColor(QPalette::Button, QColor(255, 216, 134));
    DBGrid1->horizontalHeader()->setPalette(pal);
}

void TFrmBookDest::openQuery(const QString &sql, const QVariantList &params)
{
    AdoqDest->open(sql, params);
    // The first row becomes current at once, so delete and contact act on a record without a click
    // first.
    if (!AdoqDest->isEmpty())
        DBGrid1->selectRow(0);
}

void TFrmBookDest::openForReader(const QString &readerCode)
{
    // An empty code lists everybody's reservations. Otherwise the reader test is spliced in by
    // replacing the text "where a.State=" in the profile's select. That select must contain
    // exactly this text, or the string stays unchanged and no reader filter applies.
    if (readerCode.isEmpty())
        openQuery(m_profile.reservationSelect() + QStringLiteral(" order by a.BorrowDate"));
    else
        openQuery(m_profile.reservationSelect().replace(QStringLiteral("where a.State="),
                                                        QStringLiteral("where a.Rcode=? and a.State=")) +
                      QStringLiteral(" order by a.BorrowDate"),
                  {readerCode});
}

bool TFrmBookDest::openForCodes(const QStringList &codes)
{
    // An empty code list returns false before any query runs, and the caller then shows nothing.
    if (codes.isEmpty())
        return false;
    QVariantList params;
    for (const QString &c : codes)
        params << c;
    // The condition is built for the number of codes, and the codes are bound in list order. For
    // example, three returned codes give three parameters after the profile's own.
    openQuery(m_profile.reservationSelect() + QStringLiteral(" and (") +
                  qj::circ::codeCondition(int(codes.size())) + QStringLiteral(") order by a.BorrowDate"),
              params);
    // True only when at least one of the codes has a reservation.
    return !AdoqDest->isEmpty();
}

void TFrmBookDest::EditCodeKeyPress()
{
    // The search covers every reservation, whatever the caller listed first.
    const QString t = EditCode->text();
    // The typed text is bound twice. It is matched as is against the item code, and against the
    // name after likeAnywhere wraps it for likeCriterion.
    openQuery(m_profile.reservationSelect() + QStringLiteral(" and (a.code=? or ") +
                  qj::db::likeCriterion(QStringLiteral("b.Name")) + QStringLiteral(") order by a.BorrowDate"),
              {t, qj::db::likeAnywhere(t)});
}

void TFrmBookDest::BtDeleteClick()
{
    // With no rows there is no Id to read, so nothing is deleted.
    if (AdoqDest->isEmpty())
        return;
    // With no current index row() is -1, so the first row is used.
    const int row = std::max(0, DBGrid1->currentIndex().row());
    // The delete goes to the profile's loan table. The State test removes the row only while it is
    // still a reservation.
    connection().exec(QStringLiteral("delete from %1 where Id=? and State='预约'").arg(m_profile.loanTable),
                      {AdoqDest->value(row, QStringLiteral("Id"))});
    // Rerunning the stored SQL and parameters keeps whatever filter the caller or the last search
    // chose.
    AdoqDest->open(AdoqDest->sql(), AdoqDest->params());
}

void TFrmBookDest::BtLookClick()
{
    if (AdoqDest->isEmpty())
        return;
    const int row = std::max(0, DBGrid1->currentIndex().row());
    // The card is looked up by the reader code of the current row, not by a code typed in the
    // window.
    showReaderCard(m_connection, this, AdoqDest->value(row, QStringLiteral("Rcode")).toString());
}

// reject() ends the dialog with a rejected result.
void TFrmBookDest::BtCloseClick() { reject(); }

bool TFrmBookDest::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditCode && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only Enter is taken. Other keys reach the field as usual.
        if (qj::ui::isEnterKey(key)) {
            EditCodeKeyPress();
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}
