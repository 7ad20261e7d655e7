/*
 * Connects the main window's administration actions to their windows and database operations, and
 * adds the exit backup and compaction as an exit hook. Each handler runs through qj::guarded with
 * the main window. Each modal window is built on the stack from the main window's connection, so
 * it lives only while its dialog runs.
 */
#include "AdminWindows.h"

#include "DatabaseFileMenu.h"
#include "uClearData.h"
#include "uParameter.h"
#include "uRightSet.h"
#include "uUpData.h"

#include "app/shell/uMain.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>

namespace {

/// Shows a window of class T modally with the main window as its owner.
template <class T>
void showModal(TFrmMain *frame)
{
    T window(frame->connection(), frame);
    qj::ui::execDialog(window);
}

} // namespace

void registerAdminWindows(TFrmMain &main)
{
    TFrmMain *frame = &main;
    // An action that findAction does not find is skipped without any message, so a menu item under
    // another object name gets no handler.
    auto wire = [frame](const char *name, std::function<void()> handler) {
        if (QAction *action = frame->findAction(QString::fromLatin1(name)))
            QObject::connect(action, &QAction::triggered, frame,
                             [frame, handler] { qj::guarded(handler, frame); });
    };
    wire("NOperatorRight", [frame] { showModal<TFrmRightSet>(frame); });
    wire("NParameter", [frame] { showModal<TFrmParameter>(frame); });
    wire("Nupdate", [frame] { showModal<TFrmUpData>(frame); });
    wire("NClearData", [frame] { showModal<TFrmClearData>(frame); });
    wire("NBackup", [frame] { NBackupClick(frame->connection(), frame); });
    wire("NRestore", [frame] { NRestoreClick(frame->connection(), frame); });
    wire("NCopa", [frame] { NCopaClick(frame->connection(), frame); });
    main.addExitHook([frame] { ExitBackupAndCompact(frame->connection(), frame); });
}
