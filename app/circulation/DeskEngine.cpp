#include "app/circulation/DeskEngine.h"

#include "app/shell/uCodes.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "platform/ui/SilentAbort.h"

#include <QFileInfo>

#include <cmath>

namespace qj::circ {

using qj::db::Currency;
using qj::db::FieldKind;
using qj::db::Query;

namespace {
bool sameCode(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
} // namespace

const DeskProfile &DeskProfile::books()
{
    static const DeskProfile p{
        .itemTable = QStringLiteral("Bookinfo"),
        .loanTable = QStringLiteral("Borrowinfo"),
        .loanQuery = QStringLiteral("QryBorrow"),
        .qtyColumn = QStringLiteral("BookQty"),
        .overdueColumn = QStringLiteral("Overdue"),
        .timesColumn = QStringLiteral("Times"),
        .typeLimitColumn = QStringLiteral("IsLimit"),
        .typeCeQtyColumn = QStringLiteral("CeQty"),
        .typeDaysColumn = QStringLiteral("LimitDay"),
        .itemColumns = QStringLiteral("b.Name,b.Bookprice,b.Publisher,b.Sortcode"),
        .itemFieldsCopied = {QStringLiteral("Name"), QStringLiteral("Publisher"),
                             QStringLiteral("BookPrice")},
        .renewColumns = true,
        .canRenew = true,
        .borrowLayout = QStringLiteral("Borrowinfo"),
        .renewLayout = QStringLiteral("Renewinfo"),
        .returnLayout = QStringLiteral("Returninfo"),
        .finePerDay = &Session::bookFinePerDay,
    };
    return p;
}

const DeskProfile &DeskProfile::periodicals()
{
    static const DeskProfile p{
        .itemTable = QStringLiteral("Magzinfo"),
        .loanTable = QStringLiteral("Borrowinfo1"),
        .loanQuery = QStringLiteral("QryBorrow1"),
        .qtyColumn = QStringLiteral("BookQty1"),
        .overdueColumn = QStringLiteral("Overdue1"),
        .timesColumn = QStringLiteral("Times1"),
        .typeLimitColumn = QStringLiteral("IsLimit1"),
        .typeCeQtyColumn = QStringLiteral("CeQty1"),
        .typeDaysColumn = QStringLiteral("LimitDay1"),
        .itemColumns = QStringLiteral("b.Name,b.Bookprice,b.Writer,b.Sortcode,b.Orderyear,b.PeriodNo,"
                                      "b.ZPeriodNo,b.PeriodSt"),
        .itemFieldsCopied = {QStringLiteral("Name"), QStringLiteral("Writer"), QStringLiteral("PeriodNo"),
                             QStringLiteral("Orderyear"), QStringLiteral("ZPeriodNo"),
                             QStringLiteral("PeriodSt"), QStringLiteral("BookPrice")},
        .renewColumns = false,
        .canRenew = false,
        .borrowLayout = QStringLiteral("Borrowinfo1"),
        .renewLayout = QStringLiteral("Renewinfo"),
        .returnLayout = QStringLiteral("Returninfo1"),
        .finePerDay = &Session::periodicalFinePerDay,
    };
    return p;
}

DeskEngine::DeskEngine(qj::db::Connection &connection, const DeskProfile &profile, const Session &session,
                       DeskQuestions &questions)
    : m_connection(connection)
    , m_session(session)
    , m_questions(questions)
    , m_profile(profile)
{
}

void DeskEngine::setMode(DeskMode mode)
{
    if (mode == DeskMode::Renew && !m_profile.canRenew)
        return;
    m_mode = mode;
    clear();
}

void DeskEngine::clear()
{
    m_reader = ReaderPanel();
    m_list.close();
    m_loadedRows.clear();
    m_batchCount = 0;
}

// ---- Reader -----------------------------------------------------------------------------------

DeskEngine::ReaderLoad DeskEngine::loadReader(const QString &code)
{
    try {
        return readReader(code);
    } catch (...) {
        // A load that failed part-way (a dropped server session, a failed read) leaves no reader
        // at all: neither a code that was never read nor the limits of the reader before it may
        // lend, renew or save, and the list of that earlier reader goes with them.
        clear();
        forgetReaderType();
        m_onLoanCount = 0;
        throw;
    }
}

DeskEngine::ReaderLoad DeskEngine::readReader(const QString &code)
{
    // Whatever happens below, nothing of the previous reader stays on the panel: a failed load
    // must not leave another reader's name, allowance or photo in front of the operator. The
    // code is the desk's reader only once its row has been read and let in.
    m_reader = ReaderPanel();
    ReaderLoad result = ReaderLoad::Loaded;
    Query reader(m_connection);
    reader.open(QStringLiteral("select * from Readerinfo where code=?"), {code});
    if (reader.isEmpty()) {
        result = ReaderLoad::Unknown;
    } else if (m_mode != DeskMode::Return && reader.fieldByName(QStringLiteral("Isstop")).asBoolean()) {
        // A stopped reader may still bring books back, so only return mode lets them in.
        m_questions.tell(QStringLiteral("此读者已经被停用!"));
        result = ReaderLoad::Stopped;
    } else {
        m_reader.code = code;
        m_reader.name = reader.fieldByName(QStringLiteral("Name")).asString();
        m_reader.sortCode = reader.fieldByName(QStringLiteral("Sortcode")).asString();
        m_reader.department = reader.fieldByName(QStringLiteral("Department")).asString();
        m_reader.onLoan = reader.fieldByName(m_profile.qtyColumn).asString();
        const QString photo = reader.fieldByName(QStringLiteral("Photo")).asString();
        if (!photo.isEmpty() && QFileInfo::exists(photo))
            m_reader.photo = photo;
        m_reader.deposit = qj::db::moneyText(reader.fieldByName(QStringLiteral("DepoSum")).value());

        Query type(m_connection);
        type.open(QStringLiteral("select * from ReaderType where code=?"), {m_reader.sortCode});
        if (!type.isEmpty()) {
            m_readerTypeKnown = true;
            m_maxRenewals = type.fieldByName(QStringLiteral("RenewTime")).asInteger();
            if (m_mode != DeskMode::Return) {
                m_readerLimited = type.fieldByName(m_profile.typeLimitColumn).asBoolean();
                m_maxOnLoan = type.fieldByName(m_profile.typeCeQtyColumn).asInteger();
                m_loanDays = type.fieldByName(m_profile.typeDaysColumn).asInteger();
                m_reader.allowance = type.fieldByName(m_profile.typeCeQtyColumn).asString();
            }
        } else {
            // Limits of the previous reader must not carry over to one whose type is gone.
            forgetReaderType();
        }
        m_batchCount = 0;
    }
    loadList();
    return result;
}

void DeskEngine::forgetReaderType()
{
    m_readerTypeKnown = false;
    m_readerLimited = false;
    m_maxRenewals = 0;
    m_maxOnLoan = 0;
    m_loanDays = 0;
}

bool DeskEngine::isLoadedReader(const QString &code) const
{
    return !m_reader.code.isEmpty() && sameCode(code, m_reader.code);
}

QString DeskEngine::listSql() const
{
    QString columns = QStringLiteral("a.code,a.Rcode,a.BorrowDate,a.ReturnDate,");
    if (m_profile.renewColumns)
        columns += QStringLiteral("a.RenewTimes,a.RenewDate,");
    columns += QStringLiteral("a.State,") + m_profile.itemColumns;
    if (m_mode != DeskMode::Borrow)
        columns += QStringLiteral(",a.ExceedDay,a.ExceedFund");
    return QStringLiteral("select %1 from %2 a left join %3 b on a.code=b.code "
                          "where (a.State=? or a.State=?) and a.Rcode=?")
        .arg(columns, m_profile.loanTable, m_profile.itemTable);
}

void DeskEngine::loadList()
{
    QString deskState = DeskRowState::Lend;
    if (m_mode == DeskMode::Renew)
        deskState = DeskRowState::Renew;
    else if (m_mode == DeskMode::Return)
        deskState = DeskRowState::Return;
    Query q(m_connection);
    q.open(listSql(), {deskState, LoanState::Open, m_reader.code});
    m_list.copyFrom(q);
    m_loadedRows.clear();
    if (m_mode == DeskMode::Borrow)
        m_onLoanCount = m_list.recordCount();
}

// ---- Entries ----------------------------------------------------------------------------------

bool DeskEngine::refuse(const QString &message) const
{
    if (!message.isEmpty())
        m_questions.tell(message);
    return false;
}

bool DeskEngine::listHasCode(const QString &code) const { return rowOfCode(code) >= 0; }

int DeskEngine::rowOfCode(const QString &code) const
{
    if (!m_list.isActive())
        return -1;
    const qj::db::Field *f = m_list.findField(QStringLiteral("code"));
    if (!f)
        return -1;
    for (int r = 0; r < m_list.recordCount(); ++r)
        if (sameCode(m_list.value(r, f->index()).toString(), code))
            return r;
    return -1;
}

QString DeskEngine::rowState(int row) const
{
    if (!m_list.isActive() || row < 0 || row >= m_list.recordCount())
        return {};
    return m_list.value(row, QStringLiteral("State")).toString();
}

bool DeskEngine::hasUnsavedRows() const
{
    // Loaded rows are open loans; every other state was set at the desk.
    if (!m_list.isActive())
        return false;
    for (int r = 0; r < m_list.recordCount(); ++r)
        if (rowState(r) != DeskRowState::Loaded)
            return true;
    return false;
}

bool DeskEngine::enterCode(const QString &text)
{
    if (m_mode == DeskMode::Borrow && m_reader.code.isEmpty())
        return refuse(QStringLiteral("请先输入读者编号!"));
    if (text.isEmpty())
        return false;
    switch (m_mode) {
    case DeskMode::Borrow:
        return addBorrowItem(text);
    case DeskMode::Renew:
        return addRenewItem(text);
    case DeskMode::Return:
        return addReturnItem(text);
    }
    return false;
}

bool DeskEngine::addBorrowItem(const QString &text)
{
    // Without its type the reader has no known limits; lending on the previous reader's
    // allowance would be wrong, so the loan waits until the type is set up again.
    if (!m_readerTypeKnown)
        return refuse(QStringLiteral("读者类别\"%1\"不存在,不能借书!").arg(m_reader.sortCode));
    if (m_onLoanCount >= m_maxOnLoan)
        return refuse(QStringLiteral("借书数量超出%1本,不能再借!").arg(m_maxOnLoan));
    if (listHasCode(text))
        return false;

    const QString &items = m_profile.itemTable;
    Query item(m_connection);
    item.open(QStringLiteral("select * from %1 where code=?").arg(items), {text});
    if (item.isEmpty()) {
        item.open(QStringLiteral("select * from %1 where code=? or BookIsbn=?").arg(items), {text, text});
        if (item.isEmpty())
            return refuse(QStringLiteral("无此编号图书,请重新输入!"));
        if (item.recordCount() > 1) {
            const QString chosen = m_pickers.pickItem ? m_pickers.pickItem(text) : QString();
            if (chosen.isEmpty())
                return false;
            item.open(QStringLiteral("select * from %1 where code=?").arg(items), {chosen});
            if (item.isEmpty())
                return false;
        }
    }
    const QString code = item.fieldByName(QStringLiteral("Code")).asString();
    // An ISBN can resolve to a copy the list already holds; it must not be lent twice.
    if (listHasCode(code))
        return false;

    if (m_readerLimited &&
        LoanLimitMark::isRestricted(item.fieldByName(QStringLiteral("IsLimit")).asString()))
        return refuse(QStringLiteral("此读者被限制借出此书!"));
    if (ItemOutState::isDiscarded(item.fieldByName(QStringLiteral("IsOut")).asString()))
        return refuse(QStringLiteral("此书已经报废,不能借出!"));

    QVariantList itemValues;
    for (const QString &name : m_profile.itemFieldsCopied) {
        QVariant v = item.fieldByName(name).value();
        if (name.compare(QStringLiteral("BookPrice"), Qt::CaseInsensitive) == 0 && !v.isNull())
            v = std::round(v.toDouble() * 10000.0) / 10000.0;
        itemValues << v;
    }

    const QString &loans = m_profile.loanTable;
    Query loan(m_connection);
    loan.open(QStringLiteral("select * from %1 where code=? and State=?").arg(loans),
              {code, LoanState::Open});
    if (!loan.isEmpty()) {
        const QString due = toSqlDate(loan.fieldByName(QStringLiteral("ReturnDate")).asDate());
        if (!m_questions.askYesNo(QStringLiteral("确认"),
                                  QStringLiteral("这本书被借出了,应还日为%1,是否预约？").arg(due)))
            return false;
        appendRow(code, LoanState::Reserved, QDate(), itemValues);
        return true;
    }

    loan.open(QStringLiteral("select * from %1 where code=? and State=? and Rcode<>?").arg(loans),
              {code, LoanState::Reserved, m_reader.code});
    if (!loan.isEmpty())
        return refuse(QStringLiteral("此书已经被他人预约,不能借出!"));

    loan.open(QStringLiteral("select * from %1 where code=? and Rcode=?").arg(loans), {code, m_reader.code});
    if (!loan.isEmpty()) {
        if (!m_questions.askOkCancel(QStringLiteral("提示！"),
                                     QStringLiteral("这本书已经借过了,是否再借一次？")))
            return false;
    }

    appendRow(code, DeskRowState::Lend, dueDate(m_session.businessDate, m_loanDays), itemValues);
    ++m_onLoanCount;
    ++m_batchCount;
    sortList();
    return true;
}

void DeskEngine::appendRow(const QString &code, const QString &state, const QDate &due,
                           const QVariantList &itemValues)
{
    if (!m_list.isActive())
        loadList();
    m_list.append();
    m_list.fieldByName(QStringLiteral("code")).setValue(code);
    m_list.fieldByName(QStringLiteral("Rcode")).setValue(m_reader.code);
    m_list.fieldByName(QStringLiteral("State")).setValue(state);
    m_list.fieldByName(QStringLiteral("BorrowDate")).setValue(m_session.businessDate);
    if (due.isValid())
        m_list.fieldByName(QStringLiteral("ReturnDate")).setValue(due);
    for (int i = 0; i < m_profile.itemFieldsCopied.size(); ++i)
        if (qj::db::Field *f = m_list.findField(m_profile.itemFieldsCopied[i]))
            f->setValue(itemValues.value(i));
    m_list.post();
}

void DeskEngine::sortList()
{
    // "State DESC" in GBK order puts the desk's own rows (新借, 续借, 新还, 预约) above the
    // loans loaded with the reader (未还), so the operator sees this batch first.
    m_list.sortBy({QStringLiteral("State")}, {true});
}

bool DeskEngine::findOpenLoan(QString &code, const QString &noLoanOfReader, const QString &noLoan)
{
    const QString &loans = m_profile.loanTable;
    Query loan(m_connection);
    if (!m_reader.code.isEmpty()) {
        loan.open(QStringLiteral("select * from %1 where code=? and Rcode=? and state=?").arg(loans),
                  {code, m_reader.code, LoanState::Open});
        if (loan.isEmpty())
            return refuse(noLoanOfReader);
        code = loan.fieldByName(QStringLiteral("Code")).asString();
        return true;
    }

    loan.open(QStringLiteral("select * from %1 where code=? and state=?").arg(loans),
              {code, LoanState::Open});
    if (loan.isEmpty()) {
        loan.open(QStringLiteral("select * from %1 where (code=? or BookIsbn=?) and state=?")
                      .arg(m_profile.loanQuery),
                  {code, code, LoanState::Open});
        if (loan.isEmpty())
            return refuse(noLoan);
        if (loan.recordCount() > 1) {
            const QString chosen = m_pickers.pickLoan ? m_pickers.pickLoan(code) : QString();
            if (chosen.isEmpty())
                return false;
            loan.open(QStringLiteral("select * from %1 where code=? and state=?").arg(loans),
                      {chosen, LoanState::Open});
            if (loan.isEmpty())
                return false;
        }
    }
    code = loan.fieldByName(QStringLiteral("Code")).asString();
    // The first code of a batch without a reader selects the reader: the borrower of that loan.
    const QString borrower = loan.fieldByName(QStringLiteral("Rcode")).asString();
    if (loadReader(borrower) == ReaderLoad::Unknown)
        return takeLoanOfUnknownReader(borrower);
    // A stopped reader cannot renew; the batch could not be saved without a reader anyway.
    return !m_reader.code.isEmpty();
}

bool DeskEngine::takeLoanOfUnknownReader(const QString &borrower)
{
    // The reader's row was deleted while the copy was out. The copy must still come back to the
    // shelf; there is simply no reader whose counters the return could lower.
    if (m_mode != DeskMode::Return)
        return refuse(QStringLiteral("借阅此书的读者\"%1\"已不存在,不能续借!").arg(borrower));
    m_questions.tell(
        QStringLiteral("借阅此书的读者\"%1\"已不存在,此书将直接归还,不计入读者资料!").arg(borrower));
    m_reader = ReaderPanel();
    m_reader.code = borrower;
    m_batchCount = 0;
    loadList();
    return true;
}

bool DeskEngine::renewalAllowed(const QString &code, const QString &reservedMessage)
{
    const QString &loans = m_profile.loanTable;
    Query q(m_connection);
    q.open(QStringLiteral("select * from %1 where code=? and state=? order by BorrowDate").arg(loans),
           {code, LoanState::Reserved});
    if (!q.isEmpty() && !sameCode(q.fieldByName(QStringLiteral("RCode")).asString(), m_reader.code))
        return refuse(reservedMessage);

    q.open(QStringLiteral("select * from %1 where code=? and state=?").arg(loans), {code, LoanState::Open});
    if (!q.isEmpty()) {
        const QDate due = q.fieldByName(QStringLiteral("ReturnDate")).asDate();
        if (due.isValid() && due < m_session.businessDate)
            return refuse(QStringLiteral("此书已经超期,不能续借!"));
        // Without its type the reader has no renewals and no loan days: say so, rather than
        // "此书已经续借0次" from limits that do not exist.
        if (!m_readerTypeKnown)
            return refuse(QStringLiteral("读者类别\"%1\"不存在,不能续借!").arg(m_reader.sortCode));
        const int renewals = q.fieldByName(QStringLiteral("RenewTimes")).asInteger();
        if (renewals + 1 > m_maxRenewals)
            return refuse(QStringLiteral("此书已经续借%1次,不能续借了!").arg(renewals));
    }
    return true;
}

bool DeskEngine::addRenewItem(const QString &text)
{
    QString code = text;
    if (!findOpenLoan(code, QStringLiteral("此读者还未借出此书,请重新输入!"),
                      QStringLiteral("此书未被借出,请重新输入!")))
        return false;
    if (!renewalAllowed(code, QStringLiteral("此书已经被他人预约,不能续借!")))
        return false;
    const int row = rowOfCode(code);
    if (row < 0 || rowState(row) == DeskRowState::Renew)
        return false;
    markRenewed(row);
    sortList();
    return true;
}

bool DeskEngine::addReturnItem(const QString &text)
{
    QString code = text;
    if (!findOpenLoan(code, QStringLiteral("此读者还未借出此书,请重新输入!"),
                      QStringLiteral("此书还未借出,请重新输入!")))
        return false;
    const int row = rowOfCode(code);
    if (row < 0 || rowState(row) == DeskRowState::Return)
        return false;
    markReturned(row);
    sortList();
    return true;
}

namespace {
// The columns a renewal or return changes in a loaded row.
const char *const kMarkedColumns[] = {"State", "RenewDate", "ReturnDate", "ExceedDay", "ExceedFund"};
} // namespace

void DeskEngine::rememberLoadedRow(int row)
{
    QVariantMap loaded;
    for (const char *name : kMarkedColumns)
        if (const qj::db::Field *f = m_list.findField(QString::fromLatin1(name)))
            loaded.insert(f->name(), m_list.value(row, f->index()));
    m_loadedRows.insert(m_list.value(row, QStringLiteral("code")).toString().toLower(), loaded);
}

void DeskEngine::restoreLoadedRow(int row)
{
    const QString key = m_list.value(row, QStringLiteral("code")).toString().toLower();
    const QVariantMap loaded = m_loadedRows.take(key);
    m_list.setRecNo(row);
    m_list.edit();
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
        m_list.fieldByName(it.key()).setValue(it.value());
    m_list.post();
    --m_batchCount;
    sortList();
}

void DeskEngine::markRenewed(int row)
{
    rememberLoadedRow(row);
    m_list.setRecNo(row);
    m_list.edit();
    m_list.fieldByName(QStringLiteral("State")).setValue(DeskRowState::Renew);
    m_list.fieldByName(QStringLiteral("RenewDate")).setValue(m_session.businessDate);
    m_list.fieldByName(QStringLiteral("ReturnDate")).setValue(dueDate(m_session.businessDate, m_loanDays));
    m_list.post();
    ++m_batchCount;
}

int DeskEngine::overdueDays(const QDate &due, const QDate &today)
{
    if (!due.isValid() || due >= today)
        return 0;
    return int(daysBetween(due, today));
}

Currency DeskEngine::fineFor(int days) const
{
    if (!m_session.chargeOverdueFines)
        return Currency();
    return (m_session.*m_profile.finePerDay) * days;
}

void DeskEngine::markReturned(int row)
{
    rememberLoadedRow(row);
    m_list.setRecNo(row);
    m_list.edit();
    m_list.fieldByName(QStringLiteral("State")).setValue(DeskRowState::Return);
    const int days =
        overdueDays(m_list.fieldByName(QStringLiteral("ReturnDate")).asDate(), m_session.businessDate);
    m_list.fieldByName(QStringLiteral("ExceedDay")).setValue(double(days));
    m_list.fieldByName(QStringLiteral("ExceedFund")).setValue(QVariant::fromValue(fineFor(days)));
    m_list.fieldByName(QStringLiteral("ReturnDate")).setValue(m_session.businessDate);
    m_list.post();
    ++m_batchCount;
}

// ---- Grid actions -----------------------------------------------------------------------------

bool DeskEngine::canPickDueDate(int row) const
{
    const QString state = rowState(row);
    return m_mode == DeskMode::Borrow && !state.isEmpty() && state != LoanState::Reserved;
}

void DeskEngine::setDueDate(int row, const QDate &date)
{
    if (!canPickDueDate(row) || !date.isValid())
        return;
    m_list.setRecNo(row);
    m_list.edit();
    m_list.fieldByName(QStringLiteral("ReturnDate")).setValue(date);
    m_list.post();
}

bool DeskEngine::renewRow(int row)
{
    const QString state = rowState(row);
    if (m_mode != DeskMode::Renew || state.isEmpty() || state == LoanState::Reserved ||
        state == DeskRowState::Renew)
        return false;
    const QString code = m_list.value(row, QStringLiteral("code")).toString();
    const qj::db::Dataset::Bookmark mark = m_list.bookmarkAt(row);
    if (!renewalAllowed(code, QStringLiteral("此书已经被预约,不能续借!")))
        return false;
    markRenewed(m_list.rowOf(mark));
    sortList();
    return true;
}

bool DeskEngine::returnRow(int row)
{
    const QString state = rowState(row);
    if (m_mode != DeskMode::Return || state.isEmpty() || state == LoanState::Reserved ||
        state == DeskRowState::Return)
        return false;
    markReturned(row);
    sortList();
    return true;
}

void DeskEngine::deleteDetail(int row)
{
    if (m_mode != DeskMode::Borrow)
        return;
    deleteRow(row);
}

void DeskEngine::deleteRow(int row)
{
    const QString state = rowState(row);
    if (state == DeskRowState::Renew || state == DeskRowState::Return) {
        restoreLoadedRow(row);
        return;
    }
    if (state != DeskRowState::Lend && state != DeskRowState::Reserved)
        return;
    if (state == DeskRowState::Lend) {
        --m_batchCount;
        --m_onLoanCount;
    }
    m_list.setRecNo(row);
    m_list.remove();
}

// ---- Saves ------------------------------------------------------------------------------------

bool DeskEngine::canSave() const
{
    if (m_reader.code.isEmpty())
        return refuse(QStringLiteral("请输入读者编号,否则不能存盘!"));
    if (!m_list.isActive() || m_list.isEmpty())
        return refuse(QStringLiteral("请输入借书明细资料,否则不能存盘!"));
    return true;
}

QStringList DeskEngine::save()
{
    QStringList returned;
    switch (m_mode) {
    case DeskMode::Borrow:
        saveBorrow();
        break;
    case DeskMode::Renew:
        saveRenew();
        break;
    case DeskMode::Return:
        returned = saveReturn();
        break;
    }
    return returned;
}

namespace {
/// A copy that another workstation lent, renewed or returned after it was entered here.
struct CopyChanged {
    QString message;
};
} // namespace

void DeskEngine::runSave(const std::function<void()> &statements, const QString &successText)
{
    try {
        // On a server shared by several desks, a batch that met another desk's batch in a
        // deadlock is undone by the server and run once more.
        qj::db::runInTransaction(m_connection, statements);
    } catch (const qj::SilentAbort &) {
        throw;
    } catch (const CopyChanged &changed) {
        // The guard has rolled back: the batch stays on the screen for the operator to correct.
        m_questions.tell(changed.message);
        qj::abortSilently();
    } catch (const std::exception &) {
        // A database or conversion error: the guard has rolled back, nothing of the batch is
        // stored and the list stays.
        m_questions.tell(QStringLiteral("存盘失败！"));
        qj::abortSilently();
    }
    m_questions.tell(m_reader.name + successText + QString::number(m_batchCount) + QStringLiteral("本！"));
}

void DeskEngine::lendCopy(const QString &code, const QString &readerName, const QVariant &borrowDate)
{
    // Lent only while still in stock: the condition and the write are one statement, so two
    // workstations saving the same copy cannot both see it free.
    const int lent = m_connection.exec(
        QStringLiteral("update %1 set isout=?,times=times+1,Borrowman=?,BorrowDate=? "
                       "where Code=? and coalesce(IsOut,'')<>? and coalesce(IsOut,'')<>?")
            .arg(m_profile.itemTable),
        {ItemOutState::OnLoan, readerName, borrowDate, code, ItemOutState::OnLoan, ItemOutState::Discarded});
    if (lent > 0)
        return;
    const QVariant isOut = m_connection.scalar(
        QStringLiteral("select IsOut from %1 where Code=?").arg(m_profile.itemTable), {code});
    if (!isOut.isValid())
        throw CopyChanged{QStringLiteral("图书\"%1\"已不存在,请重新输入!").arg(code)};
    if (ItemOutState::isDiscarded(isOut.toString()))
        throw CopyChanged{QStringLiteral("图书\"%1\"已经报废,不能借出!").arg(code)};
    throw CopyChanged{QStringLiteral("图书\"%1\"已被借出,请重新输入!").arg(code)};
}

std::vector<int> DeskEngine::rowsInCodeOrder(const QString &state) const
{
    std::vector<int> rows;
    for (int r = 0; r < m_list.recordCount(); ++r)
        if (m_list.value(r, QStringLiteral("State")).toString() == state)
            rows.push_back(r);
    std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) {
        return m_list.value(a, QStringLiteral("code"))
                   .toString()
                   .compare(m_list.value(b, QStringLiteral("code")).toString(), Qt::CaseInsensitive) < 0;
    });
    return rows;
}

