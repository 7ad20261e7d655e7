#pragma once
// How a view of a dataset tells the operator that a read the dataset made by itself failed (a
// lazy list's rows read as they were painted, a dropped server session, a file locked while the
// list scrolled): once per failure, from the event loop (never from inside the paint that met
// it), with the database error box, which writes the statement to the log. The dataset holds
// its reads meanwhile, so one paint of many empty rows tries once; the view lets it read again
// after the box (and paints what it shows anew), and after every later failure at once, so the
// next paint tries again and shows the rows once the database answers.
#include <functional>

class QObject;
class QWidget;

namespace qj::db {
class Dataset;
}

/// Called by a view (or its model) hearing the dataset's ReadFailed. dataset answers the view's
/// dataset at the time the notice runs (it may have changed or gone meanwhile: nullptr); repaint
/// paints the view's records anew; the box stands over parent. Nothing runs once view is gone.
void NoticeReadFailure(QObject *view, QWidget *parent, const qj::db::Dataset &failed,
                       std::function<qj::db::Dataset *()> dataset, std::function<void()> repaint);
