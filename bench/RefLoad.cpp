/*
 * Builds deterministic benchmark databases: readers, book copies and their loans, then periodical
 * issues and their loans, all written through the data layer in multi-row inserts inside
 * transactions. Each file is built under a ".part" name and renamed only once its connection is
 * closed, so a file already at the final path is reused. File names carry the sizes and a hash of
 * the schema files. The periodical database starts as a copy of the book one, and fixed seeds make
 * every build identical.
 */
#include "RefLoad.h"

#include "app/shell/SystemTables.h"
#include "platform/db/Currency.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

namespace qj::bench {

namespace {
const char *const kSubjects[] = {
    "中国", "现代", "古代", "世界", "实用", "基础", "高等", "大学", "经济", "管理", "计算机", "数据库",
    "网络", "文学", "历史", "哲学", "艺术", "音乐", "美术", "建筑", "机械", "电子", "化学",   "物理",
    "数学", "生物", "医学", "农业", "法律", "教育", "心理", "社会", "军事", "地理", "天文",   "环境",
    "金融", "会计", "市场", "英语", "汉语", "语言", "儿童", "科学", "技术", "工程", "城市",   "乡村"};
const char *const kTopics[] = {"概论", "原理", "教程", "简史", "导论", "研究", "方法", "手册",
                               "词典", "选集", "文集", "故事", "案例", "实践", "分析", "设计",
                               "应用", "指南", "讲义", "评论", "通论", "十讲", "入门", "精要"};
const char *const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴",
                                 "徐", "孙", "胡", "朱", "高", "林", "何", "郭", "马", "罗"};
const char *const kGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊",   "军", "洋",
                              "勇", "艳", "杰", "娟", "涛", "明", "超", "秀英", "华", "建国"};
const char *const kPublishers[] = {"人民出版社",     "商务印书馆",     "中华书局",       "科学出版社",
                                   "高等教育出版社", "机械工业出版社", "清华大学出版社", "北京大学出版社",
                                   "人民文学出版社", "上海古籍出版社"};
const char *const kPeriodicals[] = {
    "读者",     "青年文摘",   "故事会",   "知音",         "家庭",         "收获",         "小说月报",
    "人民文学", "当代",       "十月",     "花城",         "萌芽",         "中国国家地理", "三联生活周刊",
    "新华文摘", "求是",       "半月谈",   "瞭望",         "南方人物周刊", "财经",         "经济研究",
    "管理世界", "计算机学报", "软件学报", "中国科学",     "物理学报",     "化学学报",     "数学学报",
    "历史研究", "文学评论",   "哲学研究", "中国社会科学", "教育研究",     "心理学报",     "科学通报",
    "大众医学", "家庭医生",   "环球科学", "世界知识",     "英语世界",     "少年文艺",     "儿童文学",
    "漫画大王", "作文通讯",   "中学生",   "大学生",       "青年文学",     "诗刊",         "散文",
    "美术"};
const char *const kFrequencies[] = {"周刊", "半月刊", "月刊", "双月刊", "季刊"};
// 22 class letters. In the periodical load, title % 22 picks the letter and title / 22 + 1 the
// digit, so each of the 50 titles gets its own class (title 0 gives A1, title 22 gives A2).
const char *const kClasses[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K",
                                "N", "O", "P", "Q", "R", "S", "T", "U", "V", "X", "Z"};

// The array size is deduced from the reference, so the index is uniform over 0..N-1 and entries
// can be added without other changes.
template <size_t N>
QString pick(std::mt19937 &rng, const char *const (&list)[N])
{
    return QString::fromUtf8(list[std::uniform_int_distribution<size_t>(0, N - 1)(rng)]);
}

// Only 20 × 20 = 400 combinations, so names repeat among readers and writers.
QString personName(std::mt19937 &rng) { return pick(rng, kSurnames) + pick(rng, kGiven); }

