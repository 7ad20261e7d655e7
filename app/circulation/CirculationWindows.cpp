#include "app/circulation/CirculationWindows.h"

#include "app/bases/uFindReaderSort.h"
#include "app/bases/uMDIBaseData.h"
#include "app/circulation/uBookExccedlist.h"
#include "app/circulation/uBorrowBill.h"
#include "app/circulation/uBorrowBill1.h"
#include "app/circulation/uMagzExccedlist.h"
#include "app/circulation/uReaderData.h"
#include "app/circulation/uReaderFirstData.h"
#include "app/circulation/uReaderTypeData.h"
#include "app/circulation/uReaderTypeDataEdit.h"
#include "app/circulation/uReaderfine1.h"
#include "app/shell/uMain.h"
#include "app/shell/uPublic.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

void registerCirculationWindows(TFrmMain &main)
{
    TFrmMain *frame = &main;
    main.wireMdiChild<TFrmBorrowBill>(QStringLiteral("NBorrow"));
    main.wireMdiChild<TFrmBorrowBill1>(QStringLiteral("NBorrowMagz"));

    // The fine desks: modal, created for each use.
    auto fines = [frame](bool periodical) {
        qj::guarded(
            [&] {
                std::unique_ptr<TFrmReaderFine> desk;
                if (periodical)
                    desk = std::make_unique<TFrmReaderFine1>(frame->connection(), frame);
                else
                    desk = std::make_unique<TFrmReaderFine>(frame->connection(), frame);
                qj::ui::execDialog(*desk);
            },
            frame);
    };
    if (QAction *fine = main.findAction(QStringLiteral("NFine")))
        QObject::connect(fine, &QAction::triggered, frame, [fines] { fines(false); });
    if (QAction *fine = main.findAction(QStringLiteral("NFineMagz")))
        QObject::connect(fine, &QAction::triggered, frame, [fines] { fines(true); });

    wireListWindow<TFrmReaderData>(main, QStringLiteral("NReaderSet"));
    wireListWindow<TFrmReaderTypeData>(main, QStringLiteral("NReaderSortSet"));
    main.wireMdiChild<TFrmReaderFirstData>(QStringLiteral("NReaderWordSet"));
    TFrmFindReaderSort::addReaderTypeDialog = [](qj::db::Connection &connection, QWidget *parent) {
        addReaderType(connection, parent);
    };

    // The overdue lists open by themselves at login, yet they are the "逾期列表" of each kind:
    // an operator without that right does not keep them after a change of operator.
    main.governMdiChild<TFrmBookExceedList>(QStringLiteral("NQryExcced"));
    main.governMdiChild<TFrmMagzExceedList>(QStringLiteral("NQryExceed1"));
    main.addAfterLoginHook([frame] {
        if (!ProgramSession().warnOverdueAtStart)
            return;
        // Cascaded, so both can be seen and reached: the periodical list (often empty) behind,
        // the book list in front. The book list opens first: the periodical list is one of its
        // kind and would be taken for it.
        QWidget *books = frame->OpenMdiChild<TFrmBookExceedList>();
        QWidget *periodicals = frame->OpenMdiChild<TFrmMagzExceedList>();
        cascadeMdiChildren(frame->mdiArea(), {periodicals, books});
    });
}

void cascadeMdiChildren(QMdiArea *area, const QList<QWidget *> &children)
{
    QList<QMdiSubWindow *> subs;
    for (QWidget *child : children)
        if (auto *sub = qobject_cast<QMdiSubWindow *>(child ? child->parentWidget() : nullptr))
            subs << sub;
    if (subs.isEmpty())
        return;
    // Each window one title bar lower and to the right of the one behind it; the pile centred.
    const int step = subs.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, subs.first()) + 4;
    int width = 0, height = 0;
    for (int i = 0; i < subs.size(); ++i) {
        width = qMax(width, subs[i]->width() + i * step);
        height = qMax(height, subs[i]->height() + i * step);
    }
    const QSize viewport = area->viewport()->size();
    const QPoint origin(qMax(0, (viewport.width() - width) / 2), qMax(0, (viewport.height() - height) / 2));
    for (int i = 0; i < subs.size(); ++i) {
        subs[i]->move(origin + QPoint(i * step, i * step));
        subs[i]->raise();
    }
    area->setActiveSubWindow(subs.last());
}
