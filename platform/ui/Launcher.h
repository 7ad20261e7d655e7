#pragma once
// Opening a file or URL in another application. Tests install a recorder so nothing is ever
// started from a test, and answer the desktop's question of which program opens a type of file.
#include <QString>

#include <functional>

namespace qj::ui {

struct LaunchRequest {
    QString target; // a file path or URL to open
};

/// Opens a file or URL with the desktop's default application; false when it could not.
bool openExternal(const QString &fileOrUrl);

/// Whether the desktop has a program registered for the file's type: the desktop entry that
/// `xdg-mime query default <type>` names. The desktop's opener itself starts whether or not
/// one is, so its start tells nothing. True where the desktop cannot be asked (no xdg-mime, a
/// type it does not know): the opener's start then decides.
bool hasDesktopOpener(const QString &file);
/// Opens a document written for the operator in the program registered for its type; false,
/// with nothing started, when none is registered, and false when the opener did not start.
bool openDocument(const QString &file);

/// Installs a launcher for tests; an empty function restores the real one.
void setLauncher(std::function<bool(const LaunchRequest &)> launcher);
/// Installs the desktop's answer for tests: the desktop entry registered for a MIME type, ""
/// for none. An empty function restores the real question. While a test launcher is installed
/// without an answer, every type has a program (a test never asks the real desktop).
void setDesktopOpenerQuery(std::function<QString(const QString &mimeType)> query);

} // namespace qj::ui
