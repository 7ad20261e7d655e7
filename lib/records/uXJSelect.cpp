/*
 * A two-page pick dialog over the records of one structure code. The opener builds it, calls
 * ReadStructure (which fills MMTCondition through LoadForUse) and ReadGeometry, then runs it.
 * FormShow turns the structure's find sections into condition rows. Next checks those rows, builds
 * an SqlCondition, opens the master SQL into TblSelect and lays out the rows page, where typing
 * locates by a chosen column. OK either hands back one column of the current row (result-field
 * mode) or writes the row's value into the field of the control that opened the dialog. The free
 * functions at the end install these entry points into the control library's hooks.
 */
#include "uXJSelect.h"

#include "GridLayout.h"
#include "ImeMode.h"
#include "SelectCondition.h"
#include "uDMDataBase.h"
#include "uXJDBVGrid.h"
#include "uXJFieldLookup.h"
#include "uXJIME.h"
#include "uXJRctStr.h"

#include "lib/controls/CharacterLimit.h"
#include "lib/controls/uFormDress.h"
#include "lib/controls/uXJButtons.h"
#include "lib/controls/uXJDBCtrls.h"
#include "lib/controls/uXJEdits.h"
#include "lib/controls/uXJFormStyle.h"
#include "lib/controls/uXJLookupHooks.h"
#include "lib/controls/uXJPanel.h"
#include "lib/controls/uXJStrFuncs.h"
#include "lib/grid/uXJDBGrid.h"
#include "platform/db/DataSource.h"
#include "platform/office/uXJADODB.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/Prompt.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QWidgetAction>

