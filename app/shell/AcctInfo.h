#pragma once
// The library's settings row (AcctInfo): the first row by Id is the one every window reads and
// the settings dialog edits. Making sure it exists and copying it into a session are two steps:
// a window that only writes to the row needs the first, and only the login, the settings' save
// and a restore need the session to hold what the row says.
class QString;
struct Session;

namespace qj::db {
class Connection;
}

/// Makes sure the settings row exists: an empty AcctInfo gets a row with the defaults the
/// program then works with (the library's name the product title, no fines, the overdue lists
/// at start, 30 days for a new item), so every later start reads the same values.
void EnsureAcctInfo(qj::db::Connection &connection);

/// Copies the settings row (the first by Id) into the session's settings values. Without a row
/// the session takes the values of a newly made one. Nothing is set when the read fails.
void LoadAcctInfo(qj::db::Connection &connection, Session &session);
