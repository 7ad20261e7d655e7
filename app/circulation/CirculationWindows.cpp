#include "app/circulation/CirculationWindows.h"

#include "app/circulation/uBookDest.h"
#include "app/circulation/uBookExccedlist.h"
#include "app/circulation/uBorrowBill.h"
#include "app/circulation/uMagzDest.h"
#include "app/circulation/uMagzExccedlist.h"
#include "app/shell/uMain.h"
#include "app/shell/uPublic.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>

void registerCirculationWindows(TFrmMain &main)
{
    TFrmMain *frame = &main;
    if (QAction *borrow = main.findAction(QStringLiteral("NBorrow")))
        QObject::connect(borrow, &QAction::triggered, frame, [frame] {
            qj::guarded([&] { frame->OpenMdiChild<TFrmBorrowBill>(); }, frame);
        });

    // "预约查询": every reservation, oldest first.
    auto reservations = [frame](bool periodical) {
        qj::guarded([&] {
            std::unique_ptr<TFrmBookDest> dest;
            if (periodical)
                dest = std::make_unique<TFrmMagzDest>(frame);
            else
                dest = std::make_unique<TFrmBookDest>(frame);
            dest->openForReader(QString());
            qj::ui::execDialog(*dest);
        }, frame);
    };
    if (QAction *dest = main.findAction(QStringLiteral("NDest")))
        QObject::connect(dest, &QAction::triggered, frame, [reservations] { reservations(false); });
    if (QAction *dest = main.findAction(QStringLiteral("NDest1")))
        QObject::connect(dest, &QAction::triggered, frame, [reservations] { reservations(true); });

    main.addAfterLoginHook([frame] {
        if (!WarnOverdueAtStart)
            return;
        // Both lists end up centred, the periodical one on top.
        frame->centreMdiChild(frame->OpenMdiChild<TFrmBookExceedList>());
        frame->centreMdiChild(frame->OpenMdiChild<TFrmMagzExceedList>());
    });
}
