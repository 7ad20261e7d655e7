#pragma once
// What the report windows open from the subsystems beside them: the catalogue's class picker
// and the lending desk's reservation lists. The reports do not include those folders; the
// composition root (app/windows) fills these in, and an empty hook opens nothing.
#include <QString>

#include <functional>

class QWidget;

namespace qj::db {
class Connection;
}

/// A class chosen in the class picker: its code and, where the way of choosing tells it, its key.
struct PickedClass {
    QString sortCode; ///< empty when nothing was chosen
    QString classKey; ///< may be empty with a code: the key is then looked up from the code
};

struct ReportHooks {
    /// The class picker on the classes of connection, modal over parent.
    std::function<PickedClass(qj::db::Connection &connection, QWidget *parent)> pickClass;
    /// "预约查询" of books and of periodicals: every reservation of connection, oldest first,
    /// modal over owner.
    std::function<void(qj::db::Connection &connection, QWidget *owner)> bookReservations;
    std::function<void(qj::db::Connection &connection, QWidget *owner)> periodicalReservations;
};

/// Filled in by the composition root.
inline ReportHooks ReportWindowHooks;
