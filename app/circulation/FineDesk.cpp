/*
 * Finds, prices and charges the unpaid fines of one reader's returned loans, for books or
 * periodicals as the FineProfile chooses. loadReader fills the reader panel and opens the unpaid
 * list. pick copies one row and derives its rate per day. reduction and charged price a whole-day
 * reduction from the recorded fine through shareOf. charge stores the amount and then reads the
 * list again, and clear resets the desk before each new reader.
 */
#include "app/circulation/FineDesk.h"

#include "app/shell/uCodes.h"
#include "app/shell/uPublic.h"
#include "platform/ui/DbErrorBox.h"
#include "platform/ui/SilentAbort.h"

#include <cstdint>

namespace qj::circ {

using qj::db::Currency;

namespace {

/// units x part / whole, rounded once, halves away from zero, to a multiple of step units
/// (1: the ten-thousandth, 100: the cent), in integers wide enough that no product overflows.
std::int64_t shareOf(std::int64_t units, std::int64_t part, std::int64_t whole, std::int64_t step)
{
    using Wide = __int128;
    // Rounding works on the magnitude and the sign goes back at the end, so halves round away from
    // zero; the 128-bit products keep units times part from overflowing.
    const Wide magnitude = Wide(units < 0 ? -units : units) * part;
    const Wide divisor = Wide(whole) * step;
    // Adding half the divisor before dividing rounds to the nearest step: 6250 units x 1 / 5 days
    // with step 100 gives (12500 + 500) / 1000 = 13 steps, which is 1300 units.
    const auto steps = std::int64_t((magnitude * 2 + divisor) / (divisor * 2));
    return (units < 0 ? -steps : steps) * step;
}

} // namespace

const FineProfile &FineProfile::books()
{
    // Built once on first use. The values follow the field order: loan table, item table, item
    // columns, no issue fields, the three labels, then the columns as field, title and width.
    static const FineProfile p{QStringLiteral("Borrowinfo"),
                               QStringLiteral("Bookinfo"),
                               QStringLiteral("b.Name"),
                               false,
                               QStringLiteral("图书编号:"),
                               QStringLiteral("图书名称:"),
                               QStringLiteral("读者类别:"),
                               {{QStringLiteral("Code"), QStringLiteral("图书编号"), 84},
                                {QStringLiteral("Name"), QStringLiteral("名称"), 127},
                                {QStringLiteral("ExceedDay"), QStringLiteral("逾期天数"), 77},
                                {QStringLiteral("ExceedFund"), QStringLiteral("应罚金额"), 69},
                                {QStringLiteral("BorrowDate"), QStringLiteral("借书日"), 74},
                                {QStringLiteral("ReturnDate"), QStringLiteral("还书日"), 79}}};
    return p;
}

const FineProfile &FineProfile::periodicals()
{
    static const FineProfile p{QStringLiteral("Borrowinfo1"),
                               QStringLiteral("Magzinfo"),
                               QStringLiteral("b.Name,b.Orderyear,b.PeriodNo"),
                               true,
                               QStringLiteral("期刊编号:"),
                               QStringLiteral("期刊名称:"),
                               QStringLiteral("读者类型:"),
                               {{QStringLiteral("Code"), QStringLiteral("期刊编号"), 79},
                                {QStringLiteral("Name"), QStringLiteral("期刊名称"), 122},
                                {QStringLiteral("Orderyear"), QStringLiteral("年度"), 61},
                                {QStringLiteral("PeriodNo"), QStringLiteral("期号"), 61},
                                {QStringLiteral("ExceedDay"), QStringLiteral("逾期天数"), 77},
                                {QStringLiteral("ExceedFund"), QStringLiteral("应罚金额"), 69},
                                {QStringLiteral("BorrowDate"), QStringLiteral("借书日"), 74},
                                {QStringLiteral("ReturnDate"), QStringLiteral("还书日"), 79}}};
    return p;
}

FineDesk::FineDesk(qj::db::Connection &connection, const FineProfile &profile, DeskQuestions &questions)
    : m_connection(connection)
    , m_questions(questions)
    , m_profile(profile)
    , m_unpaid(connection)
{
}

QString FineDesk::unpaidSql() const
{
    // The left join keeps a loan whose item row is missing; only returned, unpaid loans with a
    // nonzero fine are listed.
    return QStringLiteral("select a.Id,a.Code,%1,a.BorrowDate,a.ReturnDate,a.ExceedDay,a.ExceedFund "
                          "from %2 a left join %3 b on a.code=b.code "
                          "where a.RCode=? and a.State=? and a.IsPay=? and a.ExceedFund<>0")
        .arg(m_profile.itemColumns, m_profile.loanTable, m_profile.itemTable);
}

QVariantList FineDesk::unpaidParams(const QString &readerCode) const
{
    return {readerCode, LoanState::Returned, FinePaid::Unpaid};
}

QString FineDesk::chargeSql() const
{
    // Matching State and IsPay as well as Id and RCode updates nothing once the fine has been
    // charged, and charge reports that as Unchanged.
    return QStringLiteral("update %1 set IsPay=?,ExceedFund=? where Id=? and RCode=? and State=? and IsPay=?")
        .arg(m_profile.loanTable);
}

void FineDesk::clear()
{
    m_reader = FineReader();
    m_unpaid.close();
    m_picked = PickedFine();
    m_total = Currency();
    m_charges = 0;
}

bool FineDesk::loadReader(const QString &typed)
{
    // Whatever the outcome, nothing of the previous reader stays: a fine picked for them must
    // never be charged under the next code.
    clear();
    try {
        const QString code = typed.trimmed();
        qj::db::Query reader(m_connection);
        reader.open(QStringLiteral("select * from Readerinfo where Code=?"), {code});
        // Everything was cleared above, so an unknown code leaves no reader loaded.
        if (reader.isEmpty())
            return false;
        // The panel takes the code from the database row, and openUnpaid reads m_reader.code, so
        // the panel must be filled before the list is opened.
        m_reader.code = reader.fieldByName(QStringLiteral("Code")).asString();
        m_reader.name = reader.fieldByName(QStringLiteral("Name")).asString();
        m_reader.sex = reader.fieldByName(QStringLiteral("Sax")).asString();
        m_reader.tel = reader.fieldByName(QStringLiteral("TelDay")).asString();
        m_reader.sortCode = reader.fieldByName(QStringLiteral("Sortcode")).asString();
        m_reader.department = reader.fieldByName(QStringLiteral("Department")).asString();
        openUnpaid();
    } catch (...) {
        // A reader whose fines could not be read is no reader: none stays half loaded.
        clear();
        throw;
    }
    return true;
}

void FineDesk::openUnpaid() { m_unpaid.open(unpaidSql(), unpaidParams(m_reader.code)); }

bool FineDesk::pick(int row)
{
    // A closed list (no reader) or a row outside it picks nothing and keeps the previous pick.
    if (!m_unpaid.isActive() || row < 0 || row >= m_unpaid.recordCount())
        return false;
    m_unpaid.setRecNo(row);
    auto field = [this](const char *name) -> qj::db::Field & {
        return m_unpaid.fieldByName(QString::fromLatin1(name));
    };
    PickedFine f;
    f.loanId = field("Id").asInteger();
    f.code = field("Code").asString();
    f.name = field("Name").asString();
    if (m_profile.issueFields) {
        f.year = field("Orderyear").asString();
        f.periodNo = field("PeriodNo").asString();
    }
    f.overdueDays = int(field("ExceedDay").asDouble());
    f.recorded = field("ExceedFund").asCurrency();
    // The fine as the list shows it: a stored 12.345 is 12.35 to see, to charge whole and to add up.
    f.due = f.recorded.roundedToCents();
    // Zero days would divide by zero, so the price then stays empty; 6250 units over 5 days gives
    // 1250 units, which is 0.125 a day.
    if (f.overdueDays > 0)
        f.price = Currency::fromUnits(shareOf(f.recorded.units(), 1, f.overdueDays, 1));
    m_picked = f;
    return true;
}

QString FineDesk::reductionError(const QString &typed) const
{
    if (reductionDays(typed))
        return {};
    return QStringLiteral("扣减天数只能是0到%1之间的整天数!").arg(m_picked.overdueDays);
}

std::optional<int> FineDesk::reductionDays(const QString &typed) const
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    // Text that is not a whole number, a negative count or more days than the fine has gives no
    // value.
    const int days = text.toInt(&ok);
    if (!ok || days < 0 || days > m_picked.overdueDays)
        return std::nullopt;
    return days;
}

