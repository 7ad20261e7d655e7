/*
 * Replaces Qt's tooltips with a flat hint window whose strip carries an arrow toward the cursor.
 * Each TXjHint filters all application events, but only the newest live one (Current) acts: it
 * swallows Qt's ToolTip events, follows plain mouse moves to the nearest widget with a tooltip,
 * shows the window after a pause and hides it on a timeout, on leaving the target or on a press,
 * key or wheel. TFlatHintWindow places, sizes and paints itself from the pointer's quarter of the
 * screen and the main window's hint settings.
 */
#include "uXjHint.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace qj::controls {

namespace {

QList<TXjHint *> &liveHints()
{
    // Hints in creation order; Current takes the last, so a newer hint silences older ones while
    // it lives.
    static QList<TXjHint *> hints;
    return hints;
}

} // namespace

TFlatHintWindow::TFlatHintWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("FlatHintWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

int TFlatHintWindow::ArrowPositionFor(const QPoint &p, const QRect &screen)
{
    const int x = p.x() - screen.left(), y = p.y() - screen.top();
    const int halfW = screen.width() / 2, halfH = screen.height() / 2;
    const bool left = x >= 0 && x < halfW, right = x >= halfW && x < screen.width();
    const bool top = y >= 0 && y < halfH, bottom = y >= halfH && y < screen.height();
    // Top-left gives 1, top-right 0, bottom-left 3; bottom-right and any point off the rectangle
    // give 2. On a 1920 × 1080 screen, (100, 900) gives 3.
    if (left && top)
        return 1;
    if (right && top)
        return 0;
    if (left && bottom)
        return 3;
    return 2;
}

QPoint TFlatHintWindow::PlaceFor(const QPoint &p, const QSize &size, int arrow)
{
    // The window lies diagonally away from the pointer, 12 pixels off for arrow 1 and 5 otherwise:
    // arrow 3, pointer (100, 900) and a 200 × 40 hint put it at (105, 855).
    const int g = arrow == 1 ? 12 : 5;
    const int w = size.width(), h = size.height();
    switch (arrow) {
    case 0:
        return QPoint(p.x() - w - g, p.y() + g);
    case 1:
        return QPoint(p.x() + g, p.y() + g);
    case 3:
        return QPoint(p.x() + g, p.y() - h - g);
    default:
        return QPoint(p.x() - w - g, p.y() - h - g);
    }
}

QSize TFlatHintWindow::SizeFor(const QString &hint, const TXjHintSettings &settings)
{
    const QFontMetrics fm(settings.Font);
    // 22 covers the strip, frame and 3-pixel padding that paintEvent takes off again, so its text
    // area has exactly the measured width.
    const QRect text =
        fm.boundingRect(QRect(0, 0, qMax(1, settings.MaxHintWidth - 22), 100000), Qt::TextWordWrap, hint);
    return QSize(text.width() + 22, text.height() + 6);
}

QRect TFlatHintWindow::StripFor(const QSize &size, int arrow)
{
    const int R = size.width(), B = size.height();
    // The strip, 14 pixels wide inside the frame, is on the left for arrows 1 and 3, on the right
    // for 0 and 2.
    if (arrow == 1 || arrow == 3)
        return QRect(QPoint(1, 1), QPoint(15 - 1, B - 1 - 1));
    return QRect(QPoint(R - 15, 1), QPoint(R - 1 - 1, B - 1 - 1));
}

QPoint TFlatHintWindow::ArrowPointFor(const QSize &size, int arrow)
{
    const QRect s = StripFor(size, arrow);
    // The tip sits 2 pixels in from the strip corner nearest the pointer.
    const int right = s.right() + 1, bottom = s.bottom() + 1;
    switch (arrow) {
    case 0:
        return QPoint(right - 3, s.top() + 2);
    case 1:
        return QPoint(s.left() + 2, s.top() + 2);
    case 3:
        return QPoint(s.left() + 2, bottom - 3);
    default:
        return QPoint(right - 3, bottom - 3);
    }
}

void TFlatHintWindow::ActivateHint(const QPoint &pointer, const QString &hint)
{
    m_hint = hint;
    // Settings are read anew on each show, from the main window's hint.
    m_settings = TXjHint::SettingsSource();
    setFont(m_settings.Font);
    const QSize size = SizeFor(hint, m_settings);
    QScreen *screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    m_arrow = ArrowPositionFor(pointer, screen ? screen->geometry() : QRect(0, 0, 1024, 768));
    setGeometry(QRect(PlaceFor(pointer, size, m_arrow), size));
    show();
    raise();
    update();
}

void TFlatHintWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect strip = StripFor(size(), m_arrow);
    const QRect text = (m_arrow == 1 || m_arrow == 3)
                           ? QRect(QPoint(15, 1), QPoint(width() - 2, height() - 2))
                           : QRect(QPoint(1, 1), QPoint(width() - 15 - 1, height() - 2));
    p.fillRect(strip, m_settings.ColorArrowBackground);
    p.fillRect(text, m_settings.ColorBackground);
    p.setPen(m_settings.ColorBorder);
    p.drawRect(QRect(0, 0, width() - 1, height() - 1));

    // The arrow: one polyline, pointing up and right for position 0, mirrored for the others.
    static const QPoint shape[18] = {{0, 0},  {0, 6},  {-1, 6}, {-1, 0}, {-6, 0}, {-6, 1},
                                     {-2, 1}, {-2, 4}, {-5, 7}, {-6, 7}, {-3, 4}, {-3, 3},
                                     {-6, 6}, {-7, 6}, {-3, 2}, {-4, 2}, {-7, 5}, {-7, 6}};
    // Arrows 1 and 3 mirror the shape left to right, 2 and 3 top to bottom.
    const int sx = (m_arrow == 1 || m_arrow == 3) ? -1 : 1;
    const int sy = (m_arrow == 2 || m_arrow == 3) ? -1 : 1;
    const QPoint at = ArrowPoint();
    QPoint points[18];
    for (int i = 0; i < 18; ++i)
        points[i] = at + QPoint(shape[i].x() * sx, shape[i].y() * sy);
    p.setPen(m_settings.ColorArrow);
    p.drawPolyline(points, 18);

    p.setPen(m_settings.FontColor);
    p.setFont(m_settings.Font);
    // Plain text: "&" and markup are shown as typed.
    p.drawText(text.adjusted(3, 1, -3, -1), Qt::TextWordWrap, m_hint);
}