namespace qj::records {

using qj::controls::IniReadValue;
using qj::controls::IniWriteValue;
using qj::controls::IsInCommaList;
using qj::controls::TranslateCaption;

// A process-wide slot, empty until something assigns it; BtnAddRctClick calls it with the target
// grid after a row has been copied, and only when it is set.
TAddItemRct &AddItemRctHook()
{
    static TAddItemRct hook;
    return hook;
}

// Same kind of slot as AddItemRctHook; BtnAddClick (button or F2) calls it for the material codes
// when it is set.
TNewMaterial &NewMaterialHook()
{
    static TNewMaterial hook;
    return hook;
}

namespace {

// The codes that offer the Add button and, when the opener is a grid on ItemCode, the add-row
// button. FormShow lowercases both sides for the add-row test; BtnAdd's visibility and BtnAddClick
// compare the code as given.
const QString kMaterialCodes = QStringLiteral("BMaterial,BStock");
constexpr int kMenuColumnBreak = 15; // the 15th, 30th, ... item starts a new column

// Width is the larger of 75 and the caption's advance plus 20, e.g. a 100 px caption gives a 120
// px button.
qj::controls::TXjButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new qj::controls::TXjButton(parent);
    b->setObjectName(QLatin1String(name));
    b->SetCaption(caption);
    b->setMinimumWidth(std::max(75, b->fontMetrics().horizontalAdvance(caption) + 20));
    return b;
}

// The width of a text in bytes as the GBK encoding stores it: a Chinese character takes two.
int gbkLength(const QString &text)
{
    // Counts UTF-16 units, so a character outside the basic plane (two units) counts 4. Example:
    // "拼音输入:" is four Chinese characters and one ASCII colon, 4*2+1 = 9.
    int n = 0;
    for (const QChar c : text)
        n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

// The window geometry per code lives here: ReadGeometry reads it and BtnSaveClick writes it.
QString iniFile() { return qj::programDir() + QStringLiteral("/ConnectSQL.ini"); }

// Puts the dataset into edit only when it is neither editing nor inserting, so a pending insert is
// filled rather than left for an edit.
void editing(qj::db::Dataset &d)
{
    if (d.state() != qj::db::Dataset::State::Edit && d.state() != qj::db::Dataset::State::Insert)
        d.edit();
}

} // namespace

// Only builds widgets; nothing is read here. control may be null (ShowSelectDialog). A non-empty
// resultField switches BtnOkClick to returning that column's value instead of writing into the
// control.
TFrmSelect::TFrmSelect(QWidget *control, TXJRctStr *controlStructure, const QString &code,
                       const QString &resultField)
    : TFrmBase(nullptr)
    , m_control(control)
    , m_controlStructure(controlStructure)
    , m_code(code)
    , m_resultField(resultField)
{
    setObjectName(QStringLiteral("FrmSelect"));
    setWindowTitle(QStringLiteral("请选择资料"));
    resize(651, 406);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PnlTool = new qj::controls::TXJPanel(this);
    PnlTool->setObjectName(QStringLiteral("PnlTool"));
    PnlTool->setFixedHeight(44);
    auto *tools = new QHBoxLayout(PnlTool);
    BtnAdd = button(PnlTool, "BtnAdd", QStringLiteral("增加"));
    BtnEdit = button(PnlTool, "BtnEdit", QStringLiteral("编辑"));
    BtnEdit->hide();
    BtnSave = button(PnlTool, "BtnSave", QStringLiteral("保存窗口"));
    BtnSave->setToolTip(QStringLiteral("保存当前单据，快捷键[F5]"));
    BtnClose = button(PnlTool, "BtnClose", QStringLiteral("退出"));
    tools->addWidget(BtnAdd);
    tools->addWidget(BtnEdit);
    tools->addWidget(BtnSave);
    tools->addStretch(1);
    tools->addWidget(BtnClose);
    layout->addWidget(PnlTool);

    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    layout->addWidget(Notebook, 1);

    // The condition page.
    auto *condition = new QWidget;
    condition->setObjectName(QStringLiteral("Condition"));
    auto *cl = new QVBoxLayout(condition);
    cl->setContentsMargins(0, 0, 0, 0);
    // MMTCondition is both the structure LoadForUse fills and the table of condition rows. The
    // column order here must match the value order FormShow passes to appendRecord.
    MMTCondition = std::make_unique<TXJRctStr>();
    MMTCondition->create({{QStringLiteral("FieldName"), qj::db::FieldKind::Text, 30},
                          {QStringLiteral("CFieldName"), qj::db::FieldKind::Text, 20},
                          {QStringLiteral("TableName"), qj::db::FieldKind::Text, 20},
                          {QStringLiteral("LogicChar"), qj::db::FieldKind::Text, 20},
                          {QStringLiteral("FieldValue"), qj::db::FieldKind::Text, 60},
                          {QStringLiteral("FieldType"), qj::db::FieldKind::Text, 20},
                          {QStringLiteral("InputType"), qj::db::FieldKind::Text, 30},
                          {QStringLiteral("OperateChar"), qj::db::FieldKind::Text, 20}});
    m_dsCondition = std::make_unique<qj::db::DataSource>(MMTCondition.get());
    dbgCondition = new TXJDBGrid(condition);
    dbgCondition->setObjectName(QStringLiteral("dbgCondition"));
    dbgCondition->setDataSource(m_dsCondition.get());
    {
        TXJDBGridColumns &columns = dbgCondition->Columns();
        columns.BeginUpdate();
        // The designed columns replace the fields' own, which the bound grid made: a column
        // added after those would be dropped at the grid's next layout.
        columns.Clear();
        // Five of the eight columns get a column; LogicChar, FieldType and InputType stay out of
        // the grid. Only FieldValue is editable, and its ellipsis button runs
        // dbgConditionEditButtonClick.
        const struct {
            const char *field, *title;
            int width;
            bool visible, readOnly, ellipsis;
        } layoutOf[] = {{"FieldName", "字段", 80, false, true, false},
                        {"CFieldName", "字段名称", 101, true, true, false},
                        {"TableName", "表名称", 80, false, true, false},
                        {"OperateChar", "比较符", 161, true, true, false},
                        {"FieldValue", "数据值", 226, true, false, true}};
        for (const auto &c : layoutOf) {
            TXJColumn *column = columns.Add();
            column->SetFieldName(QLatin1String(c.field));
            column->Title()->SetCaption(QString::fromUtf8(c.title));
            column->SetWidth(c.width);
            column->SetVisible(c.visible);
            column->SetReadOnly(c.readOnly);
            if (c.readOnly)
                column->SetColor(Qt::lightGray);
            if (c.ellipsis)
                column->SetButtonStyle(TXJColumnButtonStyle::cbsEllipsis);
        }
        columns.EndUpdate();
    }
    cl->addWidget(dbgCondition, 1);
    auto *hot1 = new qj::controls::TXJPanel(condition);
    hot1->setObjectName(QStringLiteral("PnlHot1"));
    hot1->setFixedHeight(34);
    auto *h1 = new QHBoxLayout(hot1);
    h1->addStretch(1);
    BtnNext = button(hot1, "BtnNext", QStringLiteral("下一步>>[F12]"));
    h1->addWidget(BtnNext);
    cl->addWidget(hot1);
    Notebook->addWidget(condition);

    // The find page.
    auto *find = new QWidget;
    find->setObjectName(QStringLiteral("Find"));
    auto *fl = new QVBoxLayout(find);
    fl->setContentsMargins(0, 0, 0, 0);
    auto *top = new QWidget(find);
    auto *tl = new QHBoxLayout(top);
    tl->setContentsMargins(4, 4, 4, 4);
    LblTip = new QLabel(QStringLiteral("提示:"), top);
    LblTip->setObjectName(QStringLiteral("LblTip"));
    LblTip->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EdtFind = new qj::controls::TXJEdit(top);
    EdtFind->setObjectName(QStringLiteral("EdtFind"));
    BtnFind = button(top, "BtnFind", QStringLiteral("查找字段"));
    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    tl->addWidget(LblTip);
    tl->addWidget(EdtFind, 1);
    tl->addWidget(BtnFind);
    fl->addWidget(top);
    // Opened by BtnNextClick through OpenWithCondition; until then it is inactive, which the
    // title-click, locate and search handlers test.
    TblSelect = std::make_unique<TXJADOQuery>(dmDatabase->MainConnection);
    m_dsTable = std::make_unique<qj::db::DataSource>(TblSelect.get());
    DBGrid = new TXJDBGrid(find);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    // Row selection and read-only: the grid only chooses a row, which BtnOkClick or a double-click
    // then takes.
    DBGrid->setOptions(DBGrid->Options() | dgRowSelect);
    DBGrid->setReadOnly(true);
    DBGrid->setDefaultRowHeight(20);
    DBGrid->setDataSource(m_dsTable.get());
    // The title menu's "save titles" keeps the columns as the operator arranged them.
    DBGrid->OnSaveTitleClick = [this](QObject *) {
        SaveGridLayoutToRctStr(*DBGrid, *MMTCondition, m_code, true);
    };
    // Beside the rows, a one-record view on the same data; the form keeps it empty and hidden.
    auto *rows = new QHBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(DBGrid, 1);
    dbvgrid = new TXJDBVGrid(find);
    dbvgrid->setObjectName(QStringLiteral("dbvgrid"));
    dbvgrid->setReadOnly(true);
    dbvgrid->setTitlesWidth(60);
    dbvgrid->setDefaultColWidth(80);
    dbvgrid->hide();
    rows->addWidget(dbvgrid);
    fl->addLayout(rows, 1);
    PnlHot = new qj::controls::TXJPanel(find);
    PnlHot->setObjectName(QStringLiteral("PnlHot"));
    PnlHot->setFixedHeight(34);
    {
        QPalette p = PnlHot->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        PnlHot->setPalette(p);
    }
    auto *hl = new QHBoxLayout(PnlHot);
    hl->addStretch(1);
    BtnOk = button(PnlHot, "BtnOk", QStringLiteral("确定[Enter]"));
    BtnPre = button(PnlHot, "BtnPre", QStringLiteral("<<上一步[F12]"));
    BtnPre->setToolTip(QStringLiteral("设置条件"));
    BtnAddRct = button(PnlHot, "BtnAddRct", QStringLiteral("加入[+]"));
    const QString hint = QStringLiteral("[+]键加入，[Enter]确定退出,[F6]切换条件");
    BtnOk->setToolTip(hint);
    BtnAddRct->setToolTip(hint);
    hl->addWidget(BtnAddRct);
    hl->addWidget(BtnPre);
    hl->addWidget(BtnOk);
    fl->addWidget(PnlHot);
    Notebook->addWidget(find);

    // A double-click acts like OK on the rows grid and like Next on the condition grid. BtnFind
    // pops the field menu just below itself.
    connect(BtnClose, &QAbstractButton::clicked, this, [this] { close(); });
    connect(BtnSave, &QAbstractButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnAdd, &QAbstractButton::clicked, this, [this] { BtnAddClick(); });
    connect(BtnNext, &QAbstractButton::clicked, this, [this] { BtnNextClick(); });
    connect(BtnPre, &QAbstractButton::clicked, this, [this] { BtnPreClick(); });
    connect(BtnOk, &QAbstractButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnAddRct, &QAbstractButton::clicked, this, [this] { BtnAddRctClick(); });
    connect(BtnFind, &QAbstractButton::clicked, this,
            [this] { Menu->popup(BtnFind->mapToGlobal(QPoint(0, BtnFind->height()))); });
    connect(EdtFind, &QLineEdit::textChanged, this, [this] { EdtFindChange(); });
    connect(DBGrid, &TXJCustomGrid::doubleClicked, this, [this] { BtnOkClick(); });
    connect(dbgCondition, &TXJCustomGrid::doubleClicked, this, [this] { BtnNextClick(); });
    // Sorting only makes sense once the query is open; a click on empty space gives a null column.
    DBGrid->OnTitleClick = [this](TXJColumn *column) {
        if (column && TblSelect->isActive())
            TblSelect->sortBy({column->FieldName()});
    };
    dbgCondition->OnEditButtonClick = [this](QObject *) { dbgConditionEditButtonClick(); };
}

// The grids are child widgets, destroyed by the base class after the data sources and datasets
// this class owns; cutting the links first keeps them from reaching freed sources.
TFrmSelect::~TFrmSelect()
{
    DBGrid->setDataSource(nullptr);
    dbgCondition->setDataSource(nullptr);
}

// False when the structure cannot be used; LoadForUse has already shown the reason, so the callers
// just return without showing the dialog.
bool TFrmSelect::ReadStructure() { return MMTCondition->LoadForUse(m_code); }

// Each of Top, Left, Width and Height is read from the section "选择窗口"+code. A missing value, a
// non-number or one ≤ 0 keeps the designed value, e.g. Width "800" gives 800 but "0" or "abc"
// keeps 651. A stored Top or Left of 0 is ignored as well.
void TFrmSelect::ReadGeometry()
{
    const QString section = QStringLiteral("选择窗口") + m_code;
    QRect r = geometry();
    for (const char *key : {"Top", "Left", "Width", "Height"}) {
        bool ok = false;
        const int value =
            IniReadValue(iniFile(), section, QLatin1String(key), QString()).toString().toInt(&ok);
        if (!ok || value <= 0)
            continue; // empty, or no number: the designed size
        const QString k = QLatin1String(key);
        if (k == QLatin1String("Top"))
            r.moveTop(value);
        else if (k == QLatin1String("Left"))
            r.moveLeft(value);
        else if (k == QLatin1String("Width"))
            r.setWidth(value);
        else
            r.setHeight(value);
    }
    setGeometry(r);
}

// Saves the current geometry under the same per-code section that ReadGeometry uses the next time
// the dialog opens for this code.
void TFrmSelect::BtnSaveClick()
{
    const QString section = QStringLiteral("选择窗口") + m_code;
    const QRect r = geometry();
    IniWriteValue(iniFile(), section, QStringLiteral("Top"), QString::number(r.top()));
    IniWriteValue(iniFile(), section, QStringLiteral("left"), QString::number(r.left()));
    IniWriteValue(iniFile(), section, QStringLiteral("Width"), QString::number(r.width()));
    IniWriteValue(iniFile(), section, QStringLiteral("Height"), QString::number(r.height()));
}

// The field the pick goes into: an edit's bound field, or a grid's or vertical grid's selected
// field. For no control (result-field mode) or any other widget it is null, and BtnOkClick writes
// nothing.
qj::db::Field *TFrmSelect::controlField() const
{
    if (auto *edit = qobject_cast<qj::controls::TXJDBEDIT *>(m_control.data()))
        return edit->Field();
    if (auto *grid = qobject_cast<TXJCustomDBGrid *>(m_control.data()))
        return grid->SelectedField();
    if (auto *vgrid = qobject_cast<TXJCustomDBVGrid *>(m_control.data()))
        return vgrid->SelectedField();
    return nullptr;
}

// m_pageState 1 means the condition page and 2 the rows page; the key and OK handlers test it. The
// add-row button is shown only for a grid opener on ItemCode with a material code.
void TFrmSelect::FormShow()
{
    TFrmBase::FormShow();
    m_pageState = 1;
    auto *grid = qobject_cast<TXJCustomDBGrid *>(m_control.data());
    qj::db::Field *selected = grid ? grid->SelectedField() : nullptr;
    BtnAddRct->setVisible(grid && IsInCommaList(kMaterialCodes.toLower(), m_code.toLower()) && selected &&
                          selected->name().compare(QLatin1String("ItemCode"), Qt::CaseInsensitive) == 0);
    // The structure was read by the opener (ReadStructure), before anything was shown.
    MMTCondition->emptyTable();
    for (int i = 0; i < MMTCondition->FindSections.Count(); ++i) {
        const TFindsection *f = MMTCondition->FindSections[i];
        MMTCondition->appendRecord({f->FieldName, TranslateCaption(f->CFieldName), f->TableName,
                                    TranslateCaption(f->logicChar), f->FieldValue, f->FieldType, f->InPutType,
                                    TranslateCaption(f->OperateChar)});
    }
    // No find sections means nothing to ask. The dialog goes straight to the rows with an empty
    // condition, and Back is hidden because there is no page to return to.
    MMTCondition->first();
    if (!MMTCondition->isEmpty()) {
        BtnPre->show();
        Notebook->setCurrentIndex(0);
        focusValueCell();
    } else {
        BtnNextClick();
        BtnPre->hide();
    }
    BtnAdd->setVisible(IsInCommaList(kMaterialCodes, m_code));
}

// Moves the grid's cursor to the FieldValue column so the operator types the value directly.
void TFrmSelect::focusValueCell()
{
    dbgCondition->setFocus();
    if (TXJColumn *value = dbgCondition->FindColumnByFieldName(QStringLiteral("FieldValue")))
        dbgCondition->setSelectedIndex(value->Index());
}

// Posts a pending edit first, so the value just typed is in the table when the rows are read
// below.
void TFrmSelect::BtnNextClick()
{
    if (MMTCondition->state() == qj::db::Dataset::State::Edit ||
        MMTCondition->state() == qj::db::Dataset::State::Insert)
        MMTCondition->post();
    QList<ConditionRow> rows;
    for (int r = 0; r < MMTCondition->recordCount(); ++r)
        rows.append({MMTCondition->value(r, QStringLiteral("TableName")).toString(),
                     MMTCondition->value(r, QStringLiteral("FieldName")).toString(),
                     MMTCondition->value(r, QStringLiteral("OperateChar")).toString(),
                     MMTCondition->value(r, QStringLiteral("FieldType")).toString(),
                     MMTCondition->value(r, QStringLiteral("FieldValue")).toString()});
    // A number's or a date's field compared with what is neither would find nothing, or
    // everything, without a word.
    if (const UnreadableValue bad = firstUnreadableValue(rows); bad.row >= 0) {
        ShowFrameworkMessage(
            bad.message(MMTCondition->value(bad.row, QStringLiteral("CFieldName")).toString()));
        MMTCondition->setRecNo(bad.row);
        focusValueCell();
        return;
    }
    // A code in LimitedCodes is capped at LimitRows rows. A LimitRows below 30 is raised to 100 in
    // the shared settings themselves, e.g. 20 becomes 100 and top = 100, while 50 stays 50. Other
    // codes get top = 0, no cap.
    const qj::db::SqlCondition condition = buildSelectCondition(rows);
    int top = 0;
    TSysControl &settings = dmDatabase->SysControl;
    if (settings.LimitedCodes.contains(m_code)) {
        if (settings.LimitRows < 30)
            settings.LimitRows = 100;
        top = settings.LimitRows;
    }
    // The grid is detached while the query is reopened and attached afterwards. The columns are
    // then built from the structure, which needs the opened fields.
    m_dsTable->setDataset(nullptr);
    MMTCondition->OpenWithCondition(condition, *TblSelect, top);
    m_dsTable->setDataset(TblSelect.get());
    Notebook->setCurrentIndex(1);
    m_pageState = 2;
    buildFindColumns();
    EdtFind->setFocus();
}

void TFrmSelect::BtnPreClick()
{
    Notebook->setCurrentIndex(0);
    m_pageState = 1;
    // The find box had the keyboard and is hidden with its page: the conditions take it.
    dbgCondition->setFocus();
}

// Returns a copy of the caption groups that buildFindColumns made for the menu.
QList<QStringList> TFrmSelect::menuColumns() const { return m_menuColumns; }

// Rebuilds the rows grid's columns and the search menu after each open. Only text-kind columns
// become menu entries, and each entry closes the menu and makes its column the search field.
void TFrmSelect::buildFindColumns()
{
    dbvgrid->hide();
    dbvgrid->Columns().Clear();
    Menu->clear();
    m_menuColumns.clear();
    MMTCondition->BuildGridColumns(*DBGrid, MMTCondition.get());
    QStringList captions;
    for (int i = 0; i < DBGrid->Columns().Count(); ++i) {
        TXJColumn *column = DBGrid->Columns()[i];
        if (column->Field() && column->Field()->kind() == qj::db::FieldKind::Text)
            captions << column->Title()->Caption();
    }
    // Items in columns: the 15th, 30th, ... item starts a new one.
    for (int i = 0; i < captions.size(); ++i) {
        if (i == 0 || (i + 1) % kMenuColumnBreak == 0)
            m_menuColumns.append(QStringList());
        m_menuColumns.last() << captions[i];
    }
    // The groups are already cleared, so no text columns leaves an empty menu and an empty
    // m_menuColumns.
    if (captions.isEmpty())
        return;
    auto *panel = new QWidget;
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 2, 2, 2);
    for (const QStringList &items : m_menuColumns) {
        auto *col = new QVBoxLayout;
        for (const QString &caption : items) {
            auto *item = new QToolButton(panel);
            item->setText(caption);
            item->setAutoRaise(true);
            item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            connect(item, &QToolButton::clicked, this, [this, caption] {
                Menu->close();
                selectSearchField(caption);
            });
            col->addWidget(item);
        }
        col->addStretch(1);
        row->addLayout(col);
    }
    auto *action = new QWidgetAction(Menu);
    action->setDefaultWidget(panel);
    Menu->addAction(action);
}

