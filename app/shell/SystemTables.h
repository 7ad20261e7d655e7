#pragma once
// The tables every database of this system holds (db/schema.sql): the operators and their
// rights, the books, the readers, the loans and the record structures of the windows. A database
// without one of them is another program's, and nothing of this system opens it as its own. The
// program, its tests and its benchmarks name them to the data layer with every database they
// open as this system's (qj::db::Connection::open).
#include <QStringList>

inline QStringList systemTables()
{
    return {QStringLiteral("SystemUser"), QStringLiteral("UserModule"), QStringLiteral("Bookinfo"),
            QStringLiteral("Readerinfo"), QStringLiteral("Borrowinfo"), QStringLiteral("TableStructure")};
}