/// Rows of one insert gathered into statements of many rows each (one prepared statement per
/// batch size, reused): a million copies go in with ten thousand statements, not a million.
class BatchInsert {
public:
    // Rows per statement keep the bound values near 900: 10 columns give 90 rows (900 values), 13
    // give 69 (897) and 18 give 50 (900). m_row is the "(?,?,…)" template for one row.
    BatchInsert(qj::db::Connection &c, const QString &head, int columns)
        : m_c(c)
        , m_head(head)
        , m_row(QLatin1Char('(') + QStringList(columns, QStringLiteral("?")).join(QLatin1Char(',')) +
                QLatin1Char(')'))
        , m_perStatement(std::max(1, 900 / columns))
    {
    }
    /// Rows not yet flushed are dropped: the caller flushes inside its transaction.
    void add(const QVariantList &row)
    {
        // Values are kept flat, so each row must carry exactly the column count given to the
        // constructor or the placeholders no longer match.
        m_values += row;
        // Full batches flush at once, so only two statement texts occur: a full batch and the
        // final remainder.
        if (++m_rows == m_perStatement)
            flush();
    }
    void flush()
    {
        // Without this guard a flush with nothing pending would send a head ending in "values "
        // with no rows.
        if (m_rows == 0)
            return;
        // The head ends in "values ", followed by m_rows copies of the row template joined with
        // commas.
        m_c.exec(m_head + QStringList(m_rows, m_row).join(QLatin1Char(',')), m_values);
        m_values.clear();
        m_rows = 0;
    }

private:
    qj::db::Connection &m_c;
    QString m_head, m_row;
    int m_perStatement;
    QVariantList m_values;
    int m_rows = 0;
};

/// The tables and columns a load of loans writes to, and the prefix of the item codes.
struct LoanTables {
    QString items, loans, qtyColumn, timesColumn, codePrefix;
};

// An empty prefix gives the 8-digit book code (42 becomes "00000042"). A prefix gives prefix plus
// 7 digits ("Q0000042"). Both match the codes the loads insert.
QString itemCode(const LoanTables &t, int n)
{
    return t.codePrefix.isEmpty() ? QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'))
                                  : t.codePrefix + QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0'));
}

/// Loans: most returned (some late, with a fine of 0.35 a day), one open loan for every tenth
/// item, a few reservations.
void writeLoans(qj::db::Connection &c, std::mt19937 &rng, const RefLoadSize &size, const LoanTables &tables)
{
    // Fixed dates keep the load independent of the clock, so a kept file stays valid.
    const QDate base(2012, 1, 1);
    const QDate today(2013, 5, 20);
    const int items = tables.codePrefix.isEmpty() ? size.copies : size.issues;
    // Marks the item out, counts the loan on it and copies the borrower's name from Readerinfo.
    const QString lend =
        QStringLiteral("update %1 set IsOut='外借', Borrowman=(select Name from Readerinfo where Code=?),"
                       " BorrowDate=?, Times=Times+1 where Code=?")
            .arg(tables.items);
    const QString count = QStringLiteral("update Readerinfo set %1=%1+1, %2=%2+1, BorrowDate=? where Code=?")
                              .arg(tables.qtyColumn, tables.timesColumn);
    BatchInsert insert(
        c,
        QStringLiteral("insert into %1 (Code, Rcode, State, BorrowDate, ReturnDate, RenewTimes,"
                       " ExceedDay, ExceedFund, IsPay, Operator) values ")
            .arg(tables.loans),
        10);
    int open = 0;
    for (int i = 0; i < size.loans; ++i) {
        // Reader codes are R plus 6 digits in 1..readers, the same codes the reader insert writes.
        const QString reader =
            QStringLiteral("R%1").arg(1 + int(rng() % size.readers), 6, 10, QLatin1Char('0'));
        QString code;
        QString state;
        QDate borrow, due;
        // Each tenth loan opens a loan on item open*10+1 (codes 1, 11, 21, …) until items/10 are
        // out. With 100,000 items, the 10,000th opens at i = 99,990. Later multiples of ten fall
        // to the other branches. freeCode relies on open items ending in 1.
        if (i % 10 == 0 && open < items / 10) {
            code = itemCode(tables, open * 10 + 1);
            ++open;
            state = QStringLiteral("未还");
            borrow = today.addDays(-int(rng() % 60));
            due = borrow.addDays(30);
            c.exec(lend, {reader, borrow, code});
            c.exec(count, {borrow, reader});
        } else if (i % 97 == 0) {
            code = itemCode(tables, 1 + int(rng() % items));
            state = QStringLiteral("预约");
            borrow = today.addDays(-int(rng() % 10));
        } else {
            code = itemCode(tables, 1 + int(rng() % items));
            state = QStringLiteral("已还");
            // Returned loans fall in the 480 days after base, with a return 0–39 days after
            // borrowing.
            borrow = base.addDays(int(rng() % 480));
            due = borrow.addDays(int(rng() % 40));
        }
        // Only returned loans can be late: 0–9 days. A draw of 37 gives 7 days and a fine of 0.35
        // × 7 = 2.45.
        const int overdue = state == QStringLiteral("已还") ? std::max(0, int(rng() % 40) - 30) : 0;
        insert.add({code, reader, state, borrow, due.isValid() ? QVariant(due) : QVariant(), 0,
                    double(overdue),
                    QVariant::fromValue(qj::db::Currency::fromString(QStringLiteral("0.35")) * overdue), 0,
                    QStringLiteral("系统管理员")});
    }
    // Flushes the remainder while the caller's transaction is still open.
    insert.flush();
}
} // namespace

