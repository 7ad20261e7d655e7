/*
 * Edits one Readerinfo row. The constructor builds three field groups and a photo panel, and each
 * editor is bound to its column through Binder; it then connects the buttons and puts an event
 * filter on the number, type and remarks edits. FormShow either remembers the stored number, when
 * editing, or starts a new reader, and BtSaveAddClick starts a new one after each save. Leaving
 * the number or the type checks it against the database, and CanSave runs both checks again.
 * SaveRecord fills the name's search codes and the photo path, while SaveRelated moves loan rows;
 * m_storedCode and m_photoChanged carry state between all of these.
 */
#include "app/circulation/uReaderDataEdit.h"

#include "app/bases/CodeCombo.h"
#include "app/bases/uDataBinder.h"
#include "app/bases/uFindReaderSort.h"
#include "app/bases/uWindowParts.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFrmReaderDataEdit::TFrmReaderDataEdit(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseDataEdit(
          connection,
          {QStringLiteral("FrmReaderDataEdit"), QStringLiteral("读者信息"), QStringLiteral("Readerinfo")},
          parent)
{
    buildGroups();
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { qj::guarded([this] { SpeedButton1Click(); }, this); });
    connect(SBtIn, &QPushButton::clicked, this, [this] { qj::guarded([this] { SBtInClick(); }, this); });
    connect(SpeedButton2, &QPushButton::clicked, this,
            [this] { qj::guarded([this] { SpeedButton2Click(); }, this); });
    // Only these three edits get the filter: focus-in and leave checks on the number, F5 and
    // keypad "+" on the type, and Enter on the remarks are all handled in eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(EditCode), static_cast<QWidget *>(EditSort),
                       static_cast<QWidget *>(DBEdit3)})
        w->installEventFilter(this);
}