// Takes the first column with that caption. The label is 6 px per GBK byte, e.g. "名称输入:" is 9
// bytes and 54 px. Sorting by the field orders the rows the operator searches. An unknown caption
// changes nothing.
void TFrmSelect::selectSearchField(const QString &caption)
{
    for (int i = 0; i < DBGrid->Columns().Count(); ++i) {
        TXJColumn *column = DBGrid->Columns()[i];
        if (column->Title()->Caption() != caption)
            continue;
        m_searchField = column->FieldName();
        const QString tip = caption + QStringLiteral("输入:");
        LblTip->setText(tip);
        LblTip->setFixedWidth(6 * gbkLength(tip));
        if (TblSelect->isActive())
            TblSelect->sortBy({m_searchField});
        return;
    }
}

// ImeType 0–2 picks the PY, WB or WBH column with its fixed tip, but only if the query has that
// column; otherwise nothing changes. Any other type falls back to the first menu caption.
void TFrmSelect::selectByImeType()
{
    static const char *const fields[] = {"PY", "WB", "WBH"};
    static const char *const tips[] = {"拼音输入:", "五笔输入:", "五笔划输入:"};
    const int type = dmDatabase->SysControl.ImeType;
    if (type >= 0 && type < 3) {
        const QString field = QLatin1String(fields[type]);
        if (!TblSelect->findField(field))
            return;
        m_searchField = field;
        const QString tip = QString::fromUtf8(tips[type]);
        LblTip->setText(tip);
        LblTip->setFixedWidth(6 * gbkLength(tip));
        TblSelect->sortBy({field});
    } else if (!m_menuColumns.isEmpty()) {
        selectSearchField(m_menuColumns.first().first());
    }
}