// One subject, a second in one case of three, a topic, and in one case of five a numbered suffix
// (1–6).
QString randomTitle(std::mt19937 &rng)
{
    QString t = pick(rng, kSubjects);
    if (rng() % 3 == 0)
        t += pick(rng, kSubjects);
    t += pick(rng, kTopics);
    if (rng() % 5 == 0)
        t += QStringLiteral("（第%1版）").arg(1 + rng() % 6);
    return t;
}

void generateReferenceLoad(qj::db::Connection &c, const RefLoadSize &size)
{
    // A fixed seed makes every load identical. Each later value depends on how many draws came
    // before, so reordering or adding a draw changes all the data after it.
    std::mt19937 rng(20130520);
    const QDate base(2012, 1, 1);
    qj::db::TransactionGuard t(c);
    // "or ignore" lets the two reader types coexist with rows the seed may already hold.
    c.exec(QStringLiteral("insert or ignore into ReaderType (Code, CeQty, RenewTime, IsLimit, LimitDay, "
                          "CeQty1, IsLimit1, LimitDay1)"
                          " values ('学生', 5, 2, 1, 30, 3, 1, 15), ('教师', 10, 3, 0, 60, 5, 0, 30)"));
    BatchInsert readers(
        c,
        QStringLiteral("insert into Readerinfo (Code, Name, Sax, SortCode, RegDate, Department, Isstop)"
                       " values "),
        7);
    // Codes run R000001 upward, and every fifth reader gets the second reader type.
    for (int i = 0; i < size.readers; ++i) {
        readers.add({QStringLiteral("R%1").arg(i + 1, 6, 10, QLatin1Char('0')), personName(rng),
                     rng() % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                     i % 5 == 0 ? QStringLiteral("教师") : QStringLiteral("学生"),
                     base.addDays(int(rng() % 300)), QStringLiteral("第%1系").arg(1 + rng() % 12), 0});
    }
    readers.flush();
    BatchInsert copies(
        c,
        QStringLiteral("insert into Bookinfo (Code, Name, Scode, SortCode, SortNum, Publisher, Writer,"
                       " BookPrice, BookIsbn, RegDate, IsLimit, IsOut, Times) values "),
        13);
    // Each run of 22 consecutive copies shares one shelf number. Prices are (10 + 0..8999)/100, so
    // 0.10 to 90.09, and one copy in 20 is marked limited.
    for (int i = 0; i < size.copies; ++i) {
        const QString cls = pick(rng, kClasses);
        const int num = i / 22 + 1;
        copies.add({QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')), randomTitle(rng),
                    cls + QLatin1Char('/') + QString::number(num), cls, QString::number(num),
                    pick(rng, kPublishers), personName(rng), double(10 + rng() % 9000) / 100.0,
                    QStringLiteral("97875%1").arg(rng() % 100000000, 8, 10, QLatin1Char('0')),
                    base.addDays(int(rng() % 700)), rng() % 20 == 0 ? QStringLiteral("限制") : QString(),
                    QStringLiteral(""), 0});
    }
    copies.flush();
    // Book tables with an empty prefix, so loans point at the 8-digit copy codes.
    writeLoans(c, rng, size,
               {QStringLiteral("Bookinfo"), QStringLiteral("Borrowinfo"), QStringLiteral("BookQty"),
                QStringLiteral("Times"), QString()});
    t.commit();
}

