/*
 * Implements the settings dialog and the regeneration of name search codes. TFrmParameter builds
 * three tab pages and keeps the first AcctInfo row in ADOQuery1. openRow copies that row's columns
 * into the fields, and BtSaveClick writes them back and reloads the session's settings. openRow
 * creates ADOQuery1, so it must run before BtSaveClick; InitForm calls it when the query is
 * missing or inactive. The third page holds a TUpDataPanel whose button reopens the row after an
 * upgrade, and Button1 runs regenerateSearchCodes for each checked kind, reusing that panel's
 * progress bar.
 */
#include "uParameter.h"

#include "uUpData.h"

#include "app/shell/AcctInfo.h"
#include "app/shell/uPublic.h"
#include "lib/controls/CharacterLimit.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/ui/DbErrorBox.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

int regenerateSearchCodes(qj::db::Connection &connection, SearchCodeKind kind,
                          const std::function<void(int percent)> &progress)
{
    // profiles is indexed by int(kind), so its entries must stay in the order of the
    // SearchCodeKind values. Each entry gives the table, the column that identifies a row, and the
    // order clause.
    struct Profile {
        const char *table;
        const char *key;
        const char *order;
    };
    // Books and periodicals are found by their row id (a copy number may be missing), readers by
    // their code.
    static const Profile profiles[] = {{"Bookinfo", "Id", " order by Code"},
                                       {"Magzinfo", "Id", " order by Code"},
                                       {"Readerinfo", "Code", ""}};
    const Profile &p = profiles[int(kind)];
    const QString table = QString::fromLatin1(p.table);
    const QString key = QString::fromLatin1(p.key);

    // The names are read first and the codes written after: the statement that finds the rows
    // must not run on while their codes change under it. Each row's key and name only, not a
    // dataset of typed rows.
    std::vector<std::pair<QVariant, QString>> rows;
    {
        // Only rows with a non-empty Name and an empty or NULL Py are picked. Rows that already
        // have codes are left alone, and a second run finds only the rows still missing them.
        qj::db::Statement read(
            connection,
            QStringLiteral("select %1, Name from %2 where Name <> '' and (Py is null or Py = '')%3")
                .arg(key, table, QString::fromLatin1(p.order)));
        read.bind({});
        while (read.step())
            rows.emplace_back(read.value(0), read.value(1, qj::db::FieldKind::Text).toString());
    }
    const int count = int(rows.size());
    // shown starts at -1, so the first row reports 0. After that, a call happens only when the
    // whole percent changes. With 250 rows, rows 0 to 2 all give 0 and row 3 gives 1, so the bar
    // updates about 100 times rather than 250.
    int shown = -1;
    // The read statement's scope has ended by now, so the transaction and the updates start only
    // after every name is in memory.
    qj::db::TransactionGuard transaction(connection);
    // One statement prepared for every row.
    qj::db::Statement update(connection,
                             QStringLiteral("update %1 set Py=?, Wb=?, Wbh=? where %2=?").arg(table, key));
    QVariantList values;
    for (int r = 0; r < count; ++r) {
        // The qint64 keeps r*100 from overflowing int. The loop runs only when count is above 0,
        // so there is no division by zero. With no rows, progress gets only the final 100.
        const int percent = int(qint64(r) * 100 / count);
        if (progress && percent != shown)
            progress(shown = percent);
        // The three codes are bound in the order of the update's placeholders, with the row's key
        // last for the WHERE.
        const NameCodes codes = LookupNameCodes(rows[size_t(r)].second);
        values = {codes.py, codes.wb, codes.wbh, rows[size_t(r)].first};
        update.bind(values);
        update.step();
    }
    // Every update commits together. If one step throws, the commit is skipped and none of the
    // codes is kept.
    transaction.commit();
    if (progress)
        progress(100);
    // Answers the number of rows found by the read, not a count reported by the updates.
    return count;
}

