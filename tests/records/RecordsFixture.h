#pragma once
// The test database with the record-structure tables of data/records.sql (on either engine),
// its folder taken as the program's, a data module over it set as dmDatabase, and the structures
// the tests use stored in tRctStr by the framework's own SaveStructure.
#include "lib/records/uDMDataBase.h"
#include "lib/records/uXJRctStr.h"
#include "tests/support/TestDatabase.h"

#include <memory>

namespace qj::test {

class RecordsDatabase {
public:
    RecordsDatabase();
    ~RecordsDatabase();
    qj::db::Connection &connection() { return m_db.connection(); }
    TestDatabase &database() { return m_db; }
    qj::records::TdmDatabase &dm() { return *m_dm; }

    /// "BMaterial": the material table.
    static void describeMaterial(qj::records::TXJRctStr &s);
    /// "BStock": the stock document, its part and supplier looked up by code.
    static void describeStock(qj::records::TXJRctStr &s);
    /// "BWorker": the staff.
    static void describeWorker(qj::records::TXJRctStr &s);
    /// "EMaterial": the new-material dialog's rows, each naming its vertical grid.
    static void describeNewMaterial(qj::records::TXJRctStr &s);
    /// Stores the four structures under their codes.
    void storeStructures();

private:
    TestDatabase m_db;
    std::unique_ptr<qj::records::TdmDatabase> m_dm;
};

/// A section added to a structure, with the fields tests most often set.
qj::records::TMstSection *addSection(qj::records::TXJRctStr &s, const QString &field, const QString &caption,
                                     const QString &table = {}, const QString &lookUp = {},
                                     const QString &lookupKey = {}, const QString &action = {});

/// A search condition added to a structure.
qj::records::TFindsection *addFindSection(qj::records::TXJRctStr &s, const QString &field,
                                          const QString &caption, const QString &table, const QString &op,
                                          const QString &type, const QString &inputType = {});

} // namespace qj::test
