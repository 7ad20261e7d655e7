/*
 * Registers or edits a material through a dialog built from the structure "EMaterial".
 * DoBeforeShow opens the structure and lays its sections out over three vertical grids that share
 * one data source. It then loads the rows of an existing code or appends a new record, and
 * prefills the codes and the name from the target field and the typed name. Saving, by the button,
 * by F5 or by Enter on the last row of the last grid, normalises the codes and derives the name's
 * PY, WBH and WB codes. It then writes tMaterialName and tMaterial in one transaction; on success
 * the target field takes the new code. Enter on the last row of either of the first two grids
 * moves on to the next grid.
 */
#include "uXJNewMaterial.h"

#include "uDMDataBase.h"
#include "uXJAddItemRct.h"
#include "uXJDBVGrid.h"
#include "uXJRctStr.h"
#include "uXJSelect.h"
#include "uXJSelectItemName.h"

#include "lib/controls/uXJFormStyle.h"
#include "lib/controls/uXJStrFuncs.h"
#include "lib/controls/uXjMsgDlg.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Prompt.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <array>

namespace qj::records {

using qj::db::Dataset;
using qj::db::Field;

namespace {

// True while the dataset holds an unposted change. Callers use it to call edit() only when the
// dataset is not already editing.
bool isEditing(const Dataset &ds)
{
    return ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert;
}

// Returns nullptr when the structure has no such field. textOf then reads empty and setTextOf
// writes nothing, so a structure lacking a column is passed over without error.
Field *fieldOf(const TXJRctStr &table, const char *name) { return table.findField(QLatin1String(name)); }

QString textOf(const TXJRctStr &table, const char *name)
{
    const Field *f = fieldOf(table, name);
    return f ? f->asString() : QString();
}

void setTextOf(TXJRctStr &table, const char *name, const QString &text)
{
    // An empty text is stored as null, not as an empty string.
    if (Field *f = fieldOf(table, name))
        f->setValue(text.isEmpty() ? QVariant() : QVariant(text));
}

/// The level code: the item code, or the part after its first blank (at most 30 characters),
/// as a code "A 12345" files the part under 12345.
QString levelCodeOf(const QString &itemCode)
{
    const int blank = itemCode.indexOf(QLatin1Char(' '));
    // Only the first blank counts: "A B C" gives "B C", and a code with no blank, such as "AB12",
    // is kept whole.
    return blank < 0 ? itemCode : itemCode.mid(blank + 1, 30);
}

} // namespace

// m_ds is built on TblMaterial, which is declared earlier in the class and so is already
// constructed when m_ds is initialised.
TFrmNewMaterial::TFrmNewMaterial(Field *target, const QString &code, const QString &name)
    : TFrmDlgBase(nullptr)
    , TblMaterial(std::make_unique<TXJRctStr>())
    , m_target(target)
    , m_code(code)
    , m_name(name)
    , m_ds(std::make_unique<qj::db::DataSource>(TblMaterial.get()))
{
    setObjectName(QStringLiteral("FrmNewMaterial"));
    setWindowTitle(QStringLiteral("新件"));
    resize(672, 276);
    PnlLeft->setFixedWidth(120);
    auto *tools = new QHBoxLayout(PnlLeft);
    tools->setContentsMargins(1, 1, 1, 1);
    // Toolbar buttons take no focus, so clicking one does not pull focus away from the grid cell
    // being edited.
    auto button = [&](const char *objectName, const QString &caption) {
        auto *b = new qj::controls::TXjButton(PnlLeft);
        b->setObjectName(QLatin1String(objectName));
        b->setText(caption);
        b->setFixedSize(54, 37);
        b->setFocusPolicy(Qt::NoFocus);
        tools->addWidget(b);
        return b;
    };
    BtnAdd = button("BtnAdd", QStringLiteral("增加"));
    // BtnAdd stays hidden; FormKeyDown swallows its F2 key.
    BtnAdd->hide();
    BtnSave = button("BtnSave", QStringLiteral("保存"));
    tools->addStretch(1);
    Pnlcenter->SetCaption(QStringLiteral("[F5] 保存"));
    connect(BtnSave, &QAbstractButton::clicked, this, [this] { BtnSaveClick(); });

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The first two grids have a fixed width. Passing 0 for dbvPlus leaves its width free, and the
    // stretch factor of 1 lets it take the rest of the row.
    DBVBase = makeGrid("DBVBase", 234, false);
    Base2 = makeGrid("Base2", 234, true);
    dbvPlus = makeGrid("dbvPlus", 0, true);
    // This column is added before DoBeforeShow, which clears a grid's columns only while they are
    // still in their default state.
    TVColumn *priceMode = dbvPlus->Columns().Add();
    priceMode->SetFieldName(QStringLiteral("NewPriceMode"));
    priceMode->Title()->SetCaption(QStringLiteral("价格取向"));
    priceMode->PickList() << QStringLiteral("取旧价") << QStringLiteral("取新价");
    body->addWidget(DBVBase);
    body->addWidget(Base2);
    body->addWidget(dbvPlus, 1);
    FormLayout()->addLayout(body, 1);
    // Enter is chained from grid to grid: DBVBase, then Base2, then dbvPlus, then save. The
    // handler returns whether it consumed the key.
    DBVBase->OnKeyDown = [this](QObject *, QKeyEvent *e) {
        gridKeyDown(DBVBase, Base2, e);
        return e->isAccepted();
    };
    Base2->OnKeyDown = [this](QObject *, QKeyEvent *e) {
        gridKeyDown(Base2, dbvPlus, e);
        return e->isAccepted();
    };
    dbvPlus->OnKeyDown = [this](QObject *, QKeyEvent *e) {
        gridKeyDown(dbvPlus, nullptr, e);
        return e->isAccepted();
    };

    // Text typed into any field goes through the structure's lookup logic, so a typed key can fill
    // the fields that depend on it.
    TblMaterial->OnXJSetText = [this](Field &f, const QString &text) { TblMaterial->SetFieldText(f, text); };
    if (target && target->dataset())
        m_targetOwner = dynamic_cast<QObject *>(target->dataset());
}

TFrmNewMaterial::~TFrmNewMaterial()
{
    // The grids are child widgets, deleted only after the members m_ds and TblMaterial. Detaching
    // them here keeps them from pointing at a freed data source.
    for (TXJDBVGrid *grid : {DBVBase, Base2, dbvPlus})
        grid->setDataSource(nullptr);
}

TXJDBVGrid *TFrmNewMaterial::makeGrid(const char *name, int width, bool scrollBar)
{
    auto *grid = new TXJDBVGrid(this);
    grid->setObjectName(QLatin1String(name));
    if (width > 0)
        grid->setFixedWidth(width);
    grid->setDefaultColWidth(130);
    grid->setTitlesWidth(100);
    grid->setDBGridMode({});
    grid->setScrollBars(scrollBar ? TScrollStyle::ssVertical : TScrollStyle::ssNone);
    grid->setDataSource(m_ds.get());
    return grid;
}

void TFrmNewMaterial::DoBeforeShow()
{
    TFrmDlgBase::DoBeforeShow();
    if (!dmDatabase)
        return;
    // Opened without an item-number field. If the structure cannot be opened, the dataset stays
    // inactive and the return below leaves the grids empty.
    TblMaterial->OpenStructure(QStringLiteral("EMaterial"), false);
    // A material is stored by its code: one without a code is refused, naming the code's title,
    // whether or not the structure marks it required.
    if (Field *code = fieldOf(*TblMaterial, "ItemCode"))
        code->setRequired(true);
    // The grids show the rows the structure gives them, not every field of the table.
    const std::array<TXJDBVGrid *, 3> grids{DBVBase, Base2, dbvPlus};
    // Every grid is held in update mode while the section loop adds columns, and all are released
    // together afterwards.
    for (TXJDBVGrid *grid : grids) {
        grid->Columns().BeginUpdate();
        if (grid->Columns().State() == TXJDBGridColumnsState::csDefault)
            grid->Columns().Clear();
    }
    for (int i = 0; i < TblMaterial->MstSections.Count(); ++i) {
        const TMstSection *section = TblMaterial->MstSections[i];
        if (section->DBControl.trimmed().isEmpty())
            continue;
        // A section's DBControl holds the object name of a grid: "DBVBase", "Base2" or "dbvPlus".
        auto *grid = findChild<TXJDBVGrid *>(section->DBControl.trimmed());
        if (!grid)
            continue; // a section may name a grid this dialog does not have
        TVColumn *column = grid->Columns().Add();
        column->SetFieldName(section->FieldName);
        column->Title()->SetCaption(section->CFieldName);
        column->SetReadOnly(section->IsReadOnly);
        // Only editable sections that have an action get the ellipsis button that opens their
        // lookup.
        if (!section->IsReadOnly && !section->ActionType.isEmpty())
            column->SetButtonStyle(cbsEllipsis);
    }
    for (TXJDBVGrid *grid : grids)
        grid->Columns().EndUpdate();
    if (!TblMaterial->isActive())
        return;
    if (!m_code.isEmpty()) {
        // RecordQuery can be used again here because OpenStructure only took its field
        // definitions; TblMaterial holds its own rows.
        qj::db::Query &found = dmDatabase->RecordQuery;
        TblMaterial->OpenWithCondition({QStringLiteral("tMaterial.ItemCode=?"), {m_code}}, found);
        TblMaterial->disableControls();
        // Rows are copied field by field by name, and a column the result lacks gives null.
        // Controls are disabled so the grids do not repaint for each appended row.
        for (found.first(); !found.eof(); found.next()) {
            QVariantList values;
            for (int i = 0; i < TblMaterial->fieldCount(); ++i) {
                const Field *source = found.findField(TblMaterial->field(i).name());
                values << (source ? source->value() : QVariant());
            }
            TblMaterial->appendRecord(values);
        }
        TblMaterial->first();
        TblMaterial->enableControls();
    }
    // A material not on file starts as a new record the grids can be typed into.
    if (TblMaterial->isEmpty())
        TblMaterial->append();
    // With a target, its current text becomes itemCode, PartsCode and LevelCode, and the typed
    // name becomes itemName. Without one, only the name is filled in.
    if (m_target) {
        if (!isEditing(*TblMaterial))
            TblMaterial->edit();
        const QString targetText = m_target->asString();
        for (const char *name : {"itemCode", "PartsCode", "LevelCode"})
            setTextOf(*TblMaterial, name, targetText);
        setTextOf(*TblMaterial, "itemName", m_name);
    } else if (!m_name.isEmpty()) {
        if (!isEditing(*TblMaterial))
            TblMaterial->edit();
        setTextOf(*TblMaterial, "itemName", m_name);
    }
}

void TFrmNewMaterial::saveMaterial()
{
    TXJRctStr &t = *TblMaterial;
    // Throws DbError, which BtnSaveClick catches and shows.
    if (!dmDatabase || !t.isActive() || t.isEmpty())
        throw qj::db::DbError(QStringLiteral("没有要保存的记录"));
    for (TXJDBVGrid *grid : {DBVBase, Base2, dbvPlus})
        grid->DataLink().updateRecord(); // text still in a cell editor
    if (!isEditing(t))
        t.edit();
    // Worked example: itemCode empty and PartsCode "ab 12". PartsCode becomes "AB 12", ItemCode
    // takes "AB 12", and LevelCode becomes "12".
    setTextOf(t, "itemCode", textOf(t, "itemCode").trimmed());
    setTextOf(t, "PartsCode", textOf(t, "PartsCode").toUpper());
    setTextOf(t, "Model", textOf(t, "Model").toUpper());
    if (textOf(t, "ItemCode").isEmpty())
        setTextOf(t, "ItemCode", textOf(t, "PartsCode"));
    const QString itemCode = textOf(t, "ItemCode").toUpper();
    setTextOf(t, "ItemCode", itemCode);
    setTextOf(t, "LevelCode", levelCodeOf(itemCode));
    const QString name = textOf(t, "ItemName");
    QString py, wbh, wb;
    if (!name.isEmpty()) {
        // Fills the three codes of the name. When the name is empty they stay empty and
        // tMaterialName is not touched.
        qj::controls::LookupImeCodes(name, py, wbh, wb);
        setTextOf(t, "PY", py);
        setTextOf(t, "WBH", wbh);
        setTextOf(t, "WB", wb);
    }
    // The in-memory record is posted before the transaction starts; only the database writes below
    // happen inside it.
    t.post();
    // The name and the material are kept together or not at all.
    qj::db::TransactionGuard transaction = dmDatabase->Transaction();
    if (!name.isEmpty()) {
        qj::db::Query &names = dmDatabase->ScratchQuery;
        names.close();
        names.open(QStringLiteral("Select * from tMaterialName where ItemName=?"), {name});
        // The key is ItemName, so the posted row updates or inserts exactly that name's row.
        names.setUpdateTable(QStringLiteral("tMaterialName"), {QStringLiteral("ItemName")});
        if (names.isEmpty())
            names.append();
        else
            names.edit();
        names.fieldByName(QStringLiteral("ItemName")).setValue(name);
        names.fieldByName(QStringLiteral("PY")).setValue(py);
        names.fieldByName(QStringLiteral("WBH")).setValue(wbh);
        names.fieldByName(QStringLiteral("WB")).setValue(wb);
        // OrderID is the length of the WB code. The IItemName type-ahead orders by OrderID, so
        // names with shorter codes are listed first.
        names.fieldByName(QStringLiteral("OrderID")).setValue(int(wb.size()));
        names.post();
    }
    // With single set, the first tMaterial row with this code is replaced, or a new row is
    // inserted if none exists.
    t.WriteRecords({QStringLiteral("tMaterial.ItemCode=?"), {itemCode}}, true);
    transaction.commit();
}

void TFrmNewMaterial::BtnSaveClick()
{
    try {
        saveMaterial();
    } catch (const qj::db::DbError &e) {
        GetMsgDlg().ShowError(qj::controls::TranslateDBError(e.message()), QStringLiteral("错误"));
        return;
    }
    // The target is updated only if its dataset still exists. It is put into edit first when it is
    // not already editing.
    if (m_target && m_targetOwner) {
        Dataset &d = *m_target->dataset();
        if (!isEditing(d))
            d.edit();
        m_target->setText(textOf(*TblMaterial, "ItemCode")); // its lookups fill in the name and price
    }
    close();
}

void TFrmNewMaterial::gridKeyDown(TXJDBVGrid *grid, TXJDBVGrid *next, QKeyEvent *event)
{
    event->ignore();
    const bool enter = qj::ui::isEnterKey(event);
    // In a vertical grid the columns are rows, so this acts only on Enter in the last row. Any
    // other key stays ignored and the grid handles it.
    if (!enter || grid->SelectedIndex() != grid->Columns().Count() - 1)
        return;
    event->accept();
    if (!next) {
        BtnSaveClick();
        return;
    }
    // Text still in the cell editor is posted before focus moves to the first row of the next
    // grid.
    grid->DataLink().updateRecord();
    next->setFocus();
    next->setSelectedIndex(0);
}

void TFrmNewMaterial::FormKeyDown(QKeyEvent *event)
{
    TFrmDlgBase::FormKeyDown(event);
    // A key the base dialog accepted is not handled again here.
    if (event->isAccepted())
        return;
    if (event->key() == Qt::Key_F5) {
        event->accept();
        BtnSaveClick();
    } else if (event->key() == Qt::Key_F2) {
        event->accept(); // BtnAdd has no action
    }
}

void ShowNewMaterial(Field *target, const QString &code, const QString &name)
{
    auto *dialog = new TFrmNewMaterial(target, code, name);
    qj::ui::execDialog(*dialog);
}

void InstallMaterialDialogs()
{
    // Points the library's hooks at these dialogs: the add-item dialog, a blank new material, and
    // a new material for a target field.
    AddItemRctHook() = [](TXJCustomDBGrid *grid) { ShowAddItemDialog(grid); };
    NewMaterialHook() = [] { ShowNewMaterial(nullptr, QString(), QString()); };
    ShowNewMaterialHook() = [](Field *target, const QString &code, const QString &name) {
        ShowNewMaterial(target, code, name);
    };
}

} // namespace qj::records
