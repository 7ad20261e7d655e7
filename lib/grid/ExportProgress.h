#pragma once
// The window a long export shows while it reads a grid's rows: how many of them it has read, so
// that an export of a million copies, which takes minutes, is not taken for a hung program.
#include <memory>

class QDialog;
class QProgressBar;
class QWidget;

namespace qj::db {
class Dataset;
}

class ExportProgress {
public:
    /// Lists of at least this many rows show the window; shorter ones are written in a blink.
    static constexpr int ShownFrom = 5000;

    /// Shows the window over parent while it lives, when the dataset is open and long enough; the
    /// bar follows the dataset's walks (Dataset::setWalkProgress). Learns the dataset's count.
    ExportProgress(QWidget *parent, qj::db::Dataset *dataset);
    ~ExportProgress();
    ExportProgress(const ExportProgress &) = delete;
    ExportProgress &operator=(const ExportProgress &) = delete;

private:
    /// The walk reads on from the row: the bar and the window painted at once, without running
    /// the event loop (which would paint other windows, and read rows, in the middle of a read).
    void reached(int row);

    qj::db::Dataset *m_dataset = nullptr; // set while it watches
    std::unique_ptr<QDialog> m_window;
    QProgressBar *m_bar = nullptr;
    int m_shown = -1; // the bar's last painted value
};
