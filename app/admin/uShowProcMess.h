#pragma once
// The small progress window shown while the database is being compacted.
#include "app/shell/uBaseD.h"

class QLabel;
class QProgressBar;

class TFrmShowProcMess : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmShowProcMess(QWidget *parent = nullptr);

    QLabel *Lb;
    QProgressBar *PB; // 0 to 100

    /// Sets the progress and paints it at once (the work runs on this thread).
    void setProgress(int percent);
};
