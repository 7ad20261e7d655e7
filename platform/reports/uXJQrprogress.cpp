/*
 * Shows a modal window that drives a print run and reports how far it has got. A zero-interval
 * timer calls the run's step once per event-loop turn until step returns false, which sets m_done.
 * A second timer polls the run's progress every PollMs and moves the bar. Once the run is done,
 * the bar is shown full and the polling timer is restarted with LingerMs, so its next tick closes
 * the window with accept. Cancel stops the stepping, cancels the run and rejects.
 */
#include "platform/reports/uXJQrprogress.h"

#include "platform/reports/ReportPrinting.h"
#include "platform/ui/Prompt.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int PollMs = 100;
constexpr int LingerMs = 500; // how long the full bar stays before the window closes
} // namespace

TPrintProgressForm::TPrintProgressForm(qj::reports::PrintRun &run, QWidget *parent)
    : QDialog(parent)
    , m_run(run)
{
    setObjectName(QStringLiteral("PrintProgressForm"));
    setWindowTitle(QStringLiteral("正在打印..."));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->setValue(0);
    Gauge->setTextVisible(false);
    Gauge->setMinimumWidth(280);
    Info = new QLabel(this);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setAlignment(Qt::AlignCenter);
    CancelButton = new QPushButton(QStringLiteral("取 消"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Gauge);
    layout->addWidget(Info);
    layout->addWidget(CancelButton, 0, Qt::AlignHCenter);

    Timer1 = new QTimer(this);
    Timer1->setInterval(PollMs);
    connect(Timer1, &QTimer::timeout, this, &TPrintProgressForm::tick);
    m_pages = new QTimer(this);
    m_pages->setInterval(0);
    connect(m_pages, &QTimer::timeout, this, [this] {
        if (!m_run.step()) {
            m_pages->stop();
            m_done = true;
        }
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        m_pages->stop();
        m_run.cancel();
        reject();
    });
}

void TPrintProgressForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent comes again each time the window is shown after being hidden, so the run and its
    // timers are started only the first time.
    if (m_started)
        return;
    m_started = true;
    m_done = false;
    m_pages->start();
    Timer1->start();
}

void TPrintProgressForm::tick()
{
    // The interval equals LingerMs only after the done branch below has restarted the timer with
    // it, so this tick ends the linger and closes the window.
    if (Timer1->interval() == LingerMs) {
        Timer1->stop();
        accept();
        return;
    }
    if (m_done) {
        Timer1->stop();
        Gauge->setValue(100);
        Info->setText(QStringLiteral("100 %"));
        // repaint draws the full bar and the 100 % text at once, before the linger begins.
        repaint();
        Timer1->start(LingerMs);
        return;
    }
    const int progress = m_run.progress();
    // Only multiples of 5 are shown: a progress of 37 leaves the bar and text as they were, while
    // 40 updates them.
    if (progress % 5 == 0) {
        Gauge->setValue(progress);
        Info->setText(QString::number(progress) + QStringLiteral("% "));
    }
}

void ShowPrintProgress(qj::reports::PrintRun &run, QWidget *parent)
{
    TPrintProgressForm form(run, parent);
    qj::ui::execDialog(form);
}
