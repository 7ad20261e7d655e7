#pragma once
// The named bitmaps of the edits and calendars, drawn by our own code: "XJCALBMP" (a
// calculator), "XJDATEBMP" (a calendar leaf), "XJFINDBMP" (a magnifier) and "TodayBmp" (26 × 15,
// the calendar's today mark, on white).
#include <QPixmap>
#include <QString>

namespace qj::controls {

/// The bitmap of that name; a null picture for an unknown name.
QPixmap XJControlBitmap(const QString &name);

} // namespace qj::controls
