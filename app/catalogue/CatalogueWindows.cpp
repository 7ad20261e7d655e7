/*
 * Connects the main window's catalogue actions to their windows and fills the hooks that other
 * units call: the import hook and the add-record dialogs of the publisher, book and periodical
 * finders. `registerCatalogueWindows` does all of this in one pass over the main window. The two
 * actions wired here directly are looked up by object name and left unconnected when the main
 * window has no such action.
 */
#include "app/catalogue/CatalogueWindows.h"

#include "app/bases/uFindBook.h"
#include "app/bases/uFindMagz.h"
#include "app/bases/uFindPublish.h"
#include "app/bases/uMDIBaseData.h"
#include "app/catalogue/uBookData.h"
#include "app/catalogue/uBookDataEdit.h"
#include "app/catalogue/uBookPreData.h"
#include "app/catalogue/uBookPubData.h"
#include "app/catalogue/uBookRejectData.h"
#include "app/catalogue/uBookShortData.h"
#include "app/catalogue/uFirstData.h"
#include "app/catalogue/uImportData.h"
#include "app/catalogue/uMagzData.h"
#include "app/catalogue/uMagzDataEdit.h"
#include "app/catalogue/uMagzOrderData.h"
#include "app/catalogue/uMagzRejectData.h"
#include "app/catalogue/uPrintBar.h"
#include "app/catalogue/uSortSet.h"
#include "app/shell/uMain.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>

void wireCatalogueImport()
{
    // The lambda forwards all five arguments unchanged to `ShowImportData`; the last one is named
    // `prefix` here and `extra` in the hook's declaration. Until this assignment the hook is
    // empty.
    CatalogueImportHook = [](qj::db::Connection &connection, TXJDBGrid *grid, const QString &mode,
                             const QString &table, const QString &prefix) {
        ShowImportData(connection, grid, mode, table, prefix);
    };
}

void registerCatalogueWindows(TFrmMain &main)
{
    // The lambdas capture this pointer and use `frame` as the connection's context object, so Qt
    // drops each connection when the main window is destroyed.
    TFrmMain *frame = &main;
    // "图书分类": the class tree to maintain the classes; what is chosen there is not used.
    if (QAction *classes = main.findAction(QStringLiteral("NBookSortSet")))
        QObject::connect(classes, &QAction::triggered, frame,
                         [frame] { qj::guarded([frame] { PickClass(frame->connection(), frame); }, frame); });
    main.wireMdiChild<TFrmFirstData>(QStringLiteral("NBookWordSet"));
    wireListWindow<TFrmBookPubData>(main, QStringLiteral("N21"));
    // "图书编目", its two picture buttons and Ctrl+F2 share one action.
    wireListWindow<TFrmBookData>(main, QStringLiteral("NBookSet"));
    // "期刊编目", its two picture buttons and Ctrl+F3 likewise.
    wireListWindow<TFrmMagzData>(main, QStringLiteral("NMagzSet"));
    // Acquisition: the pre-catalogue, subscriptions and discards.
    wireListWindow<TFrmBookPreData>(main, QStringLiteral("NBookPreSet"));
    wireListWindow<TFrmBookShortData>(main, QStringLiteral("NBookShort"));
    wireListWindow<TFrmMagzOrderData>(main, QStringLiteral("NMagzOrder"));
    wireListWindow<TFrmBookRejectData>(main, QStringLiteral("NBookReject"));
    wireListWindow<TFrmMagzRejectData>(main, QStringLiteral("NMagzReject"));
    // Barcode printing is wired only when the main window has an `NBarcode` action.
    if (QAction *barcode = main.findAction(QStringLiteral("NBarcode")))
        QObject::connect(barcode, &QAction::triggered, frame, [frame] {
            qj::guarded([frame] { ShowPrintBar(frame->connection(), frame); }, frame);
        });

    // After these assignments the finders' add actions open `AddPublisher`, `AddBook` and
    // `AddMagz`. Before registration runs, those static hooks hold whatever they were initialised
    // with.
    wireCatalogueImport();
    TFrmFindPublish::addPublisherDialog = AddPublisher;
    TFrmFindBook::addBookDialog = AddBook;
    TFrmFindMagz::addMagzDialog = AddMagz;
}
