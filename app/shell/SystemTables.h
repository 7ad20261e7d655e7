#pragma once
// The tables every database of this system holds (db/schema.sql): the operators and their
// rights, the books, the readers, the loans and the record structures of the windows. A database
// without one of them is another program's, and nothing of this system opens it as its own. The
// program and its tools name them to the data layer (qj::db::Connection::setSystemTables) before
// they open a database: the data module, kelpo-createdb, the tests and the benchmarks.
#include <QStringList>

inline QStringList systemTables()
{
    return {QStringLiteral("SystemUser"), QStringLiteral("UserModule"), QStringLiteral("Bookinfo"),
            QStringLiteral("Readerinfo"), QStringLiteral("Borrowinfo"), QStringLiteral("TableStructure")};
}
