#pragma once
// The window shown while a report prints: the share printed and a button that cancels.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace qj::reports {
class PrintRun;
}

class TPrintProgressForm : public QDialog {
    Q_OBJECT
public:
    TPrintProgressForm(qj::reports::PrintRun &run, QWidget *parent = nullptr);

    QProgressBar *Gauge;
    QLabel *Info;
    QPushButton *CancelButton;
    QTimer *Timer1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void tick();

    qj::reports::PrintRun &m_run;
    QTimer *m_pages; // prints a page per turn of the event loop
    bool m_done = false;
    bool m_started = false;
};

/// Prints the run inside the progress window, shown modally.
void ShowPrintProgress(qj::reports::PrintRun &run, QWidget *parent = nullptr);
