/*
 * Shows a prepared report one page at a time as a rendered image in a scroll area, with a tool bar
 * for paging, zoom, opening and saving prepared files, printing, finding text, page setup and PDF
 * or Excel export. The current page index lives in m_page, and each move goes through
 * setCurrentPage, which clamps it to the report's page count and calls refresh to redraw. Zoom is
 * either a fixed percentage or a fit to the viewport, and a viewport resize redraws the fit modes.
 * Opening a file and changing page setup restart at the first page.
 */
#include "platform/reports/RMPreview.h"
#include "platform/reports/RMReport.h"

#include "platform/ui/Prompt.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char *const ZoomWidth = "页宽";
const char *const ZoomPage = "整页";
// Pixels per inch for 100% zoom; since page sizes are in millimetres, one mm becomes 96 / 25.4 ≈
// 3.78 px.
constexpr double ScreenDpi = 96;

QToolButton *toolButton(QWidget *parent, const QString &text, const QString &tip = {})
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip.isEmpty() ? text : tip);
    b->setAutoRaise(true);
    b->setFont(QFont(QStringLiteral("宋体"), 9));
    return b;
}
} // namespace

TRMPreview::TRMPreview(TRMReport *report, QWidget *parent)
    : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("RMPreview"));
    setWindowTitle(report->title());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(900, 700);

    auto *bar = new QWidget(this);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    m_first = toolButton(bar, QStringLiteral("|◀"), QStringLiteral("首页"));
    m_prior = toolButton(bar, QStringLiteral("◀"), QStringLiteral("上一页"));
    m_pageLabel = new QLabel(bar);
    m_next = toolButton(bar, QStringLiteral("▶"), QStringLiteral("下一页"));
    m_last = toolButton(bar, QStringLiteral("▶|"), QStringLiteral("末页"));
    m_zoom = new QComboBox(bar);
    m_zoom->setObjectName(QStringLiteral("CmbZoom"));
    for (const char *z : {"50%", "75%", "100%", "150%", "200%"})
        m_zoom->addItem(QString::fromLatin1(z));
    m_zoom->addItem(QString::fromUtf8(ZoomWidth));
    m_zoom->addItem(QString::fromUtf8(ZoomPage));
    // Picked before the change signal is connected below, so it triggers no refresh while the
    // image label and scroll area are not yet built.
    m_zoom->setCurrentText(QString::fromUtf8(ZoomWidth));
    auto *open = toolButton(bar, QStringLiteral("打开(&O)"), QStringLiteral("打开保存的报表"));
    auto *save = toolButton(bar, QStringLiteral("保存(&S)"), QStringLiteral("保存报表"));
    auto *print = toolButton(bar, QStringLiteral("打印(&P)"));
    auto *find = toolButton(bar, QStringLiteral("查找(&F)"));
    auto *setup = toolButton(bar, QStringLiteral("页面设置"));
    auto *excel = toolButton(bar, QStringLiteral("导出Excel"));
    auto *pdf = toolButton(bar, QStringLiteral("导出PDF"));
    auto *exit = toolButton(bar, QStringLiteral("退出(&E)"));
    open->setObjectName(QStringLiteral("BtOpen"));
    save->setObjectName(QStringLiteral("BtSave"));
    print->setObjectName(QStringLiteral("BtPrint"));
    find->setObjectName(QStringLiteral("BtFind"));
    setup->setObjectName(QStringLiteral("BtPageSetup"));
    excel->setObjectName(QStringLiteral("BtExcel"));
    pdf->setObjectName(QStringLiteral("BtPdf"));
    exit->setObjectName(QStringLiteral("BtExit"));
    barLayout->addWidget(m_first);
    barLayout->addWidget(m_prior);
    barLayout->addWidget(m_pageLabel);
    barLayout->addWidget(m_next);
    barLayout->addWidget(m_last);
    barLayout->addSpacing(12);
    barLayout->addWidget(new QLabel(QStringLiteral("缩放:"), bar));
    barLayout->addWidget(m_zoom);
    barLayout->addSpacing(12);
    barLayout->addWidget(open);
    barLayout->addWidget(save);
    barLayout->addWidget(print);
    barLayout->addWidget(find);
    barLayout->addWidget(setup);
    barLayout->addWidget(excel);
    barLayout->addWidget(pdf);
    barLayout->addStretch();
    barLayout->addWidget(exit);

    // Created without a parent; setWidget on the scroll area takes ownership of it.
    m_image = new QLabel;
    m_image->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_image);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);
    // Watching the viewport lets the fit zoom modes redraw on each resize; see eventFilter.
    m_scroll->viewport()->installEventFilter(this);

    connect(m_first, &QToolButton::clicked, this, [this] { setCurrentPage(0); });
    connect(m_prior, &QToolButton::clicked, this, [this] { setCurrentPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setCurrentPage(m_page + 1); });
    // With no pages this asks for -1, which setCurrentPage clamps to 0.
    connect(m_last, &QToolButton::clicked, this, [this] { setCurrentPage(m_report->pageCount() - 1); });
    connect(m_zoom, &QComboBox::currentTextChanged, this, [this] { refresh(); });
    connect(print, &QToolButton::clicked, this, [this] { m_report->printPrepared(this); });
    connect(open, &QToolButton::clicked, this, &TRMPreview::openPrepared);
    connect(save, &QToolButton::clicked, this, &TRMPreview::savePrepared);
    connect(find, &QToolButton::clicked, this, &TRMPreview::findText);
    connect(setup, &QToolButton::clicked, this, &TRMPreview::pageSetup);
    connect(excel, &QToolButton::clicked, this, &TRMPreview::exportExcel);
    connect(pdf, &QToolButton::clicked, this, &TRMPreview::exportPdf);
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);
    refresh();
}