void TFrmReaderDataEdit::buildGroups()
{
    // Makes a titled group box on Panel1 with its own grid, and returns both so the callers can
    // unpack them.
    auto group = [this](const char *name, const QString &title) {
        auto *box = new QGroupBox(title, Panel1);
        box->setObjectName(QString::fromLatin1(name));
        auto *grid = new QGridLayout(box);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(5);
        return std::pair{box, grid};
    };
    // Adds a labelled line edit at grid row `row` and field pair `pair` through addFieldEdit, then
    // binds it to the column `field`; `name` becomes the widget's object name.
    auto edit = [this](QGridLayout *grid, QGroupBox *box, int row, int pair, const QString &label,
                       const char *field, const char *name, int span = 1) {
        QLineEdit *e = addFieldEdit(grid, box, row, pair, label, QString::fromLatin1(name), span);
        Binder->bind(e, QString::fromLatin1(field));
        return e;
    };

    // Group 1: who the reader is. Its order is the order Enter walks.
    auto [g1, grid1] = group("GroupBox1", QString());
    GroupBox1 = g1;
    EditCode = edit(grid1, g1, 0, 0, QStringLiteral("读者编号:"), "Code", "EditCode");
    EditSort = edit(grid1, g1, 0, 1, QStringLiteral("读者类别:"), "SortCode", "EditSort");
    const QString pickHint = QStringLiteral("点击按钮或按+/F5键选择设定数据");
    EditSort->setToolTip(pickHint);
    {
        // The type's finder button sits in the edit's cell, after it.
        grid1->removeWidget(EditSort);
        auto *cell = new QWidget(g1);
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(1);
        EditSort->setParent(cell);
        SpeedButton1 = new QToolButton(cell);
        SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
        SpeedButton1->setText(QStringLiteral("..."));
        SpeedButton1->setToolTip(pickHint);
        // NoFocus keeps the button out of the focus chain, so the keyboard reaches the finder
        // through F5 or keypad "+" in the type edit.
        SpeedButton1->setFocusPolicy(Qt::NoFocus);
        row->addWidget(EditSort, 1);
        row->addWidget(SpeedButton1);
        grid1->addWidget(cell, 0, 3);
    }
    EditName = edit(grid1, g1, 1, 0, QStringLiteral("读者姓名:"), "Name", "EditName");
    EditSax = addFieldCombo(grid1, g1, 1, 1, QStringLiteral("性  别:"), QStringLiteral("EditSax"), false);
    EditSax->addItems({QStringLiteral("男"), QStringLiteral("女")});
    Binder->bind(EditSax, QStringLiteral("Sax"));
    EditTelDay = edit(grid1, g1, 2, 0, QStringLiteral("电话(日):"), "TelDay", "EditTelDay");
    EditTelNight = edit(grid1, g1, 2, 1, QStringLiteral("电话(夜):"), "TelNight", "EditTelNight");
    EditHandTel = edit(grid1, g1, 3, 0, QStringLiteral("手  机:"), "HandTel", "EditHandTel");
    EditCardId = edit(grid1, g1, 3, 1, QStringLiteral("身份证号:"), "CardId", "EditCardId");
    EditBornDate = edit(grid1, g1, 4, 0, QStringLiteral("出生年月:"), "BornDate", "EditBornDate");
    CmbDept = addFieldCombo(grid1, g1, 4, 1, QStringLiteral("部  门:"), QStringLiteral("CmbDept"), true);
    Binder->bind(CmbDept, QStringLiteral("Department"));
    addFieldLabel(grid1, g1, 5, 0, QStringLiteral("登记日期:"));
    DTPRegDate = new TDBDateEdit(g1);
    DTPRegDate->setObjectName(QStringLiteral("DTPRegDate"));
    grid1->addWidget(DTPRegDate, 5, 1);
    Binder->bind(DTPRegDate, QStringLiteral("RegDate"));

    // The photo beside group 1, its two buttons under it.
    auto *photoBox = new QWidget(Panel1);
    photoBox->setObjectName(QStringLiteral("PanelPhoto"));
    auto *photo = new QVBoxLayout(photoBox);
    photo->setContentsMargins(0, 6, 0, 0);
    DBImage1 = new TDBImage(photoBox);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    // A fixed 120×150 frame, so a loaded picture never resizes the panel.
    DBImage1->setFixedSize(120, 150);
    DBImage1->setFrameShape(QFrame::Box);
    Binder->bind(DBImage1, QStringLiteral("PhotoBmp"));
    SBtIn = new QPushButton(QStringLiteral("连接相片"), photoBox);
    SBtIn->setObjectName(QStringLiteral("SBtIn"));
    SpeedButton2 = new QPushButton(QStringLiteral("取消"), photoBox);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    // Neither photo button takes focus, and with autoDefault off neither becomes the button that
    // Enter presses in a dialog.
    for (QPushButton *b : {SBtIn, SpeedButton2}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    auto *photoButtons = new QHBoxLayout;
    photoButtons->addWidget(SBtIn);
    photoButtons->addWidget(SpeedButton2);
    photo->addWidget(DBImage1, 0, Qt::AlignHCenter);
    photo->addLayout(photoButtons);
    photo->addStretch(1);

    // Group 3: where to reach the reader, deposit, stop.
    auto [g3, grid3] = group("GroupBox3", QString());
    GroupBox3 = g3;
    EditAddr = edit(grid3, g3, 0, 0, QStringLiteral("地址:"), "Addr", "EditAddr", 2);
    EditMail = edit(grid3, g3, 1, 0, QStringLiteral("E_mail:"), "E_mail", "EditMail", 2);
    DBEdit3 = edit(grid3, g3, 2, 0, QStringLiteral("备注:"), "Remarks", "DBEdit3", 2);
    EditDepoSum = edit(grid3, g3, 3, 0, QStringLiteral("押金:"), "DepoSum", "EditDepoSum");
    EditDepoSum->setMaximumWidth(140);
    ChkStop = new QCheckBox(QStringLiteral("停用否"), g3);
    ChkStop->setObjectName(QStringLiteral("ChkStop"));
    grid3->addWidget(ChkStop, 3, 3);
    Binder->bind(ChkStop, QStringLiteral("Isstop"));

    // Group 2: what the desks counted; shown, never typed.
    auto [g2, grid2] = group("GroupBox2", QString());
    GroupBox2 = g2;
    const struct {
        const char *label, *field;
    } counted[] = {{"未还本数(图书):", "BookQty"}, {"借书次数(图书):", "Times"},
                   {"超期次数(图书):", "Overdue"}, {"未还本数(期刊):", "BookQty1"},
                   {"借书次数(期刊):", "Times1"},  {"超期次数(期刊):", "Overdue1"}};
    // Lays the six counters out three per row: i/3 gives the row and i%3 the pair. For example,
    // i=4 gives row 1, pair 1, which is "借书次数(期刊):" in an edit named "EditTimes1".
    for (int i = 0; i < 6; ++i) {
        QLineEdit *e = edit(grid2, g2, i / 3, i % 3, QString::fromUtf8(counted[i].label), counted[i].field,
                            (QByteArray("Edit") + counted[i].field).constData());
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        counters << e;
    }

    // Group 1 and the photo share row 0. Group 3 and then group 2 span both columns below them.
    QGridLayout *panel = panelLayout();
    panel->addWidget(GroupBox1, 0, 0);
    panel->addWidget(photoBox, 0, 1);
    panel->addWidget(GroupBox3, 1, 0, 1, 2);
    panel->addWidget(GroupBox2, 2, 0, 1, 2);
    resize(640, 520);
}

// ---- showing and starting a reader ------------------------------------------------------------

QString TFrmReaderDataEdit::fieldText(const char *field) const
{
    // Reads the column from the AdoqEdit record as text, not from the widget.
    return AdoqEdit->fieldByName(QString::fromLatin1(field)).asString();
}

void TFrmReaderDataEdit::setField(const char *field, const QVariant &value)
{
    AdoqEdit->fieldByName(QString::fromLatin1(field)).setValue(value);
}

// The department list is refilled before the base FormShow runs. EditMode 2 is treated as editing;
// any other mode starts a new reader.
void TFrmReaderDataEdit::FormShow()
{
    FillCodeCombo(CmbDept, connection(), QStringLiteral("Readerdept"));
    TFrmBaseDataEdit::FormShow();
    PhotoPath.clear();
    m_photoChanged = false;
    if (EditMode == 2) {
        // The number as read from the row. refuseTakenCode excludes it, and SaveRelated compares
        // against it.
        m_storedCode = fieldText("Code");
        EditCode->setFocus();
    } else {
        startNewReader();
    }
}

// Resets the per-reader state so the record counts as new: no stored number, no photo change. It
// also sets the registration date to the session's business date and the reader to not stopped.
void TFrmReaderDataEdit::startNewReader()
{
    m_storedCode.clear();
    PhotoPath.clear();
    m_photoChanged = false;
    setField("RegDate", ProgramSession().businessDate);
    setField("Isstop", false);
    EditCode->setFocus();
}

void TFrmReaderDataEdit::BtSaveAddClick()
{
    TFrmBaseDataEdit::BtSaveAddClick();
    // After save-and-add, the next record starts as a new reader again.
    startNewReader();
}

// ---- checks -----------------------------------------------------------------------------------

void TFrmReaderDataEdit::EditCodeEnter() { OldCode = AdoqEdit->isActive() ? fieldText("Code") : QString(); }

// An empty number returns false here; CanSave reports the empty field on its own. When editing
// reader "R01" and typing "R02", which another row already holds, the query finds that row: the
// message shows, and the field goes back to OldCode.
bool TFrmReaderDataEdit::refuseTakenCode()
{
    const QString code = EditCode->text().trimmed();
    if (code.isEmpty())
        return false;
    // The reader's own stored number is no clash: a renamed reader may take it back.
    const QVariant other = connection().scalar(
        QStringLiteral("select Code from Readerinfo where Code=? and Code<>?"), {code, m_storedCode});
    // An invalid QVariant means the query found no row, so the number is free.
    if (!other.isValid())
        return false;
    ShowInfo(QStringLiteral("该读者已有重码！请重新录入"), this);
    // When editing, the number restored is the one held when the field got focus; when adding, the
    // field is emptied.
    setField("Code", EditMode == 2 ? OldCode : QString());
    EditCode->setFocus();
    return true;
}

void TFrmReaderDataEdit::EditCodeExit() { refuseTakenCode(); }

// Same pattern as refuseTakenCode: an empty type passes, a type found in ReaderType passes, and
// anything else is reported and cleared.
bool TFrmReaderDataEdit::refuseUnknownType()
{
    const QString type = EditSort->text().trimmed();
    if (type.isEmpty())
        return false;
    if (connection().scalar(QStringLiteral("select Code from ReaderType where Code=?"), {type}).isValid())
        return false;
    ShowInfo(QStringLiteral("无此类别!"), this);
    setField("SortCode", QString());
    EditSort->setFocus();
    return true;
}

void TFrmReaderDataEdit::EditSortExit() { refuseUnknownType(); }

bool TFrmReaderDataEdit::CanSave()
{
    // Trimmed text counts, so a field holding only spaces is treated as empty.
    if (EditCode->text().trimmed().isEmpty() || EditName->text().trimmed().isEmpty() ||
        EditSort->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("读者编号、姓名和类别必须填写！"), this);
        return false;
    }
    // A save reached without leaving the fields (a shortcut key) checks what leaving them does.
    return !refuseTakenCode() && !refuseUnknownType();
}

