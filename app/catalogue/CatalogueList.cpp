/*
 * Catalogue list window on TMDIBaseData, set up from a CatalogueProfile. The constructor turns the
 * profile into a ListProfile, adds the class field and its picker before SbtFind in Panel2, and
 * puts the totals and the import button in Panel3. Quick-search fields are kept exclusive through
 * textEdited connections and FocusIn handling in eventFilter. QuickSearchCondition takes the first
 * filled field in a fixed order, and AfterQuery fills the totals once the row count is known.
 * m_quickFieldsAt is shared by the constructor and addQuickField so that a catalogue's own fields
 * land before the class field.
 */
#include "app/catalogue/CatalogueList.h"

#include "app/catalogue/uSortSet.h"
#include "app/shell/uCodes.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/LazyQuery.h"
#include "platform/db/Money.h"
#include "platform/ui/Keys.h"
#include "platform/ui/SilentAbort.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// A read-only, right-aligned total box that focus skips.
QLineEdit *totalEdit(QWidget *parent, const char *name, int width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFixedWidth(width);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// "价格合计": the prices as the list shows them, added to the cent; learnt with the list's count,
// in the same pass over the rows.
const QString kPriceTotal = qj::db::sqlAmountOfCents(
    QStringLiteral("coalesce(sum(%1),0)").arg(qj::db::sqlCents(QStringLiteral("BookPrice"))));

} // namespace

TCatalogueList::TCatalogueList(qj::db::Connection &connection, CatalogueProfile profile, QWidget *parent)
    : TMDIBaseData(connection, parent)
    , m_catalogue(std::move(profile))
{
    ListProfile p;
    p.componentName = m_catalogue.listComponent;
    p.caption = m_catalogue.listCaption;
    // Only the profile's table name is concatenated into the list statements.
    p.selectSql = QStringLiteral("select * from ") + m_catalogue.itemTable;
    p.orderSql = m_catalogue.listOrder;
    // The list opens on its first thousand rows; every later search is whole.
    p.initialSql = p.selectSql + p.orderSql + QStringLiteral(" limit 1000");
    p.table = m_catalogue.itemTable;
    p.rowKey = {QStringLiteral("Id")};
    p.relocateField = QStringLiteral("Id");
    p.reportFile = m_catalogue.listReportFile;
    p.findCaption = QStringLiteral(" 查询(&F)");
    p.quickLabel = m_catalogue.quickLabel;
    p.quickHint = m_catalogue.quickHint;
    // setTotals registers kPriceTotal, and AfterQuery reads the result back through the same
    // expression string.
    p.totalsAfterCount = true;
    setProfile(p);
    ADOqData->setTotals({kPriceTotal});

    // Quick search: the class field and its picker go between the base's Editcode and "查询".
    m_quickFieldsAt = Panel2Layout->indexOf(SbtFind);
    auto *sortLabel = new QLabel(QStringLiteral("分类号:"), Panel2);
    EditSort = new QLineEdit(Panel2);
    EditSort->setObjectName(QStringLiteral("EditSort"));
    EditSort->setMaximumWidth(120);
    SbtSort = new QToolButton(Panel2);
    SbtSort->setObjectName(QStringLiteral("SbtSort"));
    SbtSort->setText(QStringLiteral("..."));
    SbtSort->setToolTip(QStringLiteral("选择类别"));
    // Each insert at the same index pushes SbtFind along. If SbtFind sat at 3, the label, EditSort
    // and SbtSort take 3 to 5, SbtFind moves to 6, and m_quickFieldsAt still points at the class
    // label.
    Panel2Layout->insertWidget(m_quickFieldsAt, sortLabel);
    Panel2Layout->insertWidget(m_quickFieldsAt + 1, EditSort);
    Panel2Layout->insertWidget(m_quickFieldsAt + 2, SbtSort);
    // Focus and Enter in the class field are handled by eventFilter.
    EditSort->installEventFilter(this);
    connect(SbtSort, &QToolButton::clicked, this, [this] { qj::guarded([this] { SbtSortClick(); }, this); });
    // Typing in the barcode/title field leaves the catalogue's own fields to it.
    connect(Editcode, &QLineEdit::textEdited, this, [this] {
        // Typing in Editcode empties the fields marked quickField; EditSort is instead emptied
        // when Editcode gets the focus.
        for (QLineEdit *own : Panel2->findChildren<QLineEdit *>())
            if (own != Editcode && own != EditSort && own->property("quickField").toBool())
                own->clear();
    });

    // Totals and the import button under the grid.
    EditQty = totalEdit(Panel3, "EditQty", 80);
    EditPrice = totalEdit(Panel3, "EditPrice", 120);
    BtExcel = new QToolButton(Panel3);
    BtExcel->setObjectName(QStringLiteral("BtExcel"));
    BtExcel->setText(QStringLiteral("Excel导入"));
    // at counts the inserted widgets so the totals go in front of whatever Panel3 already holds,
    // while BtExcel is appended at the end.
    int at = 0;
    Panel3Layout->insertWidget(at++, new QLabel(QStringLiteral("共计:"), Panel3));
    Panel3Layout->insertWidget(at++, EditQty);
    Panel3Layout->insertWidget(at++, new QLabel(QStringLiteral("本"), Panel3));
    Panel3Layout->insertSpacing(at++, 16);
    Panel3Layout->insertWidget(at++, new QLabel(QStringLiteral("价格合计:"), Panel3));
    Panel3Layout->insertWidget(at++, EditPrice);
    Panel3Layout->insertWidget(at++, new QLabel(QStringLiteral("元"), Panel3));
    Panel3Layout->addWidget(BtExcel);
    connect(BtExcel, &QToolButton::clicked, this, [this] { qj::guarded([this] { BtExcelClick(); }, this); });
    // The import button is usable only when an import hook is set.
    BtExcel->setEnabled(bool(CatalogueImportHook));
}