// Runs on each keystroke. Empty text goes back to the first row. Without a search field, the first
// menu caption becomes one.
void TFrmSelect::EdtFindChange()
{
    if (!TblSelect->isActive())
        return;
    const QString text = EdtFind->text();
    if (text.isEmpty()) {
        TblSelect->first();
        return;
    }
    if (m_searchField.isEmpty()) {
        if (m_menuColumns.isEmpty())
            return;
        selectSearchField(m_menuColumns.first().first());
    }
    qj::db::Field *field = TblSelect->findField(m_searchField);
    if (!field)
        return;
    // Limits the box to the field's size so the operator cannot type a longer key than the column
    // holds.
    if (field->size() > 0)
        qj::controls::setCharacterLimit(EdtFind, field->size());
    // The trimmed text is located in the search field. A hit shows black text and the found row's
    // value in brackets on the panel; a miss shows blue text and an empty caption.
    const bool found = TblSelect->locate(m_searchField, text.trimmed(), true, true);
    QPalette p = EdtFind->palette();
    p.setColor(QPalette::Text, found ? Qt::black : Qt::blue);
    EdtFind->setPalette(p);
    PnlHot->SetCaption(found ? QStringLiteral("[") + field->asString() + QStringLiteral("]") : QString());
}

// A source column the query lacks leaves the target alone. Without a structure or a set-text
// handler, the raw value is copied and no lookups run.
void TFrmSelect::writeInto(qj::db::Field &target, const QString &sourceField)
{
    qj::db::Field *source = TblSelect->findField(sourceField);
    if (!source)
        return;
    editing(*target.dataset());
    // Written as the operator's text, so the field's lookups fill in what goes with the value
    // chosen (a part's name and price with its code).
    auto *structure = dynamic_cast<TXJRctStr *>(target.dataset());
    if (structure && structure->OnXJSetText)
        structure->OnXJSetText(target, source->asString());
    else
        target.setValue(source->value());
}

