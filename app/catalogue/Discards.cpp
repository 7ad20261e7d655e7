/*
 * Serves book and periodical discards with one list and one edit dialog, each driven by a
 * `DiscardProfile`. The profile names the copy, loan and discard tables, the list view, captions,
 * the publisher column, whether issue fields appear, and a factory for the item finder. The list
 * searches the discard view by item code or by reader code, one at a time. After a deletion,
 * `DeleteRelated` recomputes the copy's `IsOut`. The edit dialog fills its read-only item and
 * reader fields as the operator leaves the code fields. It refuses unusable codes in `CanSave`,
 * and `SaveRelated` marks the copy discarded. `m_itemShown` records which item the dialog last
 * displayed, so the amount is reset only when the item code really changes.
 */
#include "app/catalogue/Discards.h"

#include "app/bases/uBaseCond.h"
#include "app/bases/uDataBinder.h"
#include "app/bases/uFindBook.h"
#include "app/bases/uFindMagz.h"
#include "app/bases/uFindReader.h"
#include "app/bases/uWindowParts.h"
#include "app/catalogue/PickerButton.h"
#include "app/shell/uCodes.h"
#include "app/shell/uPublic.h"
#include "platform/db/Query.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

DiscardProfile DiscardProfile::books()
{
    DiscardProfile p;
    p.itemTable = QStringLiteral("Bookinfo");
    p.loanTable = QStringLiteral("Borrowinfo");
    p.rejectTable = QStringLiteral("BookReject");
    p.listView = QStringLiteral("QryReject");
    p.listComponent = QStringLiteral("FrmBookRejectData");
    p.caption = QStringLiteral("图书报废");
    p.reportFile = QStringLiteral("BookRejectData.rmf");
    p.editComponent = QStringLiteral("FrmBookRejectDataEdit");
    p.itemLabel = QStringLiteral("图书编号:");
    p.nameLabel = QStringLiteral("中文名称:");
    p.publisherLabel = QStringLiteral("出版社:");
    p.publisherColumn = QStringLiteral("Publisher");
    // Each call builds a new finder that the caller owns through the `unique_ptr`. The common base
    // `TFrmFindCode` lets the list and the dialog read `SelectedCode` without knowing whether
    // books or periodicals are being picked.
    p.newItemFinder = [](qj::db::Connection &connection, QWidget *parent) {
        return std::unique_ptr<TFrmFindCode>(new TFrmFindBook(connection, parent));
    };
    return p;
}

DiscardProfile DiscardProfile::periodicals()
{
    DiscardProfile p;
    p.itemTable = QStringLiteral("Magzinfo");
    p.loanTable = QStringLiteral("Borrowinfo1");
    p.rejectTable = QStringLiteral("MagzReject");
    p.listView = QStringLiteral("QryReject1");
    p.listComponent = QStringLiteral("FrmMagzRejectData");
    p.caption = QStringLiteral("期刊报废");
    p.reportFile = QStringLiteral("MagzRejectData.rmf");
    p.editComponent = QStringLiteral("FrmMagzRejectDataEdit");
    p.itemLabel = QStringLiteral("期刊编号:");
    p.nameLabel = QStringLiteral("期刊名称:");
    p.publisherLabel = QStringLiteral("编辑部:");
    // Periodicals show their `Writer` column under the "编辑部" label where books show `Publisher`.
    p.publisherColumn = QStringLiteral("Writer");
    // Only with this flag does the edit dialog create `EditYear` and `EditNo`. The code below
    // tests both pointers before every use.
    p.issueFields = true;
    p.newItemFinder = [](qj::db::Connection &connection, QWidget *parent) {
        return std::unique_ptr<TFrmFindCode>(new TFrmFindMagz(connection, parent));
    };
    return p;
}

namespace {

/// Runs a finder; the code chosen, empty when none was.
QString pickWith(TFrmFindCode &finder)
{
    qj::ui::execDialog(finder);
    return finder.SelectedCode;
}

} // namespace

// ---- the list ---------------------------------------------------------------------------------