TXjHint::TXjHint(QObject *owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("XjHint"));
    m_settings.Font = QFont();
    m_showTimer.setSingleShot(true);
    m_hideTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, [this] { showHint(); });
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { hideHint(); });
    // The filter sits on the application, so every object's events reach eventFilter.
    liveHints().append(this);
    qApp->installEventFilter(this);
}

TXjHint::~TXjHint()
{
    qApp->removeEventFilter(this);
    liveHints().removeAll(this);
    // The window has no parent, so the hint deletes it.
    delete m_window;
}

TXjHint *TXjHint::Current() { return liveHints().isEmpty() ? nullptr : liveHints().last(); }

TXjHintSettings TXjHint::SettingsSource()
{
    // The first top-level main window with a hint as direct child supplies the settings; else the
    // defaults apply.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(top))
            if (auto *hint = top->findChild<TXjHint *>(QString(), Qt::FindDirectChildrenOnly))
                return hint->m_settings;
    return TXjHintSettings{};
}

void TXjHint::pointAt(QWidget *widget)
{
    QWidget *target = widget;
    // Climbs to the nearest widget with a tooltip but stops at its window, so a window without one
    // gives no target.
    while (target && target->toolTip().isEmpty() && !target->isWindow())
        target = target->parentWidget();
    if (target && target->toolTip().isEmpty())
        target = nullptr;
    // Staying on the same target leaves a pending or shown hint alone.
    if (target == m_target)
        return;
    const bool wasShowing = m_window && m_window->isVisible();
    hideHint();
    m_target = target;
    // Moving on from a shown hint waits only HintShortPause.
    if (target)
        m_showTimer.start(wasShowing ? HintShortPause : HintPause);
    else
        m_showTimer.stop();
}

void TXjHint::showHint()
{
    if (!m_target || !m_target->isVisible())
        return;
    QString text = m_target->toolTip();
    bool canShow = true;
    THintInfo info;
    info.HintControl = m_target;
    info.CursorPos = QCursor::pos();
    info.HintMaxWidth = m_settings.MaxHintWidth;
    info.HideTimeout = HintHidePause;
    // OnShowHint may change the text, veto the hint, or change its position and timeout through
    // info.
    if (OnShowHint)
        OnShowHint(text, canShow, info);
    if (!canShow || text.isEmpty())
        return;
    if (!m_window)
        m_window = new TFlatHintWindow;
    m_window->ActivateHint(info.CursorPos, text);
    m_hideTimer.start(info.HideTimeout);
}

void TXjHint::hideHint()
{
    // The show timer keeps running; callers that cancel a pending hint stop it themselves.
    m_hideTimer.stop();
    if (m_window)
        m_window->hide();
}

bool TXjHint::eventFilter(QObject *watched, QEvent *event)
{
    // Older hints let every event pass.
    if (Current() != this)
        return false;
    switch (event->type()) {
    case QEvent::ToolTip:
        // Ours to show: Qt's tip would place itself and render rich text.
        event->accept();
        return true;
    case QEvent::MouseMove:
        // Only the event sent to the window is used, with the widget found at the global position;
        // moves with a button held are ignored.
        if (qobject_cast<QWindow *>(watched)) {
            const auto *move = static_cast<QMouseEvent *>(event);
            if (move->buttons() == Qt::NoButton) {
                QWidget *under = QApplication::widgetAt(move->globalPosition().toPoint());
                // Moving onto the hint window itself keeps the target.
                if (!(m_window && under == m_window.data()))
                    pointAt(under);
            }
        }
        break;
    case QEvent::Leave:
        // With the target cleared, coming back counts as a new target and waits the pause again.
        if (watched == m_target) {
            hideHint();
            m_showTimer.stop();
            m_target = nullptr;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        // The target is kept, so the hint does not come back until the pointer moves to another
        // target or leaves this one.
        if (m_showTimer.isActive() || (m_window && m_window->isVisible())) {
            m_showTimer.stop();
            hideHint();
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace qj::controls