// ---- saving -----------------------------------------------------------------------------------

void TFrmReaderDataEdit::SaveRecord()
{
    // Py, Wbh and Wb are refreshed from the name on every save; an empty name leaves them as they
    // are.
    const QString name = fieldText("Name");
    if (!name.isEmpty()) {
        const NameCodes codes = LookupNameCodes(name);
        setField("Py", codes.py);
        setField("Wbh", codes.wbh);
        setField("Wb", codes.wb);
    }
    if (m_photoChanged) {
        qj::db::Field &photo = AdoqEdit->fieldByName(QStringLiteral("Photo"));
        // When the column reports a size, the path is cut to fit it: with size 50, a 70-character
        // path keeps its first 50 characters. After "取消", PhotoPath is empty, so an empty path is
        // written.
        photo.setValue(photo.size() > 0 ? PhotoPath.left(photo.size()) : PhotoPath);
    }
    TFrmBaseDataEdit::SaveRecord();
    // From now on the saved number is the stored one, and the photo flag is cleared so a later
    // save does not rewrite the path.
    m_storedCode = fieldText("Code");
    m_photoChanged = false;
}

void TFrmReaderDataEdit::SaveRelated()
{
    const QString code = fieldText("Code");
    // Does nothing for a reader with no stored number, or when the number is unchanged.
    if (m_storedCode.isEmpty() || code == m_storedCode)
        return;
    // The loans are filed under the card number: they move with it, books and periodicals
    // alike, or the desks could no longer return them.
    connection().exec(QStringLiteral("update Borrowinfo set Rcode=? where Rcode=?"), {code, m_storedCode});
    connection().exec(QStringLiteral("update Borrowinfo1 set Rcode=? where Rcode=?"), {code, m_storedCode});
}

