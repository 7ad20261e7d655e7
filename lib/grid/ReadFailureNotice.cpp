#include "lib/grid/ReadFailureNotice.h"

#include "platform/db/Dataset.h"
#include "platform/ui/DbErrorBox.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

void NoticeReadFailure(QObject *view, QWidget *parent, const qj::db::Dataset &failed,
                       std::function<qj::db::Dataset *()> dataset, std::function<void()> repaint)
{
    if (!view || !failed.readFailure())
        return;
    // The first failed read of a failure is told; the reads tried again while it lasts are not.
    const bool tell = failed.readFailures() == 1;
    const qj::db::DbError error = *failed.readFailure();
    QMetaObject::invokeMethod(
        view,
        [view, parent = QPointer<QWidget>(parent), tell, error, dataset = std::move(dataset),
         repaint = std::move(repaint)] {
            const QPointer<QObject> alive(view);
            if (tell)
                qj::ui::showDbError(error, parent);
            if (!alive)
                return;
            if (qj::db::Dataset *d = dataset())
                d->resumeReads();
            // The rows left empty under the box are read again as they are painted now; a later
            // failure waits for the next paint the operator makes.
            if (tell)
                repaint();
        },
        Qt::QueuedConnection);
}