TDiscardList::TDiscardList(qj::db::Connection &connection, DiscardProfile profile, QWidget *parent)
    : TMDIBaseData(connection, parent)
    , m_discard(std::move(profile))
{
    ListProfile p;
    p.componentName = m_discard.listComponent;
    p.caption = m_discard.caption;
    p.selectSql = QStringLiteral("select * from ") + m_discard.listView;
    p.orderSql = QStringLiteral(" order by Code");
    p.table = m_discard.rejectTable;
    p.rowKey = {QStringLiteral("Code")};
    p.relocateField = QStringLiteral("Code");
    p.reportFile = m_discard.reportFile;
    p.findVisible = false;
    p.quickLabel = m_discard.itemLabel;
    setProfile(p);

    // The quick search: the item code (the base's edit, Enter runs it), the reader code.
    EditBook = Editcode;
    EditBook->setObjectName(QStringLiteral("EditBook"));
    // `at` starts just after `EditBook`, and each insert post-increments it. The result is this
    // order: item button, spacing, reader label, reader edit, reader button.
    int at = Panel2Layout->indexOf(EditBook) + 1;
    SbtBook = new QToolButton(Panel2);
    SbtBook->setObjectName(QStringLiteral("SbtBook"));
    SbtBook->setText(QStringLiteral("..."));
    SbtReader = new QToolButton(Panel2);
    SbtReader->setObjectName(QStringLiteral("SbtReader"));
    SbtReader->setText(QStringLiteral("..."));
    SbtReader->setToolTip(QStringLiteral("选择读者"));
    EditReader = new QLineEdit(Panel2);
    EditReader->setObjectName(QStringLiteral("EditReader"));
    EditReader->setMaximumWidth(160);
    EditBook->setMaximumWidth(160);
    Panel2Layout->insertWidget(at++, SbtBook);
    Panel2Layout->insertSpacing(at++, 12);
    Panel2Layout->insertWidget(at++, new QLabel(QStringLiteral("读者编号:"), Panel2));
    Panel2Layout->insertWidget(at++, EditReader);
    Panel2Layout->insertWidget(at++, SbtReader);
    // Both edits route their events through this object's `eventFilter`. That filter clears the
    // other edit on focus and runs the search on Enter in the reader edit.
    EditBook->installEventFilter(this);
    EditReader->installEventFilter(this);
    connect(SbtBook, &QToolButton::clicked, this, [this] { qj::guarded([this] { SbtBookClick(); }, this); });
    connect(SbtReader, &QToolButton::clicked, this,
            [this] { qj::guarded([this] { SbtReaderClick(); }, this); });
}

TDiscardList::~TDiscardList() = default;

void TDiscardList::SbtFindClick()
{
    const QString item = EditBook->text().trimmed();
    const QString reader = EditReader->text().trimmed();
    // The item code takes precedence: when both edits hold text, only `Code` is searched. When
    // both are empty, the condition carries no criterion.
    qj::db::SqlCondition condition;
    if (!item.isEmpty())
        condition.andAlso(likeCriterion(QStringLiteral("Code")), {likeAnywhere(item)});
    else if (!reader.isEmpty())
        condition.andAlso(likeCriterion(QStringLiteral("RCode")), {likeAnywhere(reader)});
    OpenWhere(condition);
}

void TDiscardList::DeleteRelated()
{
    // `IsOut` is recomputed rather than restored. An open loan on the copy gives `OnLoan`;
    // otherwise it becomes an empty string, which the catalogue's state search counts as "在馆".
    const QString code = currentValue(QStringLiteral("Code"));
    const bool onLoan = connection()
                            .scalar(QStringLiteral("select count(*) from ") + m_discard.loanTable +
                                        QStringLiteral(" where Code=? and State=?"),
                                    {code, LoanState::Open})
                            .toInt() > 0;
    connection().exec(QStringLiteral("update ") + m_discard.itemTable +
                          QStringLiteral(" set IsOut=? where Code=?"),
                      {onLoan ? ItemOutState::OnLoan : QStringLiteral(""), code});
}