TFrmParameter::TFrmParameter(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("FrmParameter"));
    setWindowTitle(QStringLiteral("系统设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Each entry pairs a tab caption with the member that fills its page. The pages must be built
    // before the connects below, which use DBChkFine, Button1 and UpData that these builders
    // create.
    const std::pair<const char *, void (TFrmParameter::*)(QWidget *)> pages[] = {
        {"基本设置", &TFrmParameter::buildBasicPage},
        {"其他设置", &TFrmParameter::buildOtherPage},
        {"数据升级", &TFrmParameter::buildUpgradePage}};
    for (const auto &[caption, build] : pages) {
        auto *page = new QWidget(PageControl1);
        (this->*build)(page);
        PageControl1->addTab(page, QString::fromUtf8(caption));
    }
    layout->addWidget(PageControl1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtSave = new QPushButton(QStringLiteral("确认"), this);
    BtSave->setObjectName(QStringLiteral("BtSave"));
    BtSave->setDefault(true); // Enter in a field confirms
    BtClose = new QPushButton(QStringLiteral("取消"), this);
    BtClose->setObjectName(QStringLiteral("BtClose"));
    BtClose->setAutoDefault(false);
    buttons->addWidget(BtSave);
    buttons->addWidget(BtClose);
    layout->addLayout(buttons);

    connect(BtSave, &QPushButton::clicked, this, [this] { qj::guarded([this] { BtSaveClick(); }, this); });
    connect(BtClose, &QPushButton::clicked, this, [this] { BtCloseClick(); });
    // EditPerFine follows the fine check box while the operator edits.
    connect(DBChkFine, &QCheckBox::toggled, this, [this] { DBChkFineClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { qj::guarded([this] { Button1Click(); }, this); });
    connect(UpData->BitBtn1, &QPushButton::clicked, this, [this] {
        qj::guarded(
            [this] {
                // The settings row was replaced with the rest: show the upgraded one. The upgrade is
                // stored by then, so a row that cannot be read again just now (a passing lock or disk
                // fault) must not tell the operator it failed: the fault goes to the log, and the
                // row is read when the window opens again.
                if (UpData->BitBtn1Click()) {
                    try {
                        openRow();
                    } catch (const qj::db::DbError &e) {
                        qj::ui::logDbError(e);
                    }
                }
            },
            this);
    });
}

TFrmParameter::~TFrmParameter() = default;

void TFrmParameter::buildBasicPage(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(20, 18, 20, 18);
    grid->setVerticalSpacing(10);
    // Each field gets a label in column 0 and the edit in column 1 of the given row, with a
    // character limit of the given length.
    auto edit = [&](const char *name, const char *caption, int length, int row) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        qj::controls::setCharacterLimit(e, length);
        grid->addWidget(new QLabel(QString::fromUtf8(caption), page), row, 0, Qt::AlignRight);
        grid->addWidget(e, row, 1);
        return e;
    };
    DBEdit1 = edit("DBEdit1", "名称:", 100, 0);
    DBEdit6 = edit("DBEdit6", "电话:", 20, 1);
    DBEdit2 = edit("DBEdit2", "传真:", 20, 2);
    DBEdit8 = edit("DBEdit8", "地址:", 200, 3);
    DBEdit7 = edit("DBEdit7", "备注:", 200, 4);
    grid->setColumnMinimumWidth(1, 320);
    grid->setRowStretch(5, 1);
}

void TFrmParameter::buildOtherPage(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(20, 18, 20, 18);
    grid->setVerticalSpacing(10);
    auto check = [&](const char *name, const char *caption, int row) {
        auto *box = new QCheckBox(QString::fromUtf8(caption), page);
        box->setObjectName(QString::fromLatin1(name));
        grid->addWidget(box, row, 0, 1, 3);
        return box;
    };
    DBChkFine = check("DBChkFine", "是否超期罚款", 0);
    DBCheckBox2 = check("DBCheckBox2", "逾期不还警告提示", 1);
    DBCheckBox3 = check("DBCheckBox3", "图书重借提示", 2);
    auto number = [&](const char *name, const char *before, const char *after, int decimals, int row) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(110);
        if (decimals > 0) {
            // The range is 0 to 999999999 with the given number of decimals. The C locale makes
            // the dot the decimal separator whatever the system locale, and standard notation
            // rejects exponent forms.
            auto *v = new QDoubleValidator(0, 999999999, decimals, e);
            v->setNotation(QDoubleValidator::StandardNotation);
            v->setLocale(QLocale::c());
            e->setValidator(v);
        } else {
            // A decimals value of 0 chooses this whole-number validator, which allows 0 to 99999.
            e->setValidator(new QIntValidator(0, 99999, e));
        }
        grid->addWidget(new QLabel(QString::fromUtf8(before), page), row, 0, Qt::AlignRight);
        grid->addWidget(e, row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(after), page), row, 2);
        return e;
    };
    EditPerFine = number("EditPerFine", "图书:", "元/天", 4, 3);
    DBNumberEditEh1 = number("DBNumberEditEh1", "期刊:", "元/天", 4, 4);
    EditDay = number("EditDay", "入库时间不超过", "天,视为新书", 0, 5);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);
}

void TFrmParameter::buildUpgradePage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 6, 0, 0);
    auto *codes = new QHBoxLayout;
    codes->setContentsMargins(12, 0, 12, 0);
    auto check = [&](const char *name, const char *caption) {
        auto *box = new QCheckBox(QString::fromUtf8(caption), page);
        box->setObjectName(QString::fromLatin1(name));
        codes->addWidget(box);
        return box;
    };
    ChkBook = check("ChkBook", "图书信息");
    ChkMagz = check("ChkMagz", "期刊信息");
    ChkReader = check("ChkReader", "读者信息");
    codes->addStretch();
    Button1 = new QPushButton(QStringLiteral("生成拼音五笔"), page);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    codes->addWidget(Button1);
    layout->addLayout(codes);
    // The panel shares this dialog's connection. Its BitBtn1 is wired in the constructor, and its
    // Pb1 serves as Button1Click's progress bar.
    UpData = new TUpDataPanel(m_connection, TUpDataPanel::Place::SettingsPage, page);
    layout->addWidget(UpData, 1);
}

