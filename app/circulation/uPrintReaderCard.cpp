/*
 * Prints library cards for the readers of a list through a report template, one side at a time.
 * ReaderCardRows wraps the list as the report's dataset: it copies each row's columns and adds the
 * reader's photo, looked up by code only when that row is fetched. The window holds the back-side
 * notes, loaded from the first AcctInfo row in InitForm and written back there on exit, and the
 * library name. setReaders must be called before printing or previewing so the report has rows.
 * The side chosen by the radio buttons decides which template loadCards, print, preview and design
 * use.
 */
#include "app/circulation/uPrintReaderCard.h"

#include "app/shell/AcctInfo.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/reports/RMDesigner.h"
#include "platform/reports/RMReport.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/SilentAbort.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kFront = QStringLiteral("ReaderCard.rmf");
const QString kBack = QStringLiteral("ReaderCardB.rmf");

/// The readers of the list as the cards read them: the list's rows in the list's order, each
/// with its photo, read from the database when the report reaches that reader.
class ReaderCardRows : public qj::db::Dataset {
public:
    // A null list gives a dataset with only the photo column and no rows.
    ReaderCardRows(qj::db::Connection &connection, qj::db::Dataset *list)
        : m_list(list)
        , m_photo(connection)
    {
        // Any PhotoBmp column of the list is dropped here so the photo is always the single last
        // column. For example, a list of Code, Name, PhotoBmp gives Code, Name, PhotoBmp, with
        // m_columns = 2.
        std::vector<qj::db::FieldDef> defs;
        for (int c = 0; list && c < list->fieldCount(); ++c) {
            const qj::db::Field &f = list->field(c);
            if (f.name().compare(QLatin1String("PhotoBmp"), Qt::CaseInsensitive) != 0)
                defs.push_back({f.name(), f.kind(), f.size()});
        }
        // No break, so if the list has more than one Code column, the last one is used for the
        // photo lookup.
        for (int c = 0; list && c < list->fieldCount(); ++c)
            if (list->field(c).name().compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0)
                m_codeColumn = c;
        m_columns = int(defs.size());
        defs.push_back({QStringLiteral("PhotoBmp"), qj::db::FieldKind::Binary, 0});
        setFieldDefs(defs);
        const int count = list && list->isActive() ? list->recordCount() : 0;
        // Only the row count is set here; each row's values are filled in by fetchRecord when that
        // row is reached.
        setUnreadRows(count);
        setActive(true);
    }

protected:
    // Builds one row: the list's values in column order with PhotoBmp skipped, then the photo.
    // Without a Code column, or without a matching reader, the photo is a null QVariant.
    void fetchRecord(int row) const override
    {
        // fetchRecord is const, but the photo query and fillRecord change the object.
        auto *self = const_cast<ReaderCardRows *>(this);
        std::vector<QVariant> values;
        values.reserve(size_t(m_columns + 1));
        // The n bound stops at the columns counted in the constructor, so the row has exactly
        // m_columns + 1 values.
        for (int c = 0, n = 0; c < m_list->fieldCount() && n < m_columns; ++c) {
            if (m_list->field(c).name().compare(QLatin1String("PhotoBmp"), Qt::CaseInsensitive) == 0)
                continue;
            values.push_back(m_list->value(row, c));
            ++n;
        }
        QVariant photo;
        if (m_codeColumn >= 0) {
            self->m_photo.open(QStringLiteral("select PhotoBmp from Readerinfo where Code=?"),
                               {m_list->value(row, m_codeColumn)});
            if (!self->m_photo.isEmpty())
                photo = self->m_photo.fieldByName(QStringLiteral("PhotoBmp")).value();
            // The query is closed after each row, so every fetched row runs its own lookup.
            self->m_photo.close();
        }
        values.push_back(photo);
        self->fillRecord(row, std::move(values));
    }

private:
    qj::db::Dataset *m_list;
    qj::db::Query m_photo;
    int m_codeColumn = -1;
    int m_columns = 0;
};

} // namespace

QString TFrmPrintReaderCard::defaultNotes()
{
    // Used when the settings row holds no notes, and as the window's starting text before
    // InitForm.
    return QStringLiteral("1、此证仅限个人使用，不得转于他人使\n"
                          "用，一经发现立即没收。\n"
                          "2、此证仅作借阅凭证，不具有其它功能。\n"
                          "3、此证遗失请立即挂失，否则一切后果自\n"
                          "负。");
}