void TDiscardList::SbtBookClick()
{
    // A chosen code replaces the reader code, keeping one search at a time. A cancelled pick
    // leaves both edits untouched.
    const std::unique_ptr<TFrmFindCode> finder = m_discard.newItemFinder(connection(), this);
    if (const QString code = pickWith(*finder); !code.isEmpty()) {
        EditBook->setText(code);
        EditReader->clear();
    }
    EditBook->setFocus();
}

void TDiscardList::SbtReaderClick()
{
    TFrmFindReader finder(connection(), this);
    if (const QString code = pickWith(finder); !code.isEmpty()) {
        EditReader->setText(code);
        EditBook->clear();
    }
    EditReader->setFocus();
}

bool TDiscardList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // One of the two searches at a time.
        if (watched == EditBook)
            EditReader->clear();
        else if (watched == EditReader)
            EditBook->clear();
    }
    // Enter in the reader edit clicks `SbtFind` and consumes the event; Enter in the item edit is
    // left to the base class.
    if (watched == EditReader && isEnterMovingOn(watched, event)) {
        SbtFind->click();
        return true;
    }
    return TMDIBaseData::eventFilter(watched, event);
}

// ---- the edit dialog --------------------------------------------------------------------------

TDiscardEdit::TDiscardEdit(qj::db::Connection &connection, DiscardProfile profile, const Session &session,
                           QWidget *parent)
    : TFrmBaseDataEdit(
          connection,
          {profile.editComponent, profile.caption, profile.rejectTable, {QStringLiteral("Code")}, false},
          parent)
    , m_discard(std::move(profile))
    , m_session(session)
{
    BtCancelExit->setFocusPolicy(Qt::NoFocus);
    QGridLayout *grid = panelLayout();
    // Builds display-only edits that the dialog fills itself from lookups; they cannot be typed
    // into or tabbed to.
    auto shown = [&](int row, int pair, const QString &label, const char *name) {
        QLineEdit *e = addFieldEdit(grid, Panel1, row, pair, label, QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    // The layout runs: reader code | reader name, item code | item name, publisher | order year,
    // then issue number alone. Without issue fields, the publisher sits alone on its row. After
    // that come date | amount, then remarks.
    int row = 0;
    EditRcode =
        addEdit(row, 0, QStringLiteral("读者编号:"), QStringLiteral("RCode"), QStringLiteral("EditRcode"));
    SpeedButton3 = m_pickers.add(grid, EditRcode, QStringLiteral("SpeedButton3"), QStringLiteral("选择读者"),
                                 [this] { SpeedButton3Click(); });
    EditRName = shown(row++, 1, QStringLiteral("读者姓名:"), "EditRName");
    EditBCode = addEdit(row, 0, m_discard.itemLabel, QStringLiteral("Code"), QStringLiteral("EditBCode"));
    SpeedButton1 = m_pickers.add(grid, EditBCode, QStringLiteral("SpeedButton1"), QStringLiteral("选择"),
                                 [this] { SpeedButton1Click(); });
    EditBName = shown(row++, 1, m_discard.nameLabel, "EditBName");
    EditPublisher = shown(row, 0, m_discard.publisherLabel, "EditPublisher");
    if (m_discard.issueFields) {
        EditYear = shown(row++, 1, QStringLiteral("订购年:"), "EditYear");
        EditNo = shown(row, 0, QStringLiteral("期号:"), "EditNo");
    }
    // Closes the last display row: the publisher's row for books, the issue number's row for
    // periodicals.
    ++row;
    DTPRejectDate = addDate(row, 0, QStringLiteral("报废日期:"), QStringLiteral("RejectDate"),
                            QStringLiteral("DTPRejectDate"));
    EditRejectsum = addEdit(row++, 1, QStringLiteral("报废金额:"), QStringLiteral("Finesum"),
                            QStringLiteral("EditRejectsum"));
    addEdit(row, 0, QStringLiteral("备  注:"), QStringLiteral("Remarks"), QStringLiteral("EditRemarks"), 2);
    resize(560, 260);
}

TDiscardEdit::~TDiscardEdit() = default;

// `CanSave`, `SaveRelated` and `ItemCodeLeft` all read the item code through here, trimmed.
QString TDiscardEdit::itemCode() const
{
    return AdoqEdit->fieldByName(QStringLiteral("Code")).asString().trimmed();
}

void TDiscardEdit::FormShow()
{
    TFrmBaseDataEdit::FormShow();
    // A saved discard stays with its copy: another copy is another discard (and this one's
    // copy would stay "报废" with nothing left to undo it).
    EditBCode->setReadOnly(EditMode == 2);
    SpeedButton1->setEnabled(EditMode == 1);
    if (EditMode == 1) {
        AdoqEdit->fieldByName(QStringLiteral("RejectDate")).setValue(m_session.businessDate);
        m_itemShown.clear();
    } else {
        // Remembering the saved code keeps a later unchanged focus-out from overwriting the saved
        // `Finesum`. For the same reason, `showItem` runs here with `setAmount` false.
        m_itemShown = itemCode();
        showItem(m_itemShown, false);
        ShowReader();
    }
    EditRcode->setFocus();
}

void TDiscardEdit::showItem(const QString &code, bool setAmount)
{
    qj::db::Query item(connection());
    item.open(QStringLiteral("select * from ") + m_discard.itemTable + QStringLiteral(" where Code=?"),
              {code});
    // `found` is false both for an empty code and for a code with no row. Every display field is
    // then cleared, and with `setAmount` the amount becomes a null `QVariant`.
    const bool found = !code.isEmpty() && !item.isEmpty();
    auto value = [&](const QString &column) {
        return found ? item.fieldByName(column).asString() : QString();
    };
    EditBName->setText(value(QStringLiteral("Name")));
    EditPublisher->setText(value(m_discard.publisherColumn));
    if (EditYear)
        EditYear->setText(value(QStringLiteral("Orderyear")));
    if (EditNo)
        EditNo->setText(value(QStringLiteral("PeriodNo")));
    if (setAmount)
        AdoqEdit->fieldByName(QStringLiteral("Finesum"))
            .setValue(found ? item.fieldByName(QStringLiteral("BookPrice")).value() : QVariant());
}

void TDiscardEdit::ItemCodeLeft()
{
    const QString code = itemCode();
    // The same code again keeps the amount the operator may have typed.
    if (code == m_itemShown)
        return;
    // Suppose item A1 is shown with price 30 and the operator types 25. Leaving the field again
    // with A1 changes nothing. Changing the code to A2 sets the amount to A2's price.
    m_itemShown = code;
    showItem(code, true);
}

void TDiscardEdit::ShowReader()
{
    // An empty reader code clears the name without querying `Readerinfo`.
    const QString code = AdoqEdit->fieldByName(QStringLiteral("RCode")).asString().trimmed();
    const QVariant name =
        code.isEmpty()
            ? QVariant()
            : connection().scalar(QStringLiteral("select Name from Readerinfo where Code=?"), {code});
    EditRName->setText(name.toString());
}

void TDiscardEdit::SpeedButton1Click()
{
    // Only a new record may change its item, matching the read-only code field outside mode 1.
    if (EditMode != 1)
        return;
    const std::unique_ptr<TFrmFindCode> finder = m_discard.newItemFinder(connection(), this);
    if (const QString code = pickWith(*finder); !code.isEmpty()) {
        AdoqEdit->fieldByName(QStringLiteral("Code")).setValue(code);
        // Setting the field does not move focus, so the lookup is triggered directly. It still
        // skips a code that is already shown.
        ItemCodeLeft();
    }
    EditBCode->setFocus();
}

void TDiscardEdit::SpeedButton3Click()
{
    TFrmFindReader finder(connection(), this);
    if (const QString code = pickWith(finder); !code.isEmpty()) {
        AdoqEdit->fieldByName(QStringLiteral("RCode")).setValue(code);
        ShowReader();
    }
    EditRcode->setFocus();
}

// Checks run in order: code present, copy exists, then, for a new record only, not already
// discarded and not on open loan, then an optional reader that must exist. Editing an existing
// discard skips the discard tests because its own row would fail them.
bool TDiscardEdit::CanSave()
{
    auto refuse = [this](const QString &text, QWidget *field) {
        ShowInfo(text, this);
        field->setFocus();
        return false;
    };
    const QString code = itemCode();
    if (code.isEmpty())
        return refuse(QStringLiteral("图书编号必须填写！"), EditBCode);
    qj::db::Query item(connection());
    item.open(QStringLiteral("select IsOut from ") + m_discard.itemTable + QStringLiteral(" where Code=?"),
              {code});
    if (item.isEmpty())
        return refuse(QStringLiteral("无此图书编号!"), EditBCode);
    if (EditMode == 1) {
        // Either sign is enough: the copy's `IsOut` says discarded, or the discard table already
        // has a row for the code.
        const bool discarded =
            ItemOutState::isDiscarded(item.fieldByName(QStringLiteral("IsOut")).asString()) ||
            connection()
                    .scalar(QStringLiteral("select count(*) from ") + m_discard.rejectTable +
                                QStringLiteral(" where Code=?"),
                            {code})
                    .toInt() > 0;
        if (discarded)
            return refuse(QStringLiteral("此书已经报废!"), EditBCode);
        // A copy lost on loan is returned at the desk first (with its fine), then discarded:
        // marked "报废" with its loan open, the return would put it back on the shelf.
        const bool onLoan = connection()
                                .scalar(QStringLiteral("select count(*) from ") + m_discard.loanTable +
                                            QStringLiteral(" where Code=? and State=?"),
                                        {code, LoanState::Open})
                                .toInt() > 0;
        if (onLoan)
            return refuse(QStringLiteral("该书籍正在外借,不能报废!"), EditBCode);
    }
    // An empty reader code passes; only a typed one must exist in `Readerinfo`.
    const QString reader = AdoqEdit->fieldByName(QStringLiteral("RCode")).asString().trimmed();
    if (!reader.isEmpty() &&
        connection()
                .scalar(QStringLiteral("select count(*) from Readerinfo where Code=?"), {reader})
                .toInt() == 0)
        return refuse(QStringLiteral("无此读者编号!"), EditRcode);
    return true;
}

void TDiscardEdit::SaveRelated()
{
    // Counterpart of the list's `DeleteRelated`, which resets this mark when the discard is
    // deleted.
    connection().exec(QStringLiteral("update ") + m_discard.itemTable +
                          QStringLiteral(" set IsOut=? where Code=?"),
                      {ItemOutState::Discarded, itemCode()});
}

void TDiscardEdit::BtSaveAddClick()
{
    // After the base class saves and starts the next record, the date is re-defaulted.
    // `m_itemShown` is cleared so the next code refreshes the display and the amount. Display
    // edits that were never created are skipped.
    TFrmBaseDataEdit::BtSaveAddClick();
    AdoqEdit->fieldByName(QStringLiteral("RejectDate")).setValue(m_session.businessDate);
    m_itemShown.clear();
    for (QLineEdit *e : {EditRName, EditBName, EditPublisher, EditYear, EditNo})
        if (e)
            e->clear();
    // The next record is entered fresh, so its item code is editable and pickable again, as in
    // mode 1.
    EditBCode->setReadOnly(false);
    SpeedButton1->setEnabled(true);
    EditRcode->setFocus();
}

bool TDiscardEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The lookups run only when focus leaves for another field of this dialog, each inside
    // `qj::guarded`.
    if (event->type() == QEvent::FocusOut && LeftForAnotherField(this, event)) {
        if (watched == EditBCode)
            qj::guarded([this] { ItemCodeLeft(); }, this);
        else if (watched == EditRcode)
            qj::guarded([this] { ShowReader(); }, this);
    }
    // The picker buttons' keys are handled first and consume their events.
    if (m_pickers.handleKey(watched, event))
        return true;
    // From the reader to the item, from the item to the amount.
    if (isEnterMovingOn(watched, event) && (watched == EditRcode || watched == EditBCode)) {
        (watched == EditRcode ? EditBCode : EditRejectsum)->setFocus();
        return true;
    }
    return TFrmBaseDataEdit::eventFilter(watched, event);
}
