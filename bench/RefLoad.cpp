#include "RefLoad.h"

#include "platform/db/Currency.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace qj::bench {

namespace {
const char *const kSubjects[] = {
    "中国", "现代", "古代", "世界", "实用", "基础", "高等", "大学", "经济", "管理", "计算机", "数据库",
    "网络", "文学", "历史", "哲学", "艺术", "音乐", "美术", "建筑", "机械", "电子", "化学", "物理",
    "数学", "生物", "医学", "农业", "法律", "教育", "心理", "社会", "军事", "地理", "天文", "环境",
    "金融", "会计", "市场", "英语", "汉语", "语言", "儿童", "科学", "技术", "工程", "城市", "乡村"};
const char *const kTopics[] = {
    "概论", "原理", "教程", "简史", "导论", "研究", "方法", "手册", "词典", "选集", "文集", "故事",
    "案例", "实践", "分析", "设计", "应用", "指南", "讲义", "评论", "通论", "十讲", "入门", "精要"};
const char *const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴",
                                 "徐", "孙", "胡", "朱", "高", "林", "何", "郭", "马", "罗"};
const char *const kGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋",
                              "勇", "艳", "杰", "娟", "涛", "明", "超", "秀英", "华", "建国"};
const char *const kPublishers[] = {"人民出版社", "商务印书馆", "中华书局", "科学出版社",
                                   "高等教育出版社", "机械工业出版社", "清华大学出版社",
                                   "北京大学出版社", "人民文学出版社", "上海古籍出版社"};
const char *const kClasses[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K",
                                "N", "O", "P", "Q", "R", "S", "T", "U", "V", "X", "Z"};

template <size_t N> QString pick(std::mt19937 &rng, const char *const (&list)[N])
{
    return QString::fromUtf8(list[std::uniform_int_distribution<size_t>(0, N - 1)(rng)]);
}

QString personName(std::mt19937 &rng) { return pick(rng, kSurnames) + pick(rng, kGiven); }
} // namespace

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
    std::mt19937 rng(20130520);
    const QDate base(2012, 1, 1);
    qj::db::TransactionGuard t(c);
    c.exec(QStringLiteral("insert or ignore into ReaderType (Code, CeQty, RenewTime, IsLimit, LimitDay, CeQty1, IsLimit1, LimitDay1)"
                          " values ('学生', 5, 2, 1, 30, 3, 1, 15), ('教师', 10, 3, 0, 60, 5, 0, 30)"));
    for (int i = 0; i < size.readers; ++i) {
        c.exec(QStringLiteral("insert into Readerinfo (Code, Name, Sax, SortCode, RegDate, Department, Isstop)"
                              " values (?,?,?,?,?,?,0)"),
               {QStringLiteral("R%1").arg(i + 1, 6, 10, QLatin1Char('0')), personName(rng),
                rng() % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                i % 5 == 0 ? QStringLiteral("教师") : QStringLiteral("学生"),
                base.addDays(int(rng() % 300)), QStringLiteral("第%1系").arg(1 + rng() % 12)});
    }
    for (int i = 0; i < size.copies; ++i) {
        const QString cls = pick(rng, kClasses);
        const int num = i / 22 + 1;
        c.exec(QStringLiteral("insert into Bookinfo (Code, Name, Scode, SortCode, SortNum, Publisher, Writer,"
                              " BookPrice, BookIsbn, RegDate, IsLimit, IsOut, Times) values (?,?,?,?,?,?,?,?,?,?,?,'',0)"),
               {QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')), randomTitle(rng),
                cls + QLatin1Char('/') + QString::number(num), cls, QString::number(num),
                pick(rng, kPublishers), personName(rng), double(10 + rng() % 9000) / 100.0,
                QStringLiteral("97875%1").arg(rng() % 100000000, 8, 10, QLatin1Char('0')),
                base.addDays(int(rng() % 700)), rng() % 20 == 0 ? QStringLiteral("限制") : QString()});
    }
    // Loans: most returned, one open loan for every tenth copy, a few reservations.
    const QDate today(2013, 5, 20);
    int open = 0;
    for (int i = 0; i < size.loans; ++i) {
        const QString reader = QStringLiteral("R%1").arg(1 + int(rng() % size.readers), 6, 10, QLatin1Char('0'));
        QString code;
        QString state;
        QDate borrow, due;
        if (i % 10 == 0 && open < size.copies / 10) {
            code = QStringLiteral("%1").arg(open * 10 + 1, 8, 10, QLatin1Char('0'));
            ++open;
            state = QStringLiteral("未还");
            borrow = today.addDays(-int(rng() % 60));
            due = borrow.addDays(30);
            c.exec(QStringLiteral("update Bookinfo set IsOut='外借', Borrowman=(select Name from Readerinfo where Code=?),"
                                  " BorrowDate=?, Times=Times+1 where Code=?"), {reader, borrow, code});
            c.exec(QStringLiteral("update Readerinfo set BookQty=BookQty+1, Times=Times+1, BorrowDate=? where Code=?"),
                   {borrow, reader});
        } else if (i % 97 == 0) {
            code = QStringLiteral("%1").arg(1 + int(rng() % size.copies), 8, 10, QLatin1Char('0'));
            state = QStringLiteral("预约");
            borrow = today.addDays(-int(rng() % 10));
        } else {
            code = QStringLiteral("%1").arg(1 + int(rng() % size.copies), 8, 10, QLatin1Char('0'));
            state = QStringLiteral("已还");
            borrow = base.addDays(int(rng() % 480));
            due = borrow.addDays(int(rng() % 40));
        }
        const int overdue = state == QStringLiteral("已还") ? std::max(0, int(rng() % 40) - 30) : 0;
        c.exec(QStringLiteral("insert into Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate, RenewTimes,"
                              " ExceedDay, ExceedFund, IsPay, Operator) values (?,?,?,?,?,0,?,?,0,'系统管理员')"),
               {code, reader, state, borrow, due.isValid() ? QVariant(due) : QVariant(), double(overdue),
                QVariant::fromValue(qj::db::Currency::fromString(QStringLiteral("0.35")) * overdue)});
    }
    t.commit();
}

QString freeCode(int n)
{
    const int base = ((n / 9) * 10 + 2 + n % 9) % 100000;
    return QStringLiteral("%1").arg(base == 0 ? 100000 : base, 8, 10, QLatin1Char('0'));
}

qj::ui::PromptAnswer QuietPrompt::answer(const qj::ui::PromptRequest &r)
{
    const int b = (r.buttons & QMessageBox::No) ? QMessageBox::No
                  : (r.buttons & QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
    return {b, {}, true};
}

QString referenceDatabase(const RefLoadSize &size)
{
    return loadedDatabase(QDir::temp().filePath(QStringLiteral("kelpo-refload-%1-%2-%3.dat")
                                                    .arg(size.copies).arg(size.readers).arg(size.loans)),
                          size, {});
}

QString loadedDatabase(const QString &path, const RefLoadSize &size,
                       const std::function<void(qj::db::Connection &)> &adapt)
{
    if (QFile::exists(path))
        return path;
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    qj::db::createDatabase(building, {QStringLiteral(KELPO_SOURCE_DIR "/db/schema.sql"),
                                      QStringLiteral(KELPO_SOURCE_DIR "/db/seed.sql")});
    {
        qj::db::Connection c;
        QString error;
        if (!c.open(building, &error))
            throw qj::db::DbError(error);
        generateReferenceLoad(c, size);
        if (adapt)
            adapt(c);
    }
    QFile::rename(building, path);
    return path;
}

} // namespace qj::bench
