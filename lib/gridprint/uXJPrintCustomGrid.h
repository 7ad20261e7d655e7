#pragma once
// The base of the grid printer: page settings, fonts, the expression lines of page header,
// page footer, grid head and grid foot, the in-memory report with its page header and footer
// bands, titles and summary, and panels printed into bands or turned into text lines. The grid
// printer proper (TXJPrintGrid) derives from it, builds the grid's columns and runs the report.
//
// Lengths: the settings and the measures of texts and panels are screen pixels, as a window
// lays its controls out; the report's template is in millimetres, so everything placed on a
// band is converted (pixelsToMm) at the screen's resolution.
#include "lib/gridprint/uXJPGPage.h"
#include "platform/reports/ReportTemplate.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;
class TRMReport;

namespace qj::gridprint {

/// A font with its colour, as the settings keep them (the RTF export writes the colour).
struct TPrintFont {
    QFont font = QFont(QStringLiteral("宋体"), 9);
    QColor color = Qt::black;
};

/// One expression line split into its parts: text after "<<" is the left part, after "||" the
/// centre, after ">>" the right; text before any marker is left. Parts are trimmed. Markers
/// inside a quoted literal ('...' or "...") belong to the literal.
struct TExprLine {
    QString left, centre, right;
    bool isBlank() const { return left.isEmpty() && centre.isEmpty() && right.isEmpty(); }
};
TExprLine splitExprLine(const QString &line);
/// A text as an expression that evaluates to exactly that text (a quoted literal).
QString quotedExpr(const QString &text);

/// An installed font and its family code (0 none, 1 roman, 2 swiss, 3 modern, 4 script,
/// 5 decorative).
struct TFontListEntry {
    QString name;
    int family = 0;
};

/// A text as it stands on a panel: the control's top, left, height (pixels) and its text.
struct TPanelText {
    int top = 0, left = 0, height = 0;
    QString text;
};

class TPrintCustomGrid : public QObject {
public:
    explicit TPrintCustomGrid(QObject *owner = nullptr);
    ~TPrintCustomGrid() override;
    TPrintCustomGrid(const TPrintCustomGrid &) = delete;
    TPrintCustomGrid &operator=(const TPrintCustomGrid &) = delete;