// Acts only on the rows page. An empty result closes without accepting, so ShowSelectDialog gives
// nothing.
void TFrmSelect::BtnOkClick()
{
    if (m_pageState != 2)
        return;
    if (TblSelect->isEmpty()) {
        close();
        return;
    }
    // In result-field mode, a missing column leaves m_resultValue empty, which ShowSelectDialog
    // also treats as no choice.
    if (!m_resultField.isEmpty()) {
        if (qj::db::Field *f = TblSelect->findField(m_resultField))
            m_resultValue = f->asString();
        done(QDialog::Accepted);
        close();
        return;
    }
    if (qj::db::Field *target = controlField()) {
        writeInto(*target, target->name());
        // For BStock in a grid, the row's StockIndex is carried across too. For BWorker, the
        // target is then written again with the query's Name column, which replaces the code just
        // written.
        if (m_code.compare(QLatin1String("BStock"), Qt::CaseInsensitive) == 0 &&
            qobject_cast<TXJCustomDBGrid *>(m_control.data()))
            if (qj::db::Field *stock = target->dataset()->findField(QStringLiteral("StockIndex")))
                writeInto(*stock, QStringLiteral("StockIndex"));
        if (m_code.compare(QLatin1String("BWorker"), Qt::CaseInsensitive) == 0 &&
            TblSelect->findField(QStringLiteral("Name")))
            writeInto(*target, QStringLiteral("Name"));
    }
    done(QDialog::Accepted);
    close();
}

