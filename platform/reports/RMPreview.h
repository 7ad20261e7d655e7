#pragma once
// The preview window of prepared pages: page navigation, zoom, opening and saving prepared
// pages, print, find, page setup, Excel and PDF export. The pages themselves cannot be edited.
#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;
class TRMReport;

class TRMPreview : public QDialog {
    Q_OBJECT
public:
    explicit TRMPreview(TRMReport *report, QWidget *parent = nullptr);

    int currentPage() const { return m_page; }   // 0-based
    void setCurrentPage(int page);
    /// The zoom as a factor of the printed size (1 = 100%).
    double zoom() const;
    void setZoomText(const QString &text);
    /// Asks for a file name and writes the prepared pages as PDF.
    void exportPdf();
    /// Asks for a file of prepared pages and shows it.
    void openPrepared();
    /// Asks for a file name and keeps the prepared pages there.
    void savePrepared();
    /// Asks for a text and shows the next page that holds it, starting after the current one
    /// (and from the first page when nothing follows).
    void findText();
    /// The paper dialog; a changed paper prepares the pages again.
    void pageSetup();
    /// Asks for a file name and writes the pages' texts to an Excel workbook.
    void exportExcel();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    TRMReport *m_report;
    int m_page = 0;
    QString m_findText;
    QComboBox *m_zoom;
    QLabel *m_pageLabel;
    QLabel *m_image;
    QScrollArea *m_scroll;
    QToolButton *m_first, *m_prior, *m_next, *m_last;
};