Currency FineDesk::reduction(int days) const
{
    if (m_picked.overdueDays <= 0 || days <= 0)
        return Currency();
    // Taking off every day takes off the whole fine in cents rather than a recomputed share.
    if (days >= m_picked.overdueDays)
        return m_picked.due;
    return Currency::fromUnits(
        shareOf(m_picked.recorded.units(), days, m_picked.overdueDays, Currency::Scale / 100));
}

Currency FineDesk::charged(int days) const
{
    // With no days to share, or none taken off, the whole fine in cents is charged.
    if (m_picked.overdueDays <= 0 || days <= 0)
        return m_picked.due;
    if (days >= m_picked.overdueDays)
        return Currency();
    // The days left are priced from the recorded amount rather than the rounded rate: with 6250
    // units over 5 days and 1 day off, 4 x 6250 / 5 gives 5000 units, which is 0.50.
    return Currency::fromUnits(shareOf(m_picked.recorded.units(), m_picked.overdueDays - days,
                                       m_picked.overdueDays, Currency::Scale / 100));
}

FineDesk::Charge FineDesk::charge(int reductionDays)
{
    const Currency amount = charged(reductionDays);
    int changed = 0;
    try {
        qj::db::TransactionGuard transaction(m_connection);
        changed =
            m_connection.exec(chargeSql(), {FinePaid::Paid, QVariant::fromValue(amount), m_picked.loanId,
                                            m_reader.code, LoanState::Returned, FinePaid::Unpaid});
        transaction.commit();
    } catch (const std::exception &) {
        // The guard has rolled back; the fine stays picked for another try.
        m_questions.tell(QStringLiteral("存盘失败！"));
        qj::abortSilently();
    }
    // When no row is updated, another desk charged the fine meanwhile, and the total and the count
    // stay as they are.
    if (changed > 0) {
        m_total += amount;
        ++m_charges;
    }
    // The pick is dropped whether or not a row changed, so the same pick cannot charge the fine
    // twice.
    m_picked = PickedFine();
    // The charge is stored: a list that cannot be read again just now (a passing lock or disk
    // fault) must not tell the operator that it failed. The fault goes to the log; the list is
    // read again with the next reader.
    try {
        openUnpaid();
    } catch (const qj::db::DbError &e) {
        qj::ui::logDbError(e);
    }
    return changed > 0 ? Charge::Charged : Charge::Unchanged;
}

QString fineText(const Currency &amount) { return amount.toString(2); }

QString finePriceText(const Currency &price)
{
    // A price with a remainder below the cent, such as 1250 units (0.125), is shown in full; whole
    // cents get two decimals.
    return price.units() % 100 == 0 ? price.toString(2) : price.toString();
}

} // namespace qj::circ
