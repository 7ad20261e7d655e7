#pragma once
// How a database error reaches the operator: one Chinese sentence for what happened, the
// engine's own text as a detail line where it may tell more, and the statement only in the
// program's log (which also keeps the engine's text).
#include "platform/db/DbError.h"

class QWidget;

namespace qj::ui {

/// The sentence for a kind of database error, e.g. Locked: the database is in use at another
/// workstation.
QString dbErrorSentence(qj::db::DbErrorKind kind);

/// The text of the box: the sentence, then the engine's text on a line of its own (a lost
/// connection, a database held by another workstation: the sentence alone).
QString dbErrorText(const qj::db::DbError &error);

/// The text of a box shown while a database error is being handled. A window words a failure
/// in its own terms ("存盘失败！"), which say that trying again may help: a database restored
/// under this workstation asks more of the operator (leave the program and come back), so its
/// sentence follows the window's words, whatever the window. Any other text stays as it is.
QString boxTextForHandledError(const QString &text);

/// Writes the error with its statement to the program's log.
void logDbError(const qj::db::DbError &error);

/// The database error whose handler is running (in this frame or one that called it), or
/// nullptr.
const qj::db::DbError *handledDbError();

/// Writes the database error being handled, if any, to the log with the text the operator is
/// shown for it. Every message box calls it.
void logHandledDbError(const QString &shown);

/// Logs the error and shows the error box.
void showDbError(const qj::db::DbError &error, QWidget *parent = nullptr);

} // namespace qj::ui
