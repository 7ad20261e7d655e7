#pragma once
// The preview window of every report. It lays the report's pages out a few records at a time
// from the event loop, so the first page shows at once and "停止" ends a long run; it zooms,
// turns pages, prints, opens and saves prepared pages ("*.QRP"; a long file is read from the
// event loop too) and exports them through the registered filters; it finds a text and changes
// the paper.
#include <QDialog>

class QAction;
class QActionGroup;
class QButtonGroup;
class QLabel;
class QMenu;
class QProgressBar;
class QScrollArea;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class TRMReport;

class TfrmNetScapePreview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNetScapePreview(TRMReport *report, QWidget *parent = nullptr);
    ~TfrmNetScapePreview() override;

    int currentPage() const { return m_page; } // 0-based
    /// The report shown.
    TRMReport *report() const { return m_report; }
    void setCurrentPage(int page);
    /// The zoom as a factor of the printed size (1 = 100%).
    double zoom() const;
    /// Whether pages are still being laid out (the window cannot close meanwhile).
    bool isBusy() const;
    /// The text of the status bar's first panel.
    QString statusText() const { return m_statusText; }

    /// Asks for a file of prepared pages and shows its first page at once; the rest is read from
    /// the event loop (the window is busy meanwhile, and "停止" keeps the pages read so far).
    void openPrepared();
    /// Asks for a file; the prepared pages go to a "*.QRP", any other kind through its filter.
    void savePrepared();
    /// Writes the pages as the save dialog's filter line `filter` asks: 0 the prepared pages, 1
    /// and on the registered export filters in order; -1 (not known) goes by the file's
    /// extension. A name without an extension gets the kind's. False after a message when the
    /// file cannot be written.
    bool saveAs(const QString &path, int filter);
    /// The name the save dialogs suggest: the template's file name, else the report's title,
    /// with `suffix`.
    QString suggestedName(const QString &suffix) const;
    void findText();
    void pageSetup();
    void exportExcel();
    void exportPdf();

    QScrollArea *QRPreview1;
    QMenu *ProcMenu;
    QAction *Menu100, *MenuWidth, *MenuPage;
    QStatusBar *StatusBar;
    QProgressBar *ProgressBar;
    QToolBar *ToolBar;
    QToolButton *tbLine, *btn100, *btnOnePage, *btnPageWidth, *btnPrint, *btnTop, *btnPrevPage, *btnNextPage,
        *btnLast, *ToolButton1, *btnSave, *btnClose;

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class ZoomMode { Percent, PageWidth, WholePage };

    void startRun();
    void runChunk();
    void loadChunk();
    void pagesChanged();
    void updateNavigation();
    void setBusy(bool busy);
    void setZoom(ZoomMode mode, int percent = 100);
    void menuZoom(QAction *action);
    void closeClicked();
    void refresh();
    void setCaption(const QString &caption);

    TRMReport *m_report;
    int m_page = 0;
    ZoomMode m_zoomMode = ZoomMode::Percent;
    int m_percent = 100;
    bool m_firstPageShown = false;
    bool m_busy = false;
    QString m_statusText;
    QString m_title;
    QString m_findText;
    QTimer *m_run;
    QTimer *m_load;            // reads an opened file's pages
    QString m_titleBeforeOpen; // back when the file opened turns out damaged
    QLabel *m_image;
    QLabel *m_statusPanel, *m_pagePanel;
    QButtonGroup *m_zoomButtons;
    QActionGroup *m_zoomItems;
    QList<QToolButton *> m_idleOnly; // buttons that act on finished pages only
};