void TFrmParameter::InitForm()
{
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("系统设置"));
    // The row is opened only when no query is active, so calling InitForm again does not overwrite
    // values the operator has already typed.
    if (!ADOQuery1 || !ADOQuery1->isActive())
        openRow();
}

void TFrmParameter::openRow()
{
    qj::db::Connection &c = m_connection;
    if (!ADOQuery1)
        ADOQuery1 = std::make_unique<qj::db::Query>(c);
    // The row the program reads its settings from.
    EnsureAcctInfo(c);
    // order by Id limit 1 takes the row with the lowest Id. setUpdateTable with Id as the key
    // tells post which table and row to write back to.
    ADOQuery1->open(QStringLiteral("select * from AcctInfo order by Id limit 1"));
    ADOQuery1->setUpdateTable(QStringLiteral("AcctInfo"), {QStringLiteral("Id")});
    ADOQuery1->first();
    auto field = [this](const char *name) -> qj::db::Field & {
        return ADOQuery1->fieldByName(QString::fromLatin1(name));
    };
    DBEdit1->setText(field("CorpName").asString());
    DBEdit6->setText(field("Tel").asString());
    DBEdit2->setText(field("Fax").asString());
    DBEdit8->setText(field("Addr").asString());
    DBEdit7->setText(field("Remarks").asString());
    DBChkFine->setChecked(field("IfFine").asBoolean());
    DBCheckBox2->setChecked(field("IfExcced").asBoolean());
    DBCheckBox3->setChecked(field("Ifrepeat").asBoolean());
    // Both fines are shown with four decimals; the book fine is exact money, the periodical one
    // a plain number, as their columns are.
    const qj::db::Field &perFine =
        ADOQuery1->typedField(QStringLiteral("PerFine"), qj::db::FieldKind::Currency);
    EditPerFine->setText(perFine.isNull() ? QString() : perFine.asCurrency().toString(4));
    const qj::db::Field &perFine1 =
        ADOQuery1->typedField(QStringLiteral("PerFine1"), qj::db::FieldKind::Double);
    DBNumberEditEh1->setText(perFine1.isNull() ? QString() : QString::number(perFine1.asDouble(), 'f', 4));
    // An empty InDay is shown as an empty field rather than 0.
    EditDay->setText(field("InDay").isNull() ? QString() : QString::number(field("InDay").asInteger()));
    // Called directly because setChecked emits toggled only when the state changes. Without this
    // call, EditPerFine could keep a stale enabled state.
    DBChkFineClick();
}

void TFrmParameter::DBChkFineClick() { EditPerFine->setEnabled(DBChkFine->isChecked()); }

void TFrmParameter::BtSaveClick()
{
    // The query is put into editing before any field value is set, and post below writes all of
    // them at once.
    ADOQuery1->edit();
    const std::pair<const char *, QVariant> values[] = {
        {"CorpName", DBEdit1->text()},
        {"Tel", DBEdit6->text()},
        {"Fax", DBEdit2->text()},
        {"Addr", DBEdit8->text()},
        {"Remarks", DBEdit7->text()},
        {"IfFine", DBChkFine->isChecked()},
        {"IfExcced", DBCheckBox2->isChecked()},
        {"Ifrepeat", DBCheckBox3->isChecked()},
        // Number texts become the column's kind; an emptied one is NULL.
        {"PerFine", EditPerFine->text()},
        {"PerFine1", DBNumberEditEh1->text()},
        {"InDay", EditDay->text()}};
    for (const auto &[name, value] : values)
        ADOQuery1->fieldByName(QString::fromLatin1(name)).setValue(value);
    ADOQuery1->post();
    // The program works with the settings just saved from now on.
    LoadAcctInfo(m_connection, ProgramSession());
    accept();
}

void TFrmParameter::BtCloseClick()
{
    // The query may be missing or closed when openRow never ran or failed, so cancel is called
    // only on an active query.
    if (ADOQuery1 && ADOQuery1->isActive())
        ADOQuery1->cancel();
    reject();
}

void TFrmParameter::Button1Click()
{
    QProgressBar *bar = UpData->Pb1;
    const std::pair<QCheckBox *, SearchCodeKind> kinds[] = {{ChkBook, SearchCodeKind::Books},
                                                            {ChkMagz, SearchCodeKind::Periodicals},
                                                            {ChkReader, SearchCodeKind::Readers}};
    for (const auto &[box, kind] : kinds) {
        if (!box->isChecked())
            continue;
        // The bar is reset for each checked kind, so each kind's run starts from 0.
        bar->setRange(0, 100);
        bar->setValue(0);
        // The returned count is not used. An exception from one kind stops the loop and skips the
        // success message, while the kinds already finished stay committed.
        regenerateSearchCodes(m_connection, kind, [bar](int percent) {
            bar->setValue(percent);
            bar->repaint();
        });
    }
    // Shown even when no box is checked and nothing ran.
    qj::ui::message(this, AppTitle, QStringLiteral("生成成功!"), qj::ui::PromptIcon::None);
}