void TRMPreview::setCurrentPage(int page)
{
    const int n = m_report->pageCount();
    // Clamps into the valid pages: with 5 pages, 7 becomes 4 and -1 becomes 0; with none the index
    // stays 0, which refresh treats as an empty view.
    m_page = std::clamp(page, 0, std::max(0, n - 1));
    refresh();
}

double TRMPreview::zoom() const
{
    const QString z = m_zoom->currentText();
    if (z.endsWith(QLatin1Char('%')))
        return std::max(0.1, z.chopped(1).toDouble() / 100);
    if (m_report->pages().empty())
        return 1;
    const QSizeF mm = m_report->pages().front().size;
    // Leaves 24 px of room in each direction around the fitted page.
    const QSize view = m_scroll->viewport()->size() - QSize(24, 24);
    // Scale at which the first page's width fills that room: a 210 mm wide page is 210 × 96 / 25.4
    // ≈ 794 px, so an 818 px viewport gives about 1.0. Every page uses the first page's size.
    const double byWidth = view.width() / (mm.width() * ScreenDpi / 25.4);
    if (z == QString::fromUtf8(ZoomWidth))
        return std::max(0.1, byWidth);
    // Whole page: the smaller of the width and height scales, so the page fits both ways.
    return std::max(0.1, std::min(byWidth, view.height() / (mm.height() * ScreenDpi / 25.4)));
}

void TRMPreview::setZoomText(const QString &text) { m_zoom->setCurrentText(text); }

void TRMPreview::refresh()
{
    const int n = m_report->pageCount();
    m_pageLabel->setText(n == 0 ? QStringLiteral("无页面")
                                : QStringLiteral("第 %1 / %2 页").arg(m_page + 1).arg(n));
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < n);
    m_last->setEnabled(m_page + 1 < n);
    if (n == 0) {
        m_image->setPixmap(QPixmap());
        return;
    }
    const double ratio = devicePixelRatioF();
    // Rendered in device pixels, then tagged with the device pixel ratio: on a 2x screen at 100%
    // the image is drawn at 192 dpi yet shown at its 96 dpi logical size. m_page is in range
    // because each change to it passes the clamp.
    QImage image = qj::reports::renderPage(m_report->pages()[size_t(m_page)], ScreenDpi * zoom() * ratio);
    image.setDevicePixelRatio(ratio);
    m_image->setPixmap(QPixmap::fromImage(image));
}

