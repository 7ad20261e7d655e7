#pragma once
// The operator's module rights outside the main menu. A picker or finder whose maintenance
// buttons stand for a governed window ("增加" of the book finder adds a catalogue record, the
// class picker's buttons change the classification) follows that window's right: without it
// the buttons stay disabled, as the window's own menu item does.
#include "Session.h"

#include <QString>

namespace qj::db {
class Connection;
}

/// The module ids of UserModule whose windows a picker or finder stands for.
namespace ModuleRight {
inline constexpr int BookCatalogue = 0;        ///< "图书编目"
inline constexpr int BookClasses = 1;          ///< "图书分类" (图书类别)
inline constexpr int ReaderTypes = 4;          ///< "读者类别"
inline constexpr int PeriodicalCatalogue = 23; ///< "期刊编目"
} // namespace ModuleRight

/// Whether the session's operator (its userCode) holds the right to module moduleId, read from
/// UserModule now. False without an operator, without the operator's row, and when the rights
/// cannot be read: a right is only ever granted explicitly.
bool OperatorHasRight(qj::db::Connection &connection, const Session &session, int moduleId);
