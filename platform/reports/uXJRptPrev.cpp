/*
 * Implements a report's preview window: the page on show is rendered to an image at the chosen
 * zoom and placed in a scroll area, and toolbar, menu and key commands zoom, turn pages, print,
 * open, save, find, change paper and export. Long work runs from zero-interval timers. runChunk
 * lays the report out RecordsPerChunk records at a time, and loadChunk reads an opened file's
 * pages in slices of about LoadSliceMs. While either timer works, m_busy disables the idle-only
 * buttons, turns 退出 into 停止, and stops the window from closing. After each step, pagesChanged or
 * updateNavigation brings the caption, panels and page image up to date.
 */
#include "platform/reports/uXJRptPrev.h"

#include "platform/reports/PreparedPages.h"
#include "platform/reports/RMReport.h"
#include "platform/reports/ReportExportFilters.h"
#include "platform/reports/ReportPrinting.h"
#include "platform/ui/Prompt.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// Pixels per inch assumed for the screen. Page millimetres become pixels as mm * 96 / 25.4, so a
// page 210 mm wide is about 794 pixels at 100%.
constexpr double ScreenDpi = 96;
// Records laid out per turn of the event loop: small enough that the window answers at once,
// large enough that a long report is not slowed by the turns.
constexpr int RecordsPerChunk = 200;
// Time an opened file's pages are read for per turn of the event loop (a page of a list takes
// well under a millisecond), and the pages read between two looks at the clock.
constexpr int LoadSliceMs = 30;
constexpr int PagesPerLook = 4;

const QString PreparedFilter = QStringLiteral("报表文件 (*.QRP)");
const QString OldPreparedFilter = QStringLiteral("旧报表文件 (*.rmp)");