void TRMPreview::exportPdf()
{
    const QString suggested = QFileInfo(m_report->fileName()).completeBaseName() + QStringLiteral(".pdf");
    QString path = qj::ui::saveFileName(this, QStringLiteral("导出PDF"), suggested,
                                        QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // A name typed without an extension gets ".pdf"; one with any other extension is kept as
    // typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    // Failure only brings a warning; the preview is left as it was.
    if (!m_report->printToPdf(path))
        qj::ui::message(this, QStringLiteral("提示"), QStringLiteral("导出PDF失败！"),
                        qj::ui::PromptIcon::Warning);
}

namespace {
const char *const PreparedFilter = "报表文件 (*.rmp)";

/// The path with the extension added when the operator typed none.
QString withSuffix(QString path, const QString &suffix)
{
    // An empty path from a cancelled dialog stays empty so callers can still test for it; "report"
    // becomes "report.rmp" while "a.txt" is kept.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    return path;
}
} // namespace

void TRMPreview::openPrepared()
{
    const QString path = qj::ui::openFileName(this, QStringLiteral("打开报表"), QString(),
                                              QString::fromUtf8(PreparedFilter));
    if (path.isEmpty())
        return;
    QString title;
    // On failure the window title and current page are left untouched.
    if (!m_report->loadPrepared(path, &title)) {
        qj::ui::message(this, QStringLiteral("提示"), QStringLiteral("不是保存的报表文件！"),
                        qj::ui::PromptIcon::Warning);
        return;
    }
    setWindowTitle(title);
    // The loaded file may hold a different number of pages, so viewing restarts at the first one.
    setCurrentPage(0);
}

void TRMPreview::savePrepared()
{
    const QString suggested = QFileInfo(m_report->fileName()).completeBaseName() + QStringLiteral(".rmp");
    const QString path = withSuffix(qj::ui::saveFileName(this, QStringLiteral("保存报表"), suggested,
                                                         QString::fromUtf8(PreparedFilter)),
                                    QStringLiteral("rmp"));
    if (path.isEmpty())
        return;
    if (!m_report->savePrepared(path))
        qj::ui::message(this, QStringLiteral("提示"), QStringLiteral("保存报表失败！"),
                        qj::ui::PromptIcon::Warning);
}

void TRMPreview::findText()
{
    QString text = m_findText;
    if (!qj::ui::inputText(this, QStringLiteral("查找"), QStringLiteral("查找内容："), text)
        || text.isEmpty())
        return;
    // Asking again for the same text goes on to the next page that holds it.
    const int from = text == m_findText ? m_page + 1 : m_page;
    // Stored before searching so that asking once more continues after the page found now.
    m_findText = text;
    int page = m_report->findText(text, from);
    // Wraps around: with 5 pages, repeating a search while on index 3 looks from 4 and, when
    // nothing turns up there, starts again from 0, which may land back on page 3.
    if (page < 0 && from > 0)
        page = m_report->findText(text, 0);
    if (page < 0) {
        qj::ui::message(this, QStringLiteral("查找"), QStringLiteral("没有找到“%1”。").arg(text),
                        qj::ui::PromptIcon::Information);
        return;
    }
    setCurrentPage(page);
}

void TRMPreview::pageSetup()
{
    qj::reports::ReportPageSetup page = m_report->reportTemplate().page;
    const bool landscape = page.landscape();
    // The template holds the page as printed, already turned for landscape, while QPageSize takes
    // the portrait paper: a landscape 297 × 210 page is passed as 210 × 297 plus the Landscape
    // orientation.
    const QSizeF portrait = landscape ? QSizeF(page.height, page.width) : QSizeF(page.width, page.height);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(),
                                                QPageSize::FuzzyMatch),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(page.marginLeft, page.marginTop, page.marginRight,
                                                page.marginBottom),
                                      QPageLayout::Millimeter));
    QPageSetupDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("页面设置"));
    if (qj::ui::execDialog(dialog) != QDialog::Accepted)
        return;
    const QPageLayout layout = printer.pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);   // as printed, turned
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    // Read back as printed, with width and height already swapped for landscape, matching how the
    // template holds them.
    page.width = paper.width();
    page.height = paper.height();
    page.marginLeft = margins.left();
    page.marginTop = margins.top();
    page.marginRight = margins.right();
    page.marginBottom = margins.bottom();
    // The view restarts at the first page through the clamp, so m_page cannot point past a changed
    // page list.
    m_report->setPageSetup(page);
    setCurrentPage(0);
}

void TRMPreview::exportExcel()
{
    const QString suggested = QFileInfo(m_report->fileName()).completeBaseName() + QStringLiteral(".xlsx");
    const QString path = withSuffix(qj::ui::saveFileName(this, QStringLiteral("导出Excel"), suggested,
                                                         QStringLiteral("Excel 文件 (*.xlsx)")),
                                    QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    if (!m_report->exportToExcel(path))
        qj::ui::message(this, QStringLiteral("提示"), QStringLiteral("导出Excel失败！"),
                        qj::ui::PromptIcon::Warning);
}

void TRMPreview::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // Page Down and Page Up step one page, clamped at the ends; Home and End jump to the first or
    // last page only with Ctrl held, and otherwise fall through to the dialog's default handling
    // like every other key.
    case Qt::Key_PageDown: setCurrentPage(m_page + 1); return;
    case Qt::Key_PageUp: setCurrentPage(m_page - 1); return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) { setCurrentPage(0); return; }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) { setCurrentPage(m_report->pageCount() - 1); return; }
        break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

bool TRMPreview::eventFilter(QObject *watched, QEvent *event)
{
    // "页宽" and "整页" follow the size of the visible area.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize
        && !m_zoom->currentText().endsWith(QLatin1Char('%')))
        refresh();
    // The event is never consumed: after the redraw the viewport still handles its own resize.
    return QDialog::eventFilter(watched, event);
}
