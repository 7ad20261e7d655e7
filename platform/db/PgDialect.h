#pragma once
// The layer's SQL as the PostgreSQL server reads it. Code writes one SQL for both engines; the
// few forms that differ are turned here, outside string literals and comments:
//   ?                      -> $1, $2, ... in order
//   x COLLATE GBK          -> convert_to(x, 'GB18030')   (GBK byte order; never fails on a
//                                                         character outside GBK)
//   COLLATE NOCASE/BINARY  -> dropped (text columns compare without case by their type)
//   quote(x)               -> quote_nullable(x)   (a value as exact text: 'NULL' for null, any
//                                                 other value quoted, so that text read in a
//                                                 transaction finds the row again in it)
//   number_text(x)         -> (trim_scale(cast(x as numeric))::text)   (a number as the operator
//                                                 writes it; the file's own function, NumberText.h)
// Everything else (julianday, iif, LIMIT, ||, substr, true/false) is understood by both: the
// server's database carries julianday() and iif() as functions.
#include <QString>

namespace qj::db {

struct ServerSql {
    QString text;
    int parameters = 0;
};

ServerSql toServerSql(const QString &sql);

} // namespace qj::db
