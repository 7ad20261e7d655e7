#include "app/catalogue/CatalogueWindows.h"

#include "app/catalogue/uPrintBar.h"
#include "app/catalogue/uSortSet.h"
#include "app/shell/uMain.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>

void registerCatalogueWindows(TFrmMain &main)
{
    TFrmMain *frame = &main;
    // "图书分类": the class tree to maintain the classes; what is chosen there is not used.
    if (QAction *classes = main.findAction(QStringLiteral("NBookSortSet")))
        QObject::connect(classes, &QAction::triggered, frame,
                         [frame] { qj::guarded([frame] { PickClass(frame); }, frame); });
    if (QAction *barcode = main.findAction(QStringLiteral("NBarcode")))
        QObject::connect(barcode, &QAction::triggered, frame,
                         [frame] { qj::guarded([frame] { ShowPrintBar(frame); }, frame); });
}