// On a server, two desks whose batches share copies must not each hold a copy the other needs
// next (a deadlock the server breaks by undoing one of them). Every save therefore takes the
// rows of all its copies first, in the order of their codes, and only then touches readers and
// loans: the second desk waits at the first copy the two share, before it holds anything the
// first desk still needs, and then finds the copy as the first desk left it.

void DeskEngine::saveBorrow()
{
    const ReaderPanel reader = m_reader;
    runSave(
        [&] {
            const QString &loans = m_profile.loanTable;
            for (int r : rowsInCodeOrder(DeskRowState::Lend))
                lendCopy(m_list.value(r, QStringLiteral("code")).toString(), reader.name,
                         m_list.value(r, QStringLiteral("BorrowDate")));
            bool anyWritten = false;
            for (int r = 0; r < m_list.recordCount(); ++r) {
                const QString state = m_list.value(r, QStringLiteral("State")).toString();
                const QString code = m_list.value(r, QStringLiteral("code")).toString();
                const QVariant borrowDate = m_list.value(r, QStringLiteral("BorrowDate"));
                if (state == DeskRowState::Lend) {
                    // The reader's own reservation of the book is fulfilled by this loan.
                    m_connection.exec(
                        QStringLiteral("delete from %1 where Rcode=? and Code=? and State=?").arg(loans),
                        {reader.code, code, LoanState::Reserved});
                    m_connection.exec(
                        QStringLiteral("update Readerinfo set %1=%1+1 where Code=?").arg(m_profile.qtyColumn),
                        {reader.code});
                    m_connection.exec(
                        QStringLiteral("insert into %1(Code,Rcode,State,BorrowDate,ReturnDate,Operator) "
                                       "values(?,?,?,?,?,?)")
                            .arg(loans),
                        {code, reader.code, LoanState::Open, borrowDate,
                         m_list.value(r, QStringLiteral("ReturnDate")), m_session.userName});
                    anyWritten = true;
                } else if (state == LoanState::Reserved) {
                    m_connection.exec(
                        QStringLiteral("insert into %1(Code,Rcode,State,BorrowDate,Operator) "
                                       "values(?,?,?,?,?)")
                            .arg(loans),
                        {code, reader.code, LoanState::Reserved, borrowDate, m_session.userName});
                    anyWritten = true;
                }
            }
            // A visit that lent and reserved nothing is no loan: the reader's count stays.
            if (anyWritten)
                m_connection.exec(QStringLiteral("update Readerinfo set %1=%1+1,BorrowDate=? where Code=?")
                                      .arg(m_profile.timesColumn),
                                  {m_session.businessDate, reader.code});
        },
        QStringLiteral("借书成功,本次借出"));
}