TCatalogueList::~TCatalogueList() = default;

QLineEdit *TCatalogueList::addQuickField(const QString &label, const QString &objectName, const QString &hint)
{
    auto *l = new QLabel(label, Panel2);
    auto *edit = new QLineEdit(Panel2);
    edit->setObjectName(objectName);
    edit->setToolTip(hint);
    edit->setMaximumWidth(160);
    // The property lets the constructor's clearing and eventFilter recognise the field.
    edit->setProperty("quickField", true);
    // The field goes in just before the class label and the index moves past it. In the example
    // above, the first field takes 3 and 4, the class label moves to 5, and m_quickFieldsAt
    // becomes 5.
    Panel2Layout->insertWidget(m_quickFieldsAt++, l);
    Panel2Layout->insertWidget(m_quickFieldsAt++, edit);
    edit->installEventFilter(this);
    // Typing here empties Editcode; leaving the class field is handled on FocusIn.
    connect(edit, &QLineEdit::textEdited, Editcode, &QLineEdit::clear);
    return edit;
}

bool TCatalogueList::CanDelete()
{
    // Records without a barcode have no loan state, so deletion is always allowed.
    if (!m_catalogue.barcoded)
        return true;
    // Counts the current row only if its IsOut equals the on-loan state.
    const QVariant onLoan =
        connection().scalar(QStringLiteral("select count(*) from ") + m_catalogue.itemTable +
                                QStringLiteral(" where Id=? and IsOut=?"),
                            {currentValue(QStringLiteral("Id")).toInt(), ItemOutState::OnLoan});
    if (onLoan.toInt() > 0) {
        ShowInfo(QStringLiteral("该书籍正在外借,不能删除!"), this);
        return false;
    }
    return true;
}

void TCatalogueList::AfterQuery()
{
    // A list longer than its first page shows its totals once its count is learnt (idle time
    // after the page): one pass over the rows found gives both, and does not hold the page back.
    if (!ADOqData->isActive() || !ADOqData->recordCountKnown()) {
        EditQty->clear();
        EditPrice->clear();
        return;
    }
    EditQty->setText(QString::number(ADOqData->recordCount()));
    EditPrice->setText(qj::db::moneyText(ADOqData->aggregate(kPriceTotal)));
}

void TCatalogueList::SbtFindClick() { OpenWhere(QuickSearchCondition()); }

// Only one field decides. With Editcode "abc" and EditSort "I247" filled, the search uses "abc"
// alone.
qj::db::SqlCondition TCatalogueList::QuickSearchCondition()
{
    const QString code = Editcode->text().trimmed();
    const QString sort = EditSort->text().trimmed();
    if (!code.isEmpty())
        return m_catalogue.barcoded ? CodeOrNameCondition(code) : TitleOrCallNumberCondition(code);
    if (qj::db::SqlCondition own = ownQuickCondition(); !own.isEmpty())
        return own;
    if (!sort.isEmpty())
        return ContainsCondition(QStringLiteral("SortCode"), sort);
    // An empty condition opens the list on all rows.
    return {};
}

void TCatalogueList::SbtSortClick()
{
    const ClassChoice choice = PickClass(connection(), this);
    if (choice.chosen())
        EditSort->setText(choice.sortCode);
    EditSort->setFocus();
    // A cancelled pick still searches when the profile asks for it, as periodicals do, using the
    // fields as they stand.
    if (choice.chosen() || m_catalogue.searchAfterCancelledPick)
        SbtFindClick();
}

void TCatalogueList::BtExcelClick()
{
    // The hook gets the connection, the grid, "Share" and the profile's import table; the list is
    // requeried whether or not a hook ran.
    if (CatalogueImportHook)
        CatalogueImportHook(connection(), DBGrid1, QStringLiteral("Share"), m_catalogue.importTable,
                            QString());
    Requery();
}

bool TCatalogueList::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    const bool quick =
        edit && (edit == Editcode || edit == EditSort || edit->property("quickField").toBool());
    // Focusing EditSort clears Editcode; focusing Editcode or a catalogue field clears EditSort.
    if (quick && event->type() == QEvent::FocusIn) {
        // The fields keep one another exclusive: the class field and the others.
        if (edit == EditSort)
            Editcode->clear();
        else
            EditSort->clear();
    }
    // Enter in any quick field except Editcode clicks SbtFind and is consumed; Editcode's keys go
    // on to the base.
    if (quick && edit != Editcode && event->type() == QEvent::KeyPress &&
        qj::ui::isEnterKey(static_cast<QKeyEvent *>(event))) {
        SbtFind->click();
        return true;
    }
    return TMDIBaseData::eventFilter(watched, event);
}
