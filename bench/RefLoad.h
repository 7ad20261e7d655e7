#pragma once
// The reference load of the benchmarks: 100,000 book copies, 10,000 readers, 200,000 loans; and
// its periodical twin: the same load with 100,000 periodical issues and 200,000 periodical loans.
// The same generator writes it at ten times (1,000,000 copies, 100,000 readers, 2,000,000 loans,
// 1,000,000 issues): the benchmarks run each step at both sizes, their argument the multiple.
#include "platform/db/Connection.h"
#include "platform/ui/Prompt.h"

#include <QString>

#include <functional>
#include <random>

namespace qj::bench {

struct RefLoadSize {
    int copies = 100000;
    int readers = 10000;
    int loans = 200000;
    int issues = 100000; // the periodical twin's issues (its loans: as many as the books')

    /// The reference load multiplied by times (1 or 10 in the benchmarks).
    static RefLoadSize times(int times)
    {
        return {100000 * times, 10000 * times, 200000 * times, 100000 * times};
    }
};

/// Writes the load through the data layer into an open database of this system.
void generateReferenceLoad(qj::db::Connection &connection, const RefLoadSize &size = {});

/// A database file holding the reference load, made from db/*.sql on first use and kept in the
/// temporary folder for later runs (its name carries the size and the schema's hash). Returns
/// its path.
QString referenceDatabase(const RefLoadSize &size = {});

/// The same at a path of the caller's, made once and kept: a copy of the reference load changed
/// by adapt (in the same file, before it takes its name), or without adapt the load written
/// there.
QString loadedDatabase(const QString &path, const RefLoadSize &size,
                       const std::function<void(qj::db::Connection &)> &adapt);
/// Writes the periodical issues and their loans into a database holding the reference load
/// (whose readers borrow them): 50 periodicals, each with its ISSN, class and call numbers
/// (class code + "/" + n), issues of 2004 to 2013 (those of 2013 current), every tenth on loan.
void generatePeriodicalLoad(qj::db::Connection &connection, const RefLoadSize &size = {});

/// A database file holding the reference load and its periodical twin, made on first use and
/// kept in the temporary folder for later runs. Returns its path.
QString referencePeriodicalDatabase(const RefLoadSize &size = {});

/// A copy that is not on loan in the reference load (its open loans have codes ending in 1).
QString freeCode(int n);

/// Answers every box at once: a reservation offer is declined, a notice acknowledged. It holds
/// no state, so desks on several threads may share it.
class QuietPrompt : public qj::ui::PromptResponder {
public:
    qj::ui::PromptAnswer answer(const qj::ui::PromptRequest &r) override;
};

/// A realistic Chinese book title.
QString randomTitle(std::mt19937 &rng);

} // namespace qj::bench
