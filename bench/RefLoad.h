#pragma once
// The reference load of the benchmarks: 100,000 book copies, 10,000 readers, 200,000 loans.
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
};

/// Writes the load through the data layer into an open database of this system.
void generateReferenceLoad(qj::db::Connection &connection, const RefLoadSize &size = {});

/// A database file holding the reference load, made from db/*.sql on first use and kept in the
/// temporary folder for later runs. Returns its path.
QString referenceDatabase(const RefLoadSize &size = {});

/// The same at a path of the caller's, the load then changed by adapt (in the same file, before
/// it takes its name); made once and kept.
QString loadedDatabase(const QString &path, const RefLoadSize &size,
                       const std::function<void(qj::db::Connection &)> &adapt);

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