// Needs a grid whose selected field also exists in the query, and a current row. The dialog stays
// open, so several items can be added in turn.
void TFrmSelect::BtnAddRctClick()
{
    auto *grid = qobject_cast<TXJCustomDBGrid *>(m_control.data());
    qj::db::Field *selected = grid ? grid->SelectedField() : nullptr;
    if (!selected || !TblSelect->findField(selected->name()) || TblSelect->isEmpty())
        return;
    qj::db::Dataset &data = *selected->dataset();
    const QString name = selected->name();
    // A row that is being edited or inserted is filled in place; otherwise a new row is appended
    // for this item.
    if (data.state() != qj::db::Dataset::State::Edit && data.state() != qj::db::Dataset::State::Insert)
        data.append();
    writeInto(data.fieldByName(name), name);
    // Each of these three columns is copied only when both the grid's dataset and the query have
    // it.
    for (const char *copied : {"Location", "Costprice", "StockIndex"})
        if (qj::db::Field *f = data.findField(QLatin1String(copied));
            f && TblSelect->findField(QLatin1String(copied)))
            writeInto(*f, QLatin1String(copied));
    if (AddItemRctHook())
        AddItemRctHook()(grid);
}

void TFrmSelect::BtnAddClick()
{
    if (IsInCommaList(kMaterialCodes, m_code) && NewMaterialHook())
        NewMaterialHook()();
}

