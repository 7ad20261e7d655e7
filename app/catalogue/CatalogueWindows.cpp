#include "app/catalogue/CatalogueWindows.h"

#include "app/catalogue/uPrintBar.h"
#include "app/shell/uMain.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>

void registerCatalogueWindows(TFrmMain &main)
{
    TFrmMain *frame = &main;
    if (QAction *barcode = main.findAction(QStringLiteral("NBarcode")))
        QObject::connect(barcode, &QAction::triggered, frame,
                         [frame] { qj::guarded([frame] { ShowPrintBar(frame); }, frame); });
}
