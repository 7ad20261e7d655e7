#include "lib/grid/ExportProgress.h"

#include "platform/db/Dataset.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ExportProgress::ExportProgress(QWidget *parent, qj::db::Dataset *dataset)
{
    if (!dataset || !dataset->isActive())
        return;
    int rows = 0;
    try {
        rows = dataset->recordCount();
    } catch (const std::exception &) {
        return; // the export meets the same failure and reports it
    }
    if (rows < ShownFrom)
        return;
    m_window = std::make_unique<QDialog>(parent);
    m_window->setObjectName(QStringLiteral("ExportProgress"));
    m_window->setWindowTitle(QStringLiteral("数据导出"));
    m_window->setFont(QFont(QStringLiteral("宋体"), 9));
    m_window->setFixedSize(300, 80);
    // A border of its own: the window stands over the export dialog, which has the same
    // face, and must not read as a part of it where the desktop draws no border.
    auto *frame = new QFrame(m_window.get());
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *label = new QLabel(QStringLiteral("正在导出数据，请稍候..."), frame);
    m_bar = new QProgressBar(frame);
    m_bar->setObjectName(QStringLiteral("Gauge"));
    m_bar->setRange(0, rows);
    m_bar->setValue(0);
    m_bar->setFormat(QStringLiteral("%v / %m"));
    auto *inner = new QVBoxLayout(frame);
    inner->addWidget(label);
    inner->addWidget(m_bar);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    m_window->show();
    // Once, before any row is read: the window is put on the screen.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_dataset = dataset;
    m_dataset->setWalkProgress([this](int row) { reached(row); });
}

ExportProgress::~ExportProgress()
{
    if (m_dataset)
        m_dataset->setWalkProgress({});
}

void ExportProgress::reached(int row)
{
    // A hundredth of the list at a time: painting costs nothing beside the rows read between.
    const int step = std::max(1, m_bar->maximum() / 100);
    if (m_shown >= 0 && row - m_shown < step && row >= m_shown)
        return;
    m_shown = row;
    m_bar->setValue(std::min(row, m_bar->maximum()));
    m_window->repaint();
}