// The value button's input type decides the picker. BPYWB opens the IME lookup keyed "I"+field
// name and reads ImeLookupResult. Any other non-empty type opens a nested select dialog with that
// type as its code, returning this row's field. An empty choice leaves the value as it was.
void TFrmSelect::dbgConditionEditButtonClick()
{
    if (MMTCondition->isEmpty())
        return;
    const QString inputType = MMTCondition->fieldByName(QStringLiteral("InputType")).asString();
    const QString fieldName = MMTCondition->fieldByName(QStringLiteral("FieldName")).asString();
    if (inputType.isEmpty())
        return;
    QString chosen;
    if (inputType.compare(QLatin1String("BPYWB"), Qt::CaseInsensitive) == 0) {
        ShowImeLookup(QStringLiteral("I") + fieldName,
                      &MMTCondition->fieldByName(QStringLiteral("FieldValue")));
        chosen = ImeLookupResult;
    } else if (const std::optional<QString> value = ShowSelectDialog(fieldName, inputType)) {
        chosen = *value;
    }
    if (chosen.isEmpty())
        return;
    editing(*MMTCondition);
    MMTCondition->fieldByName(QStringLiteral("FieldValue")).setValue(chosen);
}

// The base handler goes first; a key it accepted is not handled again. Only the keypad plus adds a
// row. F3 is swallowed with no action. F12 flips between the pages.
void TFrmSelect::FormKeyDown(QKeyEvent *event)
{
    TFrmBase::FormKeyDown(event);
    if (event->isAccepted())
        return;
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Plus:
        if (keypad && BtnAddRct->isVisible() && m_pageState == 2) {
            event->accept();
            BtnAddRctClick();
        }
        break;
    case Qt::Key_F2:
        event->accept();
        BtnAddClick();
        break;
    case Qt::Key_F3:
        event->accept();
        break;
    case Qt::Key_F6:
        event->accept();
        ToggleImeMode();
        selectByImeType();
        break;
    case Qt::Key_F10:
        event->accept();
        EdtFind->setFocus();
        break;
    case Qt::Key_F12:
        event->accept();
        if (m_pageState == 1)
            BtnNextClick();
        else
            BtnPreClick();
        break;
    // On the condition page, Enter moves to the rows only from the last row's FieldValue cell.
    // Elsewhere it is left unaccepted, so the grid gets it.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_pageState == 2) {
            event->accept();
            BtnOkClick();
        } else if (MMTCondition->recNo() == MMTCondition->recordCount() - 1 &&
                   dbgCondition->SelectedColumn() &&
                   dbgCondition->SelectedColumn()->FieldName() == QLatin1String("FieldValue")) {
            event->accept();
            BtnNextClick();
        }
        break;
    default:
        break;
    }
}

