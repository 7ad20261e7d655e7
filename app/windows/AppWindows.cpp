/*
 * Ties the subsystems together at start. wireSubsystemHooks stores into the shared hook objects
 * the functions that open the import wizard, the class picker and the two reservation lists.
 * registerProgramWindows calls it before each subsystem adds its windows to the main window, so
 * the hooks are set before any registered window can use them.
 */
#include "app/windows/AppWindows.h"

#include "app/admin/AdminWindows.h"
#include "app/catalogue/CatalogueWindows.h"
#include "app/catalogue/uImportData.h"
#include "app/catalogue/uSortSet.h"
#include "app/circulation/CirculationWindows.h"
#include "app/circulation/uBookDest.h"
#include "app/circulation/uMagzDest.h"
#include "app/circulation/uReaderData.h"
#include "app/reports/ReportHooks.h"
#include "app/reports/ReportWindows.h"
#include "platform/ui/Prompt.h"

namespace {

/// "预约查询": every reservation, oldest first, modal over its owner.
template <class Window>
void showReservations(qj::db::Connection &connection, QWidget *owner)
{
    // Built on the stack and run modally, so the window lives only for this call; the empty reader
    // is what gives the full list.
    Window window(connection, owner);
    window.openForReader(QString());
    qj::ui::execDialog(window);
}

PickedClass pickClass(qj::db::Connection &connection, QWidget *parent)
{
    TFrmSortSet picker(connection, parent);
    qj::ui::execDialog(picker);
    // Returns whatever code and key the picker holds when its modal run ends.
    return {picker.SelectedSortCode, picker.SelectedClassKey};
}

} // namespace

void wireSubsystemHooks()
{
    ReaderImportHook = [](qj::db::Connection &connection, TXJDBGrid *grid, const QString &mode,
                          const QString &table,
                          const QString &prefix) { ShowImportData(connection, grid, mode, table, prefix); };
    // Plain assignments, so calling this again only stores the same functions; each window type
    // gets its own instantiation of showReservations.
    ReportWindowHooks.pickClass = pickClass;
    ReportWindowHooks.bookReservations = showReservations<TFrmBookDest>;
    ReportWindowHooks.periodicalReservations = showReservations<TFrmMagzDest>;
}

void registerProgramWindows(TFrmMain &main)
{
    wireSubsystemHooks();
    registerAdminWindows(main);
    registerCirculationWindows(main);
    registerCatalogueWindows(main);
    registerReportWindows(main);
}