    // ----- settings (font and list setters copy the value) -----
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int count) { m_fixedCols = count; }
    QColor FixedColor() const { return m_fixedColor; }
    void SetFixedColor(const QColor &color) { m_fixedColor = color; }
    bool PrintGridLine() const { return m_printGridLine; }
    void SetPrintGridLine(bool on) { m_printGridLine = on; }
    QWidget *GridHeadPanel() const { return m_gridHeadPanel; }
    void SetGridHeadPanel(QWidget *panel) { m_gridHeadPanel = panel; }
    QWidget *GridFootPanel() const { return m_gridFootPanel; }
    void SetGridFootPanel(QWidget *panel) { m_gridFootPanel = panel; }
    int GridHeadPanelStartY() const { return m_headStartY; }
    void SetGridHeadPanelStartY(int y) { m_headStartY = y; }
    int GridHeadPanelEndY() const { return m_headEndY; }
    void SetGridHeadPanelEndY(int y) { m_headEndY = y; }
    int GridFootPanelStartY() const { return m_footStartY; }
    void SetGridFootPanelStartY(int y) { m_footStartY = y; }
    int GridFootPanelEndY() const { return m_footEndY; }
    void SetGridFootPanelEndY(int y) { m_footEndY = y; }
    float RowSpace() const { return m_rowSpace; }
    void SetRowSpace(float fraction) { m_rowSpace = fraction; }
    QStringList PageHeadExpr() const { return m_pageHeadExpr; }
    void SetPageHeadExpr(const QStringList &lines) { m_pageHeadExpr = lines; }
    QStringList PageFootExpr() const { return m_pageFootExpr; }
    void SetPageFootExpr(const QStringList &lines) { m_pageFootExpr = lines; }
    TPrintFont PageHeadFont() const { return m_pageHeadFont; }
    void SetPageHeadFont(const TPrintFont &font) { m_pageHeadFont = font; }
    TPrintFont PageFootFont() const { return m_pageFootFont; }
    void SetPageFootFont(const TPrintFont &font) { m_pageFootFont = font; }
    QString PageTitle1() const { return m_pageTitle1; }
    void SetPageTitle1(const QString &title) { m_pageTitle1 = title; }
    TPrintFont PageTitle1Font() const { return m_pageTitle1Font; }
    void SetPageTitle1Font(const TPrintFont &font) { m_pageTitle1Font = font; }
    QString PageTitle2() const { return m_pageTitle2; }
    void SetPageTitle2(const QString &title) { m_pageTitle2 = title; }
    TPrintFont PageTitle2Font() const { return m_pageTitle2Font; }
    void SetPageTitle2Font(const TPrintFont &font) { m_pageTitle2Font = font; }
    QStringList GridHeadExpr() const { return m_gridHeadExpr; }
    void SetGridHeadExpr(const QStringList &lines) { m_gridHeadExpr = lines; }
    TPrintFont GridHeadExprFont() const { return m_gridHeadExprFont; }
    void SetGridHeadExprFont(const TPrintFont &font) { m_gridHeadExprFont = font; }
    QStringList GridFootExpr() const { return m_gridFootExpr; }
    void SetGridFootExpr(const QStringList &lines) { m_gridFootExpr = lines; }
    TPrintFont GridFootExprFont() const { return m_gridFootExprFont; }
    void SetGridFootExprFont(const TPrintFont &font) { m_gridFootExprFont = font; }
    TPrintFont GridHeadFont() const { return m_gridHeadFont; }
    void SetGridHeadFont(const TPrintFont &font) { m_gridHeadFont = font; }
    QColor GridHeadBColor() const { return m_gridHeadBColor; }
    void SetGridHeadBColor(const QColor &color) { m_gridHeadBColor = color; }
    TPrintFont DataFont() const { return m_dataFont; }
    void SetDataFont(const TPrintFont &font) { m_dataFont = font; }
    bool ZoomToPageWidth() const { return m_zoomToPageWidth; }
    void SetZoomToPageWidth(bool on) { m_zoomToPageWidth = on; }
    bool AllowSpanPage() const { return m_allowSpanPage; }
    void SetAllowSpanPage(bool on) { m_allowSpanPage = on; }
    bool AutoPageVertToHorz() const { return m_autoPageVertToHorz; }
    void SetAutoPageVertToHorz(bool on) { m_autoPageVertToHorz = on; }
    bool TwoPassReport() const { return m_twoPassReport; }
    void SetTwoPassReport(bool on) { m_twoPassReport = on; }
    bool PrintLastPageFooter() const { return m_printLastPageFooter; }
    void SetPrintLastPageFooter(bool on) { m_printLastPageFooter = on; }
    TPGPage &Page() { return m_page; }
    const TPGPage &Page() const { return m_page; }

    // ----- the report -----
    /// On: builds the report (BuildReport) and keeps it when that succeeds. Off, or a failed
    /// build: the report is released. Nothing happens when the state does not change.
    virtual void SetUseMDIPreview(bool on);
    bool UseMDIPreview() const { return m_built; }
    /// The report being built or built; nullptr before CreateReport.
    TRMReport *Report() const { return m_report.get(); }
    /// The report's template; CreateReport must have made the report.
    qj::reports::ReportTemplate &Template();
    bool TextExport() const { return m_textExport; }
    void SetTextExport(bool on) { m_textExport = on; }

    /// Once: the report with the page's paper and margins, its title (PageTitle2, else
    /// PageTitle1), a data band of height 0, then the page header band.
    virtual void CreateReport();
    /// The page header band, PageHeadExpr stacked on it (its height the lines' + 5 pixels).
    virtual void BuildPageHeaderBand();
    /// The page footer band, PageFootExpr stacked below its present height.
    virtual void BuildPageFooterBand();
    /// The panel's controls whose tops lie in [startY, endY] (any when both are 0) as printed
    /// texts, shapes and pictures at their places below the band's present height; the band
    /// grows by the slice. Nothing when endY < startY.
    virtual void PrintPanelControls(QWidget *panel, int startY, qj::reports::ReportBand &band, int endY);
    /// The same slice of the panel as text lines (for the exports): lines receives one quoted
    /// expression per line, texts at their columns. Nothing when endY < startY.
    virtual void PrintPanelExpr(QWidget *panel, int startY, QStringList &lines, int endY);
    virtual void Execute(bool preview) = 0;
    virtual bool BuildReport() = 0;
    /// PageTitle1, PageTitle2, then GridHeadPanel (or GridHeadExpr) on the band.
    virtual void BuildTitleBand(qj::reports::ReportBand &band);
    /// GridFootPanel (or GridFootExpr) on the band.
    virtual void BuildSummaryBand(qj::reports::ReportBand &band);
    /// GridHeadExpr := GridHeadPanel's slice as text lines (nothing without a panel).
    virtual void PrintGridHead();
    /// GridFootExpr := GridFootPanel's slice as text lines (nothing without a panel).
    virtual void PrintGridFoot();
    virtual void ExportText(const QString &fileName) = 0;
    virtual void ExportRTF(const QString &fileName) = 0;