// Opens the dialog with no control and returns the resultField column of the chosen row. It
// returns nothing when there is no database module, the structure cannot be used, the dialog is
// not accepted, or the value is empty.
std::optional<QString> ShowSelectDialog(const QString &resultField, const QString &code)
{
    if (!dmDatabase)
        return std::nullopt;
    TFrmSelect dialog(nullptr, nullptr, code, resultField);
    if (!dialog.ReadStructure())
        return std::nullopt;
    dialog.ReadGeometry();
    const int result = qj::ui::execDialog(dialog);
    if (result > 0 && !dialog.resultValue().isEmpty())
        return dialog.resultValue();
    return std::nullopt;
}

// Installs both entry points. The control library's select hook ignores its widget argument and
// returns the picked value. The field hook writes the pick into the control's field and returns
// nothing.
void InstallSelectDialog()
{
    qj::controls::ShowSelectDialog() = [](QWidget *, const QString &inputField, const QString &inputType) {
        return ShowSelectDialog(inputField, inputType);
    };
    ShowSelectForFieldHook() = [](QWidget *control, TXJRctStr *structure, const QString &code) {
        if (!dmDatabase)
            return;
        TFrmSelect dialog(control, structure, code);
        if (!dialog.ReadStructure())
            return;
        dialog.ReadGeometry();
        qj::ui::execDialog(dialog);
    };
}

} // namespace qj::records