TFrmPrintReaderCard::TFrmPrintReaderCard(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("FrmPrintReaderCard"));
    setWindowTitle(QStringLiteral("打印借书证"));
    // The report and its data source are owned by the window; the public pointers alias them for
    // the handlers.
    m_reportData = std::make_unique<TRMDBDataSet>();
    RMDBDataSet1 = m_reportData.get();
    m_report = std::make_unique<TRMReport>();
    RMReport1 = m_report.get();
    RMReport1->setDataSet(RMDBDataSet1);

    auto *layout = new QVBoxLayout(this);
    auto *notes = new QGroupBox(QStringLiteral("借书证背面须知"), this);
    auto *notesLayout = new QVBoxLayout(notes);
    Memo1 = new QPlainTextEdit(notes);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setPlainText(defaultNotes());
    // Tab moves focus out of the notes instead of inserting a tab character.
    Memo1->setTabChangesFocus(true);
    notesLayout->addWidget(Memo1);
    layout->addWidget(notes, 1);

    auto *sides = new QHBoxLayout;
    Rb1 = new QRadioButton(QStringLiteral("打印借书证正面"), this);
    Rb1->setObjectName(QStringLiteral("Rb1"));
    Rb1->setChecked(true);
    Rb2 = new QRadioButton(QStringLiteral("打印借书证背面"), this);
    Rb2->setObjectName(QStringLiteral("Rb2"));
    sides->addWidget(Rb1);
    sides->addWidget(Rb2);
    sides->addStretch(1);
    layout->addLayout(sides);

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Keeps Enter inside the notes from pressing a button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    SbtPrint = button("SbtPrint", QStringLiteral("打印"));
    SbtPreview = button("SbtPreview", QStringLiteral("打印预览"));
    SbtDesign = button("SbtDesign", QStringLiteral("报表设计"));
    buttons->addStretch(1);
    BtExit = button("BtExit", QStringLiteral("退出(&E)"));
    layout->addLayout(buttons);

    // Wraps each handler in qj::guarded with this window, so the click slots run through the same
    // guard.
    auto slot = [this](void (TFrmPrintReaderCard::*f)()) {
        return [this, f] { qj::guarded([&] { (this->*f)(); }, this); };
    };
    // toggled fires when Rb1 is checked and when it is unchecked, so this one connection covers
    // both sides.
    connect(Rb1, &QRadioButton::toggled, this, slot(&TFrmPrintReaderCard::Rb1Click));
    connect(SbtPrint, &QPushButton::clicked, this, slot(&TFrmPrintReaderCard::SbtPrintClick));
    connect(SbtPreview, &QPushButton::clicked, this, slot(&TFrmPrintReaderCard::SbtPreviewClick));
    connect(SbtDesign, &QPushButton::clicked, this, slot(&TFrmPrintReaderCard::SbtDesignClick));
    connect(BtExit, &QPushButton::clicked, this, slot(&TFrmPrintReaderCard::BtExitClick));
    resize(440, 300);
}

// Detaches the rows from the report's data source before the members are destroyed.
TFrmPrintReaderCard::~TFrmPrintReaderCard() { RMDBDataSet1->setDataSet(nullptr); }

void TFrmPrintReaderCard::setReaders(qj::db::Dataset *list)
{
    // Detached first, so the report data never points at the old rows while the assignment below
    // destroys them.
    RMDBDataSet1->setDataSet(nullptr);
    m_cards = std::make_unique<ReaderCardRows>(m_connection, list);
    RMDBDataSet1->setDataSet(m_cards.get());
}

void TFrmPrintReaderCard::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, dialogColor());
    qj::db::Query settings(m_connection);
    // Reads the first settings row by Id, the same row that BtExitClick writes to.
    settings.open(QStringLiteral("select CorpName,Rcardmemo from AcctInfo order by Id limit 1"));
    const QString stored =
        settings.isEmpty() ? QString() : settings.fieldByName(QStringLiteral("Rcardmemo")).asString();
    // An empty stored memo counts as none, so the default notes are shown instead.
    Memo1->setPlainText(stored.isEmpty() ? defaultNotes() : stored);
    m_libraryName =
        settings.isEmpty() ? QString() : settings.fieldByName(QStringLiteral("CorpName")).asString();
    // The library name is taken from CorpName, then from the session's library name, then from
    // AppTitle.
    if (m_libraryName.isEmpty())
        m_libraryName = ProgramSession().libraryName.isEmpty() ? AppTitle : ProgramSession().libraryName;
    // Every showing starts on the front.
    Rb1->setChecked(true);
    // Set directly because setChecked does not emit toggled when Rb1 is already checked, so
    // Rb1Click would not run.
    TemplateFile = kFront;
}

// The back is chosen only while Rb2 is checked; any other state means the front.
void TFrmPrintReaderCard::Rb1Click() { TemplateFile = Rb2->isChecked() ? kBack : kFront; }

bool TFrmPrintReaderCard::loadCards()
{
    const QString path = qj::programPath(QStringLiteral("report/") + TemplateFile);
    // The message tells an existing but unreadable file apart from a missing one and shows the
    // path in native form.
    if (!RMReport1->load(path)) {
        ShowInfo((QFileInfo::exists(path) ? QStringLiteral("报表文件无法读取：")
                                          : QStringLiteral("找不到报表文件：")) +
                     QDir::toNativeSeparators(path),
                 this);
        return false;
    }
    // The back prints the notes as they stand in the window, stored or not.
    RMReport1->setVariable(QStringLiteral("Rcardmemo"), Memo1->toPlainText());
    // Variables are set after each load, so a newly loaded template always gets the current notes
    // and name.
    RMReport1->setVariable(QStringLiteral("CorpName"), m_libraryName);
    return true;
}

void TFrmPrintReaderCard::SbtPrintClick()
{
    // printPrepared runs only if prepare succeeds.
    if (loadCards() && RMReport1->prepare())
        RMReport1->printPrepared(this);
}

void TFrmPrintReaderCard::SbtPreviewClick()
{
    if (loadCards())
        RMReport1->showPreview(this);
}

void TFrmPrintReaderCard::SbtDesignClick()
{
    // The designer opens on the template, or on a new one saved under its name.
    RMReport1->load(qj::programPath(QStringLiteral("report/") + TemplateFile));
    designReport(*RMReport1, this);
}

void TFrmPrintReaderCard::BtExitClick()
{
    qj::db::Connection &connection = m_connection;
    // EnsureAcctInfo runs before the Id is read, so the notes are written to the first AcctInfo
    // row by Id.
    EnsureAcctInfo(connection);
    const QVariant row = connection.scalar(QStringLiteral("select Id from AcctInfo order by Id limit 1"));
    connection.exec(QStringLiteral("update AcctInfo set Rcardmemo=? where Id=?"),
                    {Memo1->toPlainText(), row});
    // The window closes only after the update has run.
    accept();
}
