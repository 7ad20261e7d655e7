#pragma once
// The session: who is logged in, the working date and the settings read at login. A plain
// value; the program owns one (ProgramSession), and a test builds its own. Code that holds rules
// (the lending and fine desks' engines, the catalogue's, subscriptions' and discards' edit
// engines, the rights check, the settings' loader LoadAcctInfo) is handed the session by the
// window that made or called it and never reaches for the program's.
//
// There is no copy of the operator's password here: passwords are stored as salted hashes, and
// the screen lock re-checks the typed password against the stored hash (see PasswordHash.h).
#include "platform/db/Currency.h"

#include <QDate>
#include <QString>

/// The library's settings, copies of its AcctInfo row, with the values a newly made row holds:
/// the one place of those defaults. The session starts from them, EnsureAcctInfo writes them into
/// the row it makes, and LoadAcctInfo copies the row's columns into them.
struct LibrarySettings {
    QString libraryName;                   ///< CorpName (a newly made row names the product)
    qj::db::Currency bookFinePerDay;       ///< PerFine
    qj::db::Currency periodicalFinePerDay; ///< PerFine1
    bool chargeOverdueFines = false;       ///< IfFine
    bool warnOverdueAtStart = true;        ///< IfExcced
    bool promptReborrow = true;            ///< Ifrepeat (stored and edited; nothing depends on it)
    int newItemDays = 30;                  ///< InDay
};

/// The session holds the settings values as its own (session.newItemDays), with the login values.
struct Session : LibrarySettings {
    // ---- Login values ----
    /// `SystemUser.UseCode` of the logged-in operator; empty until the first login.
    QString userCode;
    /// `UseName` of the operator (status bar, screen lock caption, `Operator` of loans).
    QString userName;
    /// The working date confirmed at login: the system's current day for due dates, overdue
    /// days, fines, daily queries, the clearing's default range and the status bar.
    QDate businessDate;

    /// Back to no login and the settings' defaults (program end; tests): empty texts, a null
    /// business date, and LibrarySettings as it starts.
    void clear() { *this = Session(); }
};

/// The session of the running program: filled by login, the working date and the settings.
/// Only windows call this, at their edge (the main window, dialogs, list and query windows, the
/// launchers that wire them), and hand it to the engines and helpers below them. It lives for
/// the whole run (the program has one GUI thread).
Session &ProgramSession();