void DeskEngine::saveRenew()
{
    const QString readerCode = m_reader.code;
    runSave(
        [&] {
            const std::vector<int> rows = rowsInCodeOrder(DeskRowState::Renew);
            for (int r : rows)
                m_connection.exec(
                    QStringLiteral("update %1 set times=times+1 where Code=?").arg(m_profile.itemTable),
                    {m_list.value(r, QStringLiteral("code"))});
            for (int r : rows) {
                const QString code = m_list.value(r, QStringLiteral("code")).toString();
                // Only the reader's own loan, still open and not renewed since it was loaded: a
                // second desk renewing or returning it meanwhile makes this batch wrong.
                const int renewed = m_connection.exec(
                    QStringLiteral("update %1 set Renewdate=?, ReturnDate=?,RenewTimes=RenewTimes+1 "
                                   "where Code=? and State=? and Rcode=? and coalesce(RenewTimes,0)=?")
                        .arg(m_profile.loanTable),
                    {m_list.value(r, QStringLiteral("RenewDate")),
                     m_list.value(r, QStringLiteral("ReturnDate")), code, LoanState::Open, readerCode,
                     m_list.value(r, QStringLiteral("RenewTimes")).toInt()});
                if (renewed == 0)
                    throw CopyChanged{QStringLiteral("图书\"%1\"已被续借或归还,请重新输入!").arg(code)};
            }
        },
        QStringLiteral("续借成功,本次续借"));
}