// ---- type finder and photo --------------------------------------------------------------------

void TFrmReaderDataEdit::SpeedButton1Click()
{
    TFrmFindReaderSort finder(connection(), this);
    qj::ui::execDialog(finder);
    // An empty selection leaves the type unchanged. Focus returns to the type, so leaving it runs
    // the type check.
    if (!finder.SelectedCode.isEmpty())
        setField("SortCode", finder.SelectedCode);
    EditSort->setFocus();
}

void TFrmReaderDataEdit::SBtInClick()
{
    const QString path =
        qj::ui::openFileName(this, QStringLiteral("查找相片"), qj::programPath(QStringLiteral("bmp")),
                             QStringLiteral("图片文件 (*.bmp *.jpg *.jpeg *.png *.gif);;所有文件 (*)"));
    // A cancelled file dialog returns an empty path, and nothing changes.
    if (path.isEmpty())
        return;
    // A file that cannot be read as an image leaves both PhotoPath and the change flag as they
    // were.
    if (!DBImage1->loadFromFile(path)) {
        ShowInfo(QStringLiteral("不是可以读取的图片文件：") + QDir::toNativeSeparators(path), this);
        return;
    }
    PhotoPath = path;
    m_photoChanged = true;
}

void TFrmReaderDataEdit::SpeedButton2Click()
{
    // The flag is set even though the path is now empty, so SaveRecord writes the empty path.
    PhotoPath.clear();
    DBImage1->clearPicture();
    m_photoChanged = true;
}

// ---- keys and focus ---------------------------------------------------------------------------

bool TFrmReaderDataEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Focus arriving on the number records OldCode before any typing.
    if (event->type() == QEvent::FocusIn && watched == EditCode)
        EditCodeEnter();
    // The leave checks run only when isFieldLeft reports that the field was left.
    if (isFieldLeft(this, event, BtCancelExit)) {
        if (watched == EditCode)
            qj::guarded([this] { EditCodeExit(); }, this);
        else if (watched == EditSort)
            qj::guarded([this] { EditSortExit(); }, this);
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only the keypad's "+" counts; a "+" from the main keyboard goes into the text.
        const bool pick = key->key() == Qt::Key_F5 ||
                          (key->key() == Qt::Key_Plus && (key->modifiers() & Qt::KeypadModifier));
        if (watched == EditSort && pick) {
            qj::guarded([this] { SpeedButton1Click(); }, this);
            // The key is consumed here, so it is never typed into the type edit.
            return true;
        }
        // The remarks are the last field: Enter there goes to saving and adding the next one.
        if (watched == DBEdit3 && isEnterMovingOn(watched, event)) {
            BtSaveAdd->setFocus();
            return true;
        }
    }
    // Every other event, and every key not handled above, goes to the base dialog's filter.
    return TFrmBaseDataEdit::eventFilter(watched, event);
}