void generatePeriodicalLoad(qj::db::Connection &c, const RefLoadSize &size)
{
    std::mt19937 rng(20130521);
    constexpr int titles = int(std::size(kPeriodicals));
    qj::db::TransactionGuard t(c);
    // Counts issues per class so call numbers run 1, 2, … within each class. Since each title has
    // its own class, this is also per title.
    QHash<QString, int> lastNumber; // per class
    BatchInsert issues(
        c,
        QStringLiteral(
            "insert into Magzinfo (Code, Name, Scode, SortCode, SortNum, Writer, BookPrice, BookIsbn,"
            " RegDate, IsLimit, IsOut, Times, Pubfreq, Orderyear, PeriodNo, ZPeriodNo, PeriodSt, IsNew)"
            " values "),
        18);
    for (int i = 0; i < size.issues; ++i) {
        // Issues cycle through the titles: i = 0..49 covers each title once, and seq is the
        // issue's index within its title.
        const int title = i % titles;
        const int seq = i / titles;
        // Blocks of 200 issues per year count down from 2013: seq 0–199 is 2013, 200–399 is 2012,
        // and after ten years seq 2000 wraps back to 2013. 100,000 issues give seq 0–1999, so
        // years 2004–2013.
        const int year = 2013 - (seq / 200) % 10;
        const QString cls =
            QString::fromUtf8(kClasses[title % int(std::size(kClasses))]) + QString::number(title / 22 + 1);
        const int number = ++lastNumber[cls];
        const QString name = QString::fromUtf8(kPeriodicals[title]);
        issues.add({QStringLiteral("Q%1").arg(i + 1, 7, 10, QLatin1Char('0')), name,
                    cls + QLatin1Char('/') + QString::number(number), cls, QString::number(number),
                    name + QStringLiteral("杂志社"), double(300 + rng() % 3000) / 100.0,
                    QStringLiteral("%1-%2")
                        .arg(1000 + title * 37, 4, 10, QLatin1Char('0'))
                        .arg(1000 + title * 91, 4, 10, QLatin1Char('0')),
                    QDate(year, 1, 1).addDays(int(rng() % 360) % (year == 2013 ? 139 : 360)),
                    QStringLiteral(""), QStringLiteral(""), 0, pick(rng, kFrequencies), QString::number(year),
                    QString::number(seq % 24 + 1), QString::number(seq + 1), QStringLiteral(""),
                    year == 2013});
    }
    // Issues are committed before the loans begin, in a transaction of their own.
    issues.flush();
    t.commit();
    // The loans draw from the same generator after the issues, so they differ from the book loans
    // made with the other seed.
    qj::db::TransactionGuard loans(c);
    writeLoans(c, rng, size,
               {QStringLiteral("Magzinfo"), QStringLiteral("Borrowinfo1"), QStringLiteral("BookQty1"),
                QStringLiteral("Times1"), QStringLiteral("Q")});
    loans.commit();
}

