#pragma once
// The fault tables' shared parts: a write path of the real code as the operator attempts it, the
// parameterised tests that run every path under a failing disk (IoFaults) and a dropped server
// session (ServerDrops), and the server's session ended at the n-th write statement. The tests
// are defined once in test_io_faults.cpp; each file of paths instantiates them on its table.
#include "app/shell/uDMData.h"
#include "platform/ui/DbErrorBox.h"
#include "tests/support/TestDatabase.h"

#include <QStringList>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace qj::test {

/// One attempt of a path, as the operator makes it.
struct Attempt {
    bool saved = false; ///< the path says it is done
    QStringList told;   ///< what the operator was told (boxes, or the refusal's text)
};

/// A write path: set up on a fresh library, then attempted while the disk may refuse.
class WritePath {
public:
    virtual ~WritePath() = default;
    /// Fills the library and types what the operator types (before the disk may fail).
    virtual void prepare(TestDatabase &db) = 0;
    virtual Attempt attempt(TestDatabase &db) = 0;
    /// Called once the disk works again: a window that reads its rows again after the commit
    /// says a failed read in the engine-error box, and the batch may be stored all the same;
    /// such a path decides here from the database whether the attempt was done.
    virtual void settle(Attempt &, TestDatabase &) {}
    /// The failure said to the operator (when the attempt failed).
    virtual bool toldTheFailure(const Attempt &a) const = 0;
    /// Nothing of the batch stored (and whatever the path guards untouched).
    virtual bool nothingStored(TestDatabase &db) = 0;
    /// The whole batch stored.
    virtual bool allStored(TestDatabase &db) = 0;
    /// The disk's calls tried: every one (1), or every step-th for a path of hundreds of page
    /// writes, whose faults all meet the same commit (a table test should take seconds).
    virtual int step() const { return 1; }
    /// What the operator typed is still there for another try.
    virtual bool keptWhatWasTyped() const { return true; }
};

/// True when the operator was shown one engine-error box (the sentence of its kind, perhaps
/// with the engine's own words below it), as every window does for an error it has no message of
/// its own for.
inline bool toldEngineError(const Attempt &a)
{
    using qj::db::DbErrorKind;
    if (a.told.size() != 1)
        return false;
    for (DbErrorKind kind :
         {DbErrorKind::Locked, DbErrorKind::Conflict, DbErrorKind::Corrupt, DbErrorKind::MissingTable,
          DbErrorKind::DiskFull, DbErrorKind::ReadOnly, DbErrorKind::NotFound, DbErrorKind::NotOurs,
          DbErrorKind::Unreadable, DbErrorKind::NotConnected, DbErrorKind::Unreachable, DbErrorKind::Restored,
          DbErrorKind::Other})
        if (a.told[0].startsWith(qj::ui::dbErrorSentence(kind)))
            return true;
    return false;
}

/// The program's data module opened on the test's database, for the windows.
class WithDataModule {
protected:
    void openDataModule(TestDatabase &db)
    {
        db.useAsProgramDir();
        m_data = std::make_unique<TDMData>();
        ASSERT_EQ(m_data->open(), TDMData::CreateResult::Ok);
        DMData = m_data.get();
    }
    ~WithDataModule() { DMData = nullptr; }
    std::unique_ptr<TDMData> m_data;
};

struct PathCase {
    const char *name;
    std::function<std::unique_ptr<WritePath>()> make;
};

inline void PrintTo(const PathCase &c, std::ostream *os) { *os << c.name; }

class IoFaults : public ::testing::TestWithParam<PathCase> {};
class ServerDrops : public ::testing::TestWithParam<PathCase> {};

/// The test's name of a path case.
inline std::string pathName(const ::testing::TestParamInfo<PathCase> &i) { return std::string(i.param.name); }

/// On the server, the session of the connection under test is ended by the server
/// (pg_terminate_backend, as an administrator or a restart would) at its n-th write statement
/// after arm(). Every table of the database counts its writes through one statement trigger.
class ServerDrop {
public:
    explicit ServerDrop(qj::db::Connection &c)
        : m_c(c)
    {
        c.execScript(QStringLiteral(
            "create table qj_fault_at (n integer); insert into qj_fault_at values (0);"
            "create sequence qj_fault_count;"
            "create function qj_fault() returns trigger language plpgsql as $$ declare k bigint; target "
            "integer; "
            "begin k := nextval('qj_fault_count'); select n into target from qj_fault_at; "
            "if k = target then perform pg_terminate_backend(pg_backend_pid()); end if; return null; end $$;"
            "do $$ declare t text; begin for t in select tablename from pg_tables where schemaname = "
            "current_schema() "
            "and tablename <> 'qj_fault_at' loop execute format('create trigger qj_fault after insert or "
            "update or delete "
            "on %I for each statement execute function qj_fault()', t); end loop; end $$;"));
    }
    void arm(int n)
    {
        m_n = n;
        m_c.exec(QStringLiteral("update qj_fault_at set n = ?"), {n});
        m_c.scalar(QStringLiteral("select setval('qj_fault_count', 1, false)"));
    }
    void disarm() { m_c.exec(QStringLiteral("update qj_fault_at set n = 0")); }
    bool fired()
    {
        return m_c.scalar(QStringLiteral(
                              "select case when is_called then last_value else 0 end from qj_fault_count"))
                   .toLongLong() >= m_n;
    }

private:
    qj::db::Connection &m_c;
    int m_n = 0;
};

} // namespace qj::test