    // ----- supporting routines -----
    /// Rows of data that fit a printed page with the present settings (see the .cpp).
    int RowsPerPage() const;
    /// The installed fonts, each name once, sorted, with their family codes; loaded once.
    static const std::vector<TFontListEntry> &FontList();
    /// The family code of a font name, installed or not (the RTF font table names fonts that a
    /// reader may have even where this computer has not).
    static int FontFamilyCode(const QString &name);
    /// Position of a font name in FontList(); -1 when it is not installed.
    static int FontIndex(const QString &name);
    /// Text measures in screen pixels.
    static int TextHeight(const QFont &font, const QString &text);
    static int TextWidth(const QFont &font, const QString &text);
    static double screenPixelsPerInch();
    static double pixelsToMm(double pixels);
    static int mmToPixels(double mm);
    /// The texts of a panel slice as PrintPanelExpr sees them, before they are joined into lines.
    static std::vector<TPanelText> panelTexts(QWidget *panel, int startY, int endY);
    /// Joins panel texts into lines of blanks and texts at their columns (one character is
    /// charWidth pixels). Lines are plain texts (not yet quoted).
    static QStringList panelTextLines(std::vector<TPanelText> texts, int charWidth);

protected:
    /// Adds the lines as expression objects (left, centre, right parts) from topPx down;
    /// answers the pixels they take. quarterOffset places each part a quarter of its line's
    /// height lower (grid head and foot lines).
    int addExprLines(qj::reports::ReportBand &band, const QStringList &lines, const TPrintFont &font,
                     int topPx, bool quarterOffset);
    /// The report's band of that kind, made with height 0 when it is missing (and the report
    /// with it, when there is none yet).
    qj::reports::ReportBand &bandOf(qj::reports::BandKind kind);
    /// The printable width of the page in millimetres.
    double bandWidthMm() const;
    /// Releases the report (and the built flag).
    void releaseReport();

    bool m_built = false;
    bool m_textExport = false;

private:
    int m_fixedCols = 0;
    QColor m_fixedColor = QColor(0xFF, 0xFF, 0xFF);
    bool m_printGridLine = true;
    QWidget *m_gridHeadPanel = nullptr;
    QWidget *m_gridFootPanel = nullptr;
    int m_headStartY = 0, m_headEndY = 0, m_footStartY = 0, m_footEndY = 0;
    float m_rowSpace = 0.5f;
    QStringList m_pageHeadExpr, m_pageFootExpr, m_gridHeadExpr, m_gridFootExpr;
    TPrintFont m_pageHeadFont, m_pageFootFont;
    QString m_pageTitle1, m_pageTitle2;
    TPrintFont m_pageTitle1Font{QFont(QStringLiteral("宋体"), 12)};
    TPrintFont m_pageTitle2Font{QFont(QStringLiteral("宋体"), 12)};
    TPrintFont m_gridHeadExprFont, m_gridFootExprFont, m_gridHeadFont, m_dataFont;
    QColor m_gridHeadBColor = QColor(0xFF, 0xFF, 0xFF);
    bool m_zoomToPageWidth = false;
    bool m_allowSpanPage = true;
    bool m_autoPageVertToHorz = true;
    bool m_twoPassReport = false;
    bool m_printLastPageFooter = true;
    TPGPage m_page;
    std::unique_ptr<TRMReport> m_report;
};

} // namespace qj::gridprint