// Adds an auto-raised button with its text under a standard style icon to the toolbar, and returns
// it so the caller can connect it or keep it.
QToolButton *toolButton(QToolBar *bar, const char *name, const QString &text, const QString &hint,
                        QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setIcon(bar->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

// Appends the suffix only when the path has none: "a" becomes "a.QRP" while "a.txt" is kept. An
// empty path stays empty, which callers take as a cancelled dialog.
QString withSuffix(QString path, const QString &suffix)
{
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    return path;
}

} // namespace

TfrmNetScapePreview::TfrmNetScapePreview(TRMReport *report, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
{
    setObjectName(QStringLiteral("frmNetScapePreview"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowState(Qt::WindowMaximized);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    resize(1000, 720);
    // m_title is kept apart from the window title because each caption adds the page total to it.
    m_title = report->title().isEmpty() ? QStringLiteral("无标题") : report->title();
    setWindowTitle(m_title);

    ProcMenu = new QMenu(this);
    ProcMenu->setObjectName(QStringLiteral("ProcMenu"));
    m_zoomItems = new QActionGroup(this);
    // Each zoom item carries its percent as data. 页宽 and 整页 below carry 1 and 2, which menuZoom
    // can tell apart because no percent in this list is 1 or 2.
    for (int percent : {200, 150, 100, 75, 50, 25, 10}) {
        QAction *a = ProcMenu->addAction(QString::number(percent) + QLatin1Char('%'));
        a->setData(percent);
        a->setCheckable(true);
        m_zoomItems->addAction(a);
        if (percent == 100)
            Menu100 = a;
    }
    MenuWidth = ProcMenu->addAction(QStringLiteral("页宽"));
    MenuWidth->setData(1);
    MenuPage = ProcMenu->addAction(QStringLiteral("整页"));
    MenuPage->setData(2);
    for (QAction *a : {MenuWidth, MenuPage}) {
        a->setCheckable(true);
        m_zoomItems->addAction(a);
    }
    // Menu100 was set by the loop when it reached 100.
    Menu100->setObjectName(QStringLiteral("Menu100"));
    MenuWidth->setObjectName(QStringLiteral("MenuWidth"));
    MenuPage->setObjectName(QStringLiteral("MenuPage"));
    connect(ProcMenu, &QMenu::triggered, this, &TfrmNetScapePreview::menuZoom);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setIconSize(QSize(20, 20));
    tbLine = toolButton(ToolBar, "tbLine", QStringLiteral("缩放"), QStringLiteral("按比例缩放"),
                        QStyle::SP_FileDialogContentsView);
    tbLine->setMenu(ProcMenu);
    tbLine->setPopupMode(QToolButton::InstantPopup);
    ToolBar->addSeparator();
    btn100 = toolButton(ToolBar, "btn100", QStringLiteral("100%"), QStringLiteral("缩放到100%"),
                        QStyle::SP_FileDialogDetailedView);
    btnOnePage = toolButton(ToolBar, "btnOnePage", QStringLiteral("整页"), QStringLiteral("缩放到整页"),
                            QStyle::SP_FileIcon);
    btnPageWidth = toolButton(ToolBar, "btnPageWidth", QStringLiteral("页宽"), QStringLiteral("缩放到页宽"),
                              QStyle::SP_ToolBarHorizontalExtensionButton);
    m_zoomButtons = new QButtonGroup(this);
    for (QToolButton *b : {btn100, btnOnePage, btnPageWidth}) {
        b->setCheckable(true);
        m_zoomButtons->addButton(b);
    }
    ToolBar->addSeparator();
    btnPrint = toolButton(ToolBar, "btnPrint", QStringLiteral("打印"), QStringLiteral("输出到打印机"),
                          QStyle::SP_DialogSaveButton);
    ToolBar->addSeparator();
    btnTop = toolButton(ToolBar, "btnTop", QStringLiteral("首页"), QStringLiteral("第一页"),
                        QStyle::SP_MediaSkipBackward);
    btnPrevPage = toolButton(ToolBar, "btnPrevPage", QStringLiteral("前页"), QStringLiteral("上一页"),
                             QStyle::SP_MediaSeekBackward);
    btnNextPage = toolButton(ToolBar, "btnNextPage", QStringLiteral("后页"), QStringLiteral("下一页"),
                             QStyle::SP_MediaSeekForward);
    btnLast = toolButton(ToolBar, "btnLast", QStringLiteral("末页"), QStringLiteral("最后一页"),
                         QStyle::SP_MediaSkipForward);
    ToolBar->addSeparator();
    ToolButton1 = toolButton(ToolBar, "ToolButton1", QStringLiteral("打开"),
                             QStringLiteral("打开已存的报表文件 "), QStyle::SP_DialogOpenButton);
    btnSave = toolButton(ToolBar, "btnSave", QStringLiteral("保存"),
                         QStringLiteral("报表另存为：\r\n    *.QRP   ---- 报表文件"), QStyle::SP_DriveFDIcon);
    // What the preview offered before this window took its place: find, paper, Excel and PDF.
    auto *find = toolButton(ToolBar, "BtFind", QStringLiteral("查找"), QStringLiteral("查找文本"),
                            QStyle::SP_FileDialogContentsView);
    auto *setup = toolButton(ToolBar, "BtPageSetup", QStringLiteral("页面设置"), QStringLiteral("页面设置"),
                             QStyle::SP_FileDialogListView);
    auto *excel = toolButton(ToolBar, "BtExcel", QStringLiteral("Excel"), QStringLiteral("导出Excel"),
                             QStyle::SP_FileDialogDetailedView);
    auto *pdf = toolButton(ToolBar, "BtPdf", QStringLiteral("PDF"), QStringLiteral("导出PDF"),
                           QStyle::SP_FileLinkIcon);
    ToolBar->addSeparator();
    btnClose = toolButton(ToolBar, "btnClose", QStringLiteral("退出"), QStringLiteral("关闭预览窗口"),
                          QStyle::SP_DialogCloseButton);
    // These buttons work on the whole set of pages or start other work, so setBusy disables them
    // while a layout or load is going.
    m_idleOnly = {btnPrint, ToolButton1, btnSave, find, setup, excel, pdf};

    // m_image has no parent until setWidget hands it to the scroll area, which then owns it.
    m_image = new QLabel;
    m_image->setAlignment(Qt::AlignCenter);
    QRPreview1 = new QScrollArea(this);
    QRPreview1->setObjectName(QStringLiteral("QRPreview1"));
    QRPreview1->setWidget(m_image);
    QRPreview1->setWidgetResizable(true);
    QRPreview1->setAlignment(Qt::AlignCenter);
    QRPreview1->setBackgroundRole(QPalette::Dark);
    QRPreview1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(QRPreview1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { ProcMenu->popup(QRPreview1->mapToGlobal(pos)); });
    // Lets eventFilter see the viewport's resizes, which the fitted zooms depend on.
    QRPreview1->viewport()->installEventFilter(this);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    m_statusPanel = new QLabel(StatusBar);
    m_statusPanel->setMinimumWidth(100);
    m_pagePanel = new QLabel(StatusBar);
    m_pagePanel->setMinimumWidth(150);
    ProgressBar = new QProgressBar(StatusBar);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setFixedWidth(50);
    ProgressBar->setTextVisible(false);
    StatusBar->addWidget(m_statusPanel);
    StatusBar->addWidget(m_pagePanel);
    StatusBar->addWidget(ProgressBar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(QRPreview1, 1);
    layout->addWidget(StatusBar);

    connect(btn100, &QToolButton::clicked, this, [this] { setZoom(ZoomMode::Percent, 100); });
    connect(btnOnePage, &QToolButton::clicked, this, [this] { setZoom(ZoomMode::WholePage); });
    connect(btnPageWidth, &QToolButton::clicked, this, [this] { setZoom(ZoomMode::PageWidth); });
    // turn wraps a function that picks the target page from the window. The events processed first
    // let due layout chunks add pages, so 末页 and 后页 count the pages made up to that moment.
    auto turn = [this](auto target) {
        return [this, target] {
            QApplication::processEvents(); // pages laid out meanwhile count
            setCurrentPage(target(*this));
        };
    };
    connect(btnTop, &QToolButton::clicked, this, turn([](auto &) { return 0; }));
    connect(btnPrevPage, &QToolButton::clicked, this, turn([](auto &w) { return w.m_page - 1; }));
    connect(btnNextPage, &QToolButton::clicked, this, turn([](auto &w) { return w.m_page + 1; }));
    connect(btnLast, &QToolButton::clicked, this, turn([](auto &w) { return w.m_report->pageCount() - 1; }));
    // printReport is given the page on show as a 1-based number.
    connect(btnPrint, &QToolButton::clicked, this,
            [this] { qj::reports::printReport(*m_report, this, m_page + 1); });
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmNetScapePreview::openPrepared);
    connect(btnSave, &QToolButton::clicked, this, &TfrmNetScapePreview::savePrepared);
    connect(find, &QToolButton::clicked, this, &TfrmNetScapePreview::findText);
    connect(setup, &QToolButton::clicked, this, &TfrmNetScapePreview::pageSetup);
    connect(excel, &QToolButton::clicked, this, &TfrmNetScapePreview::exportExcel);
    connect(pdf, &QToolButton::clicked, this, &TfrmNetScapePreview::exportPdf);
    connect(btnClose, &QToolButton::clicked, this, &TfrmNetScapePreview::closeClicked);

    Menu100->setChecked(true);
    btn100->setChecked(true);
    m_run = new QTimer(this);
    m_run->setInterval(0);
    connect(m_run, &QTimer::timeout, this, &TfrmNetScapePreview::runChunk);
    m_load = new QTimer(this);
    m_load->setInterval(0);
    connect(m_load, &QTimer::timeout, this, &TfrmNetScapePreview::loadChunk);
    // A report with its template is laid out afresh here, a chunk at a time, so the first page
    // shows before the last is done and the data are as they stand now; pages read from a file
    // or put together by the caller are shown as they are.
    if (m_report->hasOwnPages() && m_report->startPreparing()) {
        // Only a report with its own pages is laid out here, and only when startPreparing agrees;
        // otherwise the pages it already holds are shown as finished.
        startRun();
    } else {
        m_statusText = QStringLiteral(" 预览处理完成");
        setBusy(false);
        pagesChanged();
    }
    // Runs on both paths, so the status and page panels have text before the first chunk arrives.
    updateNavigation();
}

// Calling with the largest int lets one prepareSome or loadSomePrepared call do all the remaining
// work before the window goes.
TfrmNetScapePreview::~TfrmNetScapePreview()
{
    // Only "停止" cuts a run short: a window torn down mid-run (never shown, or by its owner)
    // leaves the report whole, as its caller prepared it.
    if (m_busy && m_report->isLoadingPrepared())
        m_report->loadSomePrepared(std::numeric_limits<int>::max());
    else if (m_busy)
        m_report->prepareSome(std::numeric_limits<int>::max());
}

bool TfrmNetScapePreview::isBusy() const { return m_busy; }

void TfrmNetScapePreview::setCaption(const QString &caption) { setWindowTitle(caption); }

// m_busy is what reject and closeEvent check, so each run must end with setBusy(false) or the
// window cannot be closed.
void TfrmNetScapePreview::setBusy(bool busy)
{
    m_busy = busy;
    for (QToolButton *b : m_idleOnly)
        b->setEnabled(!busy);
    if (busy) {
        btnClose->setText(QStringLiteral("停止"));
        btnClose->setToolTip(QStringLiteral("终止预览处理"));
        btnClose->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    } else {
        btnClose->setText(QStringLiteral("退出"));
        btnClose->setToolTip(QStringLiteral("关闭预览窗口"));
        btnClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    }
}

void TfrmNetScapePreview::startRun()
{
    m_statusText = QStringLiteral(" 正在准备...");
    setBusy(true);
    m_run->start();
}

// Each call lays out up to RecordsPerChunk records. While the run is not done, a progress of 100
// or more is shown as 0, so the bar is never full before the end.
void TfrmNetScapePreview::runChunk()
{
    const int before = m_report->pageCount();
    const bool done = m_report->prepareSome(RecordsPerChunk);
    if (done) {
        m_run->stop();
        m_statusText = QStringLiteral(" 预览处理完成");
        ProgressBar->setValue(0);
        setBusy(false);
    } else {
        m_statusText = QStringLiteral(" 正在生成...");
        const int progress = m_report->preparingProgress();
        ProgressBar->setValue(progress >= 100 ? 0 : progress);
    }
    // The page image is redrawn only when pages were added or the run ended; otherwise the
    // navigation buttons and panels are enough.
    if (done || m_report->pageCount() != before)
        pagesChanged();
    else
        updateNavigation();
}

void TfrmNetScapePreview::pagesChanged()
{
    // When the first page appears, the zoom switches to page width once. It does so by clicking
    // the button, so the handler and the checked state go the same way as a user's click.
    if (!m_firstPageShown && m_report->pageCount() > 0) {
        m_firstPageShown = true;
        btnPageWidth->click();
    }
    setCaption(m_title + QStringLiteral(" - 共 ") + QString::number(m_report->pageCount()) +
               QStringLiteral(" 页"));
    // The page on show gets its page total as it grows.
    refresh();
}

void TfrmNetScapePreview::updateNavigation()
{
    const int count = m_report->pageCount();
    btnTop->setEnabled(m_page > 0);
    btnPrevPage->setEnabled(m_page > 0);
    btnNextPage->setEnabled(m_page + 1 < count);
    btnLast->setEnabled(m_page + 1 < count);
    m_statusPanel->setText(m_statusText);
    m_pagePanel->setText(
        QStringLiteral("    第 %1 页 / 共 %2 页").arg(count == 0 ? 0 : m_page + 1).arg(count));
}

void TfrmNetScapePreview::setCurrentPage(int page)
{
    // Keeps the page within those that exist, or 0 when there are none; for example, page 12 of 10
    // pages becomes 9.
    m_page = std::clamp(page, 0, std::max(0, m_report->pageCount() - 1));
    refresh();
}

// Returns the scale against 100%. Page width divides the view width, less 24 pixels of room, by
// the page width in pixels: an 800-pixel view and a 210 mm page give 776 / 793.7 ≈ 0.98. Whole
// page also takes the height ratio and uses the smaller of the two. Both are kept at 0.1 or more,
// and both use the size of the page on show.
double TfrmNetScapePreview::zoom() const
{
    if (m_zoomMode == ZoomMode::Percent || m_report->pageCount() == 0)
        return m_percent / 100.0;
    const QSizeF mm = m_report->pages()[size_t(m_page)].size;
    const QSize view = QRPreview1->viewport()->size() - QSize(24, 24);
    const double byWidth = view.width() / (mm.width() * ScreenDpi / 25.4);
    if (m_zoomMode == ZoomMode::PageWidth)
        return std::max(0.1, byWidth);
    return std::max(0.1, std::min(byWidth, view.height() / (mm.height() * ScreenDpi / 25.4)));
}

void TfrmNetScapePreview::setZoom(ZoomMode mode, int percent)
{
    m_zoomMode = mode;
    m_percent = percent;
    // The menu item and the button that match the mode are checked. A percent other than 100 has
    // no button, and its menu item is found by its data; if no item carries that percent, the menu
    // checks stay as they were.
    QAction *item = mode == ZoomMode::PageWidth   ? MenuWidth
                    : mode == ZoomMode::WholePage ? MenuPage
                                                  : nullptr;
    QToolButton *button = mode == ZoomMode::PageWidth   ? btnPageWidth
                          : mode == ZoomMode::WholePage ? btnOnePage
                          : percent == 100              ? btn100
                                                        : nullptr;
    if (!item)
        for (QAction *a : m_zoomItems->actions())
            if (a->data().toInt() == percent)
                item = a;
    if (item)
        item->setChecked(true);
    // Another zoom than the three leaves none of their buttons down.
    m_zoomButtons->setExclusive(false);
    // An exclusive group will not let its checked button be unchecked, so exclusivity is off while
    // every button is set.
    for (QAbstractButton *b : m_zoomButtons->buttons())
        b->setChecked(b == button);
    m_zoomButtons->setExclusive(true);
    refresh();
}

void TfrmNetScapePreview::menuZoom(QAction *action)
{
    // Tags 1 and 2 are page width and whole page; any other tag is a percent.
    const int tag = action->data().toInt();
    if (tag == 1)
        setZoom(ZoomMode::PageWidth);
    else if (tag == 2)
        setZoom(ZoomMode::WholePage);
    else
        setZoom(ZoomMode::Percent, tag);
}

// Draws the page on show at ScreenDpi * zoom * device pixel ratio dots per inch and tags the image
// with the ratio. It is then sharp on a 2x screen yet keeps its logical size: 100% on 2x renders
// at 192 dpi. m_page is pulled back when there are now fewer pages.
void TfrmNetScapePreview::refresh()
{
    updateNavigation();
    const int count = m_report->pageCount();
    if (count == 0) {
        m_image->setPixmap(QPixmap());
        return;
    }
    m_page = std::min(m_page, count - 1);
    const double ratio = devicePixelRatioF();
    QImage image = qj::reports::renderPage(m_report->displayPage(m_page), ScreenDpi * zoom() * ratio);
    image.setDevicePixelRatio(ratio);
    m_image->setPixmap(QPixmap::fromImage(image));
}

// While busy this button is 停止. It stops whichever timer runs and asks the report to stop the load
// or the layout; the pages made so far stay and are shown.
void TfrmNetScapePreview::closeClicked()
{
    if (!m_busy) {
        reject();
        return;
    }
    m_run->stop();
    m_load->stop();
    if (m_report->isLoadingPrepared())
        m_report->stopLoadingPrepared();
    else
        m_report->stopPreparing();
    m_statusText = QStringLiteral(" 用户终止");
    ProgressBar->setValue(0);
    setBusy(false);
    pagesChanged();
}

// Escape and the dialog's own closing go through reject. Ignoring it while busy keeps the window
// up over a run that its timers are still feeding.
void TfrmNetScapePreview::reject()
{
    if (m_busy)
        return; // the run ends first, by "停止" or by itself
    QDialog::reject();
}

void TfrmNetScapePreview::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmNetScapePreview::keyPressEvent(QKeyEvent *event)
{
    // Each key press moves a tenth of the bar's range, and at least one unit.
    auto scroll = [](QScrollBar *bar, int direction) {
        bar->setValue(bar->value() + direction * std::max(1, (bar->maximum() - bar->minimum()) / 10));
    };
    switch (event->key()) {
    case Qt::Key_Left:
        scroll(QRPreview1->horizontalScrollBar(), -1);
        return;
    case Qt::Key_Right:
        scroll(QRPreview1->horizontalScrollBar(), 1);
        return;
    case Qt::Key_Up:
        scroll(QRPreview1->verticalScrollBar(), -1);
        return;
    case Qt::Key_Down:
        scroll(QRPreview1->verticalScrollBar(), 1);
        return;
    case Qt::Key_Escape:
        // Escape acts as the 退出/停止 button: it stops a run, or closes the window when idle.
        closeClicked();
        return;
    case Qt::Key_PageUp:
        setCurrentPage(m_page - 1);
        return;
    case Qt::Key_PageDown:
        setCurrentPage(m_page + 1);
        return;
    case Qt::Key_Home:
        setCurrentPage(0);
        return;
    case Qt::Key_End:
        // An empty report gives -1, which setCurrentPage clamps to 0.
        setCurrentPage(m_report->pageCount() - 1);
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmNetScapePreview::eventFilter(QObject *watched, QEvent *event)
{
    // "页宽" and "整页" follow the size of the visible area.
    if (watched == QRPreview1->viewport() && event->type() == QEvent::Resize &&
        m_zoomMode != ZoomMode::Percent)
        refresh();
    return QDialog::eventFilter(watched, event);
}

void TfrmNetScapePreview::openPrepared()
{
    const QString path = qj::ui::openFileName(this, QStringLiteral("打开报表"), QString(),
                                              PreparedFilter + QStringLiteral(";;") + OldPreparedFilter);
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        qj::ui::message(this, QStringLiteral("提示"), QStringLiteral("文件不存在！"),
                        qj::ui::PromptIcon::Warning);
        return;
    }
    QString title;
    // On failure the window keeps its title, page and idle state.
    if (!m_report->startLoadingPrepared(path, &title)) {
        qj::ui::message(this, QStringLiteral("提示"), QStringLiteral("不是保存的报表文件！"),
                        qj::ui::PromptIcon::Warning);
        return;
    }
    // The title is kept so that a load failing on a later page can put it back.
    m_titleBeforeOpen = m_title;
    m_title = QStringLiteral("查看已保存文件 - ") + QFileInfo(path).fileName();
    m_page = 0;
    // The first page shows now; a long file's other pages follow from the event loop.
    m_statusText = QStringLiteral(" 正在打开...");
    setBusy(true);
    pagesChanged();
    // One slice runs at once. A short file can finish within it, which leaves m_busy false and no
    // timer to start.
    loadChunk();
    if (m_busy)
        m_load->start();
}

void TfrmNetScapePreview::loadChunk()
{
    const int before = m_report->pageCount();
    QElapsedTimer clock;
    clock.start();
    TRMReport::LoadStep step;
    // Reads PagesPerLook pages per call and checks the clock only between calls, so a slice can
    // run past LoadSliceMs by one call's pages.
    do
        step = m_report->loadSomePrepared(PagesPerLook);
    while (step == TRMReport::LoadStep::More && clock.elapsed() < LoadSliceMs);
    if (step == TRMReport::LoadStep::More) {
        const int progress = m_report->loadingProgress();
        ProgressBar->setValue(progress >= 100 ? 0 : progress);
        // Pages read from a file are shown as they are: the page on show needs no new drawing.
        if (m_report->pageCount() != before)
            setCaption(m_title + QStringLiteral(" - 共 ") + QString::number(m_report->pageCount()) +
                       QStringLiteral(" 页"));
        updateNavigation();
        return;
    }
    m_load->stop();
    ProgressBar->setValue(0);
    m_statusText = QStringLiteral(" 预览处理完成");
    setBusy(false);
    if (step == TRMReport::LoadStep::Failed) {
        // A page past the first was damaged: the pages shown before the open are back.
        m_title = m_titleBeforeOpen;
        m_page = 0;
        pagesChanged();
        qj::ui::message(this, QStringLiteral("提示"), QStringLiteral("不是保存的报表文件！"),
                        qj::ui::PromptIcon::Warning);
        return;
    }
    pagesChanged();
}

QString TfrmNetScapePreview::suggestedName(const QString &suffix) const
{
    QString base = QFileInfo(m_report->fileName()).completeBaseName();
    if (base.isEmpty())
        base = m_report->title();
    if (base.isEmpty())
        base = QStringLiteral("报表");
    return base + QLatin1Char('.') + suffix;
}

void TfrmNetScapePreview::savePrepared()
{
    // The list order fixes the numbers saveAs uses: 0 is prepared pages, and export filter i is i
    // + 1.
    QStringList filters{PreparedFilter};
    for (const auto *filter : qj::reports::exportFilters())
        filters << qj::reports::exportFilterLine(*filter);
    QString selected;
    const QString chosen =
        qj::ui::saveFileName(this, QStringLiteral("保存报表"), suggestedName(QStringLiteral("QRP")),
                             filters.join(QStringLiteral(";;")), &selected);
    if (!chosen.isEmpty())
        saveAs(chosen, int(filters.indexOf(selected)));
}

bool TfrmNetScapePreview::saveAs(const QString &path, int filter)
{
    const std::vector<const qj::reports::ReportExportFilter *> exports = qj::reports::exportFilters();
    if (filter < 0 || filter > int(exports.size())) {
        // No filter line known: the file's extension names the kind; none means prepared pages.
        filter = 0;
        const QString suffix = QFileInfo(path).suffix();
        // The last filter whose extension matches wins, compared without case; a.txt picks a
        // filter with extension TXT.
        for (size_t i = 0; i < exports.size(); ++i)
            if (suffix.compare(exports[i]->extension(), Qt::CaseInsensitive) == 0)
                filter = int(i) + 1;
    }
    // An export filter gets the suffix of its own kind added, and its error text is shown when it
    // fails.
    if (filter > 0) {
        const qj::reports::ReportExportFilter &exporter = *exports[size_t(filter - 1)];
        QString error;
        if (exporter.exportPages(m_report->pages(), m_report->title(), withSuffix(path, exporter.extension()),
                                 &error))
            return true;
        qj::ui::message(this, QStringLiteral("提示"), error, qj::ui::PromptIcon::Warning);
        return false;
    }
    const QString target = withSuffix(path, QStringLiteral("QRP"));
    QString why;
    if (m_report->savePrepared(target, &why))
        return true;
    // The operator is told which file and why, to choose another folder or mend this one.
    qj::ui::message(
        this, QStringLiteral("提示"),
        QStringLiteral("保存报表失败！\n文件：%1\n原因：%2").arg(QDir::toNativeSeparators(target), why),
        qj::ui::PromptIcon::Warning);
    return false;
}

// Searches from the page on show, and asking for the same text again starts at the next page. A
// miss is retried once from page 0: on page 5 with the same text, the search starts at page 6 and
// then at 0.
void TfrmNetScapePreview::findText()
{
    QString text = m_findText;
    if (!qj::ui::inputText(this, QStringLiteral("查找"), QStringLiteral("查找内容："), text) ||
        text.isEmpty())
        return;
    // Asking again for the same text goes on to the next page that holds it.
    const int from = text == m_findText ? m_page + 1 : m_page;
    m_findText = text;
    int page = m_report->findText(text, from);
    if (page < 0 && from > 0)
        page = m_report->findText(text, 0);
    if (page < 0) {
        qj::ui::message(this, QStringLiteral("查找"), QStringLiteral("没有找到“%1”。").arg(text),
                        qj::ui::PromptIcon::Information);
        return;
    }
    setCurrentPage(page);
}

// Turns the template's paper into a printer page layout and lets the user change it. The new size
// and margins are written back before the report is laid out again.
void TfrmNetScapePreview::pageSetup()
{
    if (!m_report->hasOwnPages())
        return; // pages read from a file have no template to lay out again
    qj::reports::ReportPageSetup page = m_report->reportTemplate().page;
    const bool landscape = page.landscape();
    // QPageSize takes the portrait size, so a landscape template's width and height are swapped
    // and the orientation carries the turn: 297 x 210 landscape becomes a 210 x 297 size turned to
    // landscape.
    const QSizeF portrait = landscape ? QSizeF(page.height, page.width) : QSizeF(page.width, page.height);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(
        QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                    landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(page.marginLeft, page.marginTop, page.marginRight, page.marginBottom),
                    QPageLayout::Millimeter));
    QPageSetupDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("页面设置"));
    if (qj::ui::execDialog(dialog) != QDialog::Accepted)
        return;
    const QPageLayout layout = printer.pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter); // as printed, turned
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    // The template keeps the turned size, the same way it was read above.
    page.width = paper.width();
    page.height = paper.height();
    page.marginLeft = margins.left();
    page.marginTop = margins.top();
    page.marginRight = margins.right();
    page.marginBottom = margins.bottom();
    // The new paper is laid out as the first run was, from the event loop.
    m_report->reportTemplate().page = page;
    m_page = 0;
    // If startPreparing fails no run starts, and pagesChanged shows the pages as they stand.
    if (m_report->startPreparing())
        startRun();
    pagesChanged();
}

void TfrmNetScapePreview::exportExcel()
{
    // withSuffix leaves an empty path empty, so a cancelled dialog returns at the next check.
    const QString path = withSuffix(qj::ui::saveFileName(this, QStringLiteral("导出Excel"),
                                                         suggestedName(QStringLiteral("xlsx")),
                                                         QStringLiteral("Excel 文件 (*.xlsx)")),
                                    QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    if (!qj::reports::exportPagesToExcel(m_report->pages(), path))
        qj::ui::message(this, QStringLiteral("提示"), QStringLiteral("导出Excel失败！"),
                        qj::ui::PromptIcon::Warning);
}

void TfrmNetScapePreview::exportPdf()
{
    // As for Excel, a cancelled dialog yields an empty path and returns.
    const QString path =
        withSuffix(qj::ui::saveFileName(this, QStringLiteral("导出PDF"), suggestedName(QStringLiteral("pdf")),
                                        QStringLiteral("PDF 文件 (*.pdf)")),
                   QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    if (!qj::reports::exportPagesToPdf(m_report->pages(), m_report->title(), path))
        qj::ui::message(this, QStringLiteral("提示"), QStringLiteral("导出PDF失败！"),
                        qj::ui::PromptIcon::Warning);
}

// The window lives on the stack for the modal run, and its destructor runs as soon as execDialog
// returns.
void TRMReport::showPreview(QWidget *parent)
{
    TfrmNetScapePreview preview(this, parent);
    qj::ui::execDialog(preview);
}