namespace {
/// The first hex digits of the hash of db/schema.sql and db/seed.sql: a kept load names the
/// schema it was made under, so an index added there is in the next run's load.
QString schemaTag()
{
    // Computed once per process. A file that fails to open is skipped, so the hash then covers
    // only what could be read. Eight hex digits are kept.
    static const QString tag = [] {
        QCryptographicHash hash(QCryptographicHash::Md5);
        for (const char *name : {KELPO_SOURCE_DIR "/db/schema.sql", KELPO_SOURCE_DIR "/db/seed.sql"}) {
            QFile f(QString::fromUtf8(name));
            if (f.open(QIODevice::ReadOnly))
                hash.addData(f.readAll());
        }
        return QString::fromLatin1(hash.result().toHex().left(8));
    }();
    return tag;
}
} // namespace

QString referencePeriodicalDatabase(const RefLoadSize &size)
{
    const QString path = QDir::temp().filePath(QStringLiteral("kelpo-refload-periodicals-%1-%2-%3-%4-%5.dat")
                                                   .arg(size.copies)
                                                   .arg(size.readers)
                                                   .arg(size.loans)
                                                   .arg(size.issues)
                                                   .arg(schemaTag()));
    // Since a file takes this name only by the rename below, one that exists was fully built.
    if (QFile::exists(path))
        return path;
    const QString building = path + QStringLiteral(".part");
    // Clears a ".part" left by an interrupted build.
    QFile::remove(building);
    // Starts from the book load, building it first if absent, and is made owner-writable so the
    // connection can write to the copy.
    QFile::copy(referenceDatabase(size), building);
    QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner);
    {
        // The scope closes the connection before the rename.
        qj::db::Connection c;
        QString error;
        if (!c.open(building, systemTables(), &error))
            throw qj::db::DbError(error);
        generatePeriodicalLoad(c, size);
    }
    QFile::rename(building, path);
    return path;
}

QString freeCode(int n)
{
    // Maps n to codes whose last digit is never 1: n%9 adds 2..10, so n=0 gives 2, n=8 gives 10
    // and n=9 gives 12. The value wraps within 100,000, and 0 becomes 100000 because no copy has
    // code 0.
    const int base = ((n / 9) * 10 + 2 + n % 9) % 100000;
    return QStringLiteral("%1").arg(base == 0 ? 100000 : base, 8, 10, QLatin1Char('0'));
}

qj::ui::PromptAnswer QuietPrompt::answer(const qj::ui::PromptRequest &r)
{
    // Picks No when offered, otherwise Cancel, otherwise Ok.
    const int b = (r.buttons & QMessageBox::No)       ? QMessageBox::No
                  : (r.buttons & QMessageBox::Cancel) ? QMessageBox::Cancel
                                                      : QMessageBox::Ok;
    return {b, {}, true};
}

QString referenceDatabase(const RefLoadSize &size)
{
    // The name leaves out the issue count, so changing it does not rebuild the book load. The
    // empty adapt makes loadedDatabase generate rather than call back here.
    return loadedDatabase(QDir::temp().filePath(QStringLiteral("kelpo-refload-%1-%2-%3-%4.dat")
                                                    .arg(size.copies)
                                                    .arg(size.readers)
                                                    .arg(size.loans)
                                                    .arg(schemaTag())),
                          size, {});
}

QString loadedDatabase(const QString &path, const RefLoadSize &size,
                       const std::function<void(qj::db::Connection &)> &adapt)
{
    // An existing file is taken as complete, since files reach this name only by the rename below.
    if (QFile::exists(path))
        return path;
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    // With adapt, the file starts as a copy of the reference load. Without it, a fresh database is
    // created from the schema and seed, and the load is generated into it.
    if (adapt) {
        // The same rows as the kept reference load: copied, not generated again.
        QFile::copy(referenceDatabase(size), building);
        QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner);
    } else {
        qj::db::createDatabase(building, {QStringLiteral(KELPO_SOURCE_DIR "/db/schema.sql"),
                                          QStringLiteral(KELPO_SOURCE_DIR "/db/seed.sql")});
    }
    {
        qj::db::Connection c;
        QString error;
        if (!c.open(building, systemTables(), &error))
            throw qj::db::DbError(error);
        if (adapt)
            adapt(c);
        else
            generateReferenceLoad(c, size);
    }
    QFile::rename(building, path);
    return path;
}

} // namespace qj::bench