QStringList DeskEngine::saveReturn()
{
    QStringList returned;
    const QString readerCode = m_reader.code;
    runSave(
        [&] {
            returned.clear();
            const std::vector<int> rows = rowsInCodeOrder(DeskRowState::Return);
            // A copy discarded while it was out stays discarded; only a lent one is back in stock.
            for (int r : rows)
                m_connection.exec(
                    QStringLiteral("update %1 set IsOut=CASE WHEN IsOut=? THEN '' ELSE IsOut END,"
                                   "Borrowman='' where Code=?")
                        .arg(m_profile.itemTable),
                    {ItemOutState::OnLoan, m_list.value(r, QStringLiteral("code"))});
            for (int r = 0; r < m_list.recordCount(); ++r) {
                if (m_list.value(r, QStringLiteral("State")).toString() != DeskRowState::Return)
                    continue;
                const QString code = m_list.value(r, QStringLiteral("code")).toString();
                const double days = m_list.value(r, QStringLiteral("ExceedDay")).toDouble();
                m_connection.exec(
                    QStringLiteral("update Readerinfo set %1=%1-1 where Code=?").arg(m_profile.qtyColumn),
                    {readerCode});
                if (days > 0)
                    m_connection.exec(QStringLiteral("update Readerinfo set %1=%1+1 where Code=?")
                                          .arg(m_profile.overdueColumn),
                                      {readerCode});
                // Only the loaded reader's own open loan of the copy is closed.
                const int closed = m_connection.exec(
                    QStringLiteral("update %1 set State=?,ReturnDate=?,ExceedDay=?,ExceedFund=? "
                                   "where Code=? and State=? and Rcode=?")
                        .arg(m_profile.loanTable),
                    {LoanState::Returned, m_list.value(r, QStringLiteral("ReturnDate")), days,
                     m_list.value(r, QStringLiteral("ExceedFund")), code, LoanState::Open, readerCode});
                if (closed == 0)
                    throw CopyChanged{QStringLiteral("图书\"%1\"已被归还,请重新输入!").arg(code)};
                returned << code;
            }
        },
        QStringLiteral("还书成功,本次还书"));
    return returned;
}

} // namespace qj::circ
