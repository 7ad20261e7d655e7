/*
 * Draws and drives a month calendar widget: it lays out, hit-tests, paints and handles mouse and
 * keys over a TXJCalendarDate page, and adds a calendar for forms and a pop-up pad. Each subclass
 * supplies CalcLayout, which turns a size or the font into a row height and column unit. setLayout
 * then fixes the left and top from which RegionRect derives every area, and both hit-testing and
 * painting read those rectangles, so layout must run before either. Every date change goes through
 * m_date, whose OnChange hook calls dateChanged to resync the selected cell, repaint and fire
 * OnValueChange. Accept and cancel go through the virtual DoAccept and DoCancel, which the pad
 * overrides to hide itself first and hand focus back to its caller.
 */
#include "uXJDatePad.h"

#include "uXJBitmaps.h"
#include "uXJGraphics.h"
#include "uXJStdUtils.h"

#include "platform/ui/Clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>

#include <cmath>

namespace qj::controls {

namespace {

// A function-local static built on first use, so month and day names come from the Chinese locale
// whatever the application's default locale is.
const QLocale &chineseLocale()
{
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    return locale;
}

// Draws a two-pixel etched groove: a dark line, then a light line one pixel right for a vertical
// line or one pixel down otherwise; a line whose two ends share x counts as vertical.
void etchedLine(QPainter &p, const QPoint &a, const QPoint &b, const QPalette &pal)
{
    const bool vertical = a.x() == b.x();
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(a, b);
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(a + (vertical ? QPoint(1, 0) : QPoint(0, 1)), b + (vertical ? QPoint(1, 0) : QPoint(0, 1)));
}

} // namespace

// ---------------------------------------------------------------- TXJCalendarColors

TXJCalendarColors::TXJCalendarColors()
    : Titles(QApplication::palette().color(QPalette::WindowText))
    , WeekEnd(0x80, 0x00, 0x00)
    , Inactive(QApplication::palette().color(QPalette::Midlight))
    , InactiveWeekEnd(QApplication::palette().color(QPalette::ToolTipBase))
    , Select(QApplication::palette().color(QPalette::Highlight))
{
}

void TXJCalendarColors::Assign(const TXJCalendarColors &source)
{
    Titles = source.Titles;
    WeekEnd = source.WeekEnd;
    Inactive = source.Inactive;
    InactiveWeekEnd = source.InactiveWeekEnd;
    // Fires changed after the copy; the owning calendar sets changed to update(), so it repaints
    // once per Assign.
    if (changed)
        changed();
}

void TXJCalendarColors::Assign(const void *other)
{
    (void)other;
    throw EConvertError(QStringLiteral("错误提示"));
}

// ---------------------------------------------------------------- TXJCustomCalendar

TXJCustomCalendar::TXJCustomCalendar(QWidget *parent, Qt::WindowFlags flags)
    : TXjTransControl(parent, flags)
{
    // Mouse tracking lets mouseMoveEvent see moves with no button held, which is what drives the
    // hover frame.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_colors.changed = [this] { update(); };
    m_date.OnChange = [this](TxjDate *) { dateChanged(); };
    // Starts the highlight on the date's current cell; dateChanged keeps the two in step
    // afterwards.
    m_selCell = m_date.CurrentCell();
}

// Cleared in the destructor body, before the m_date member is destroyed, so no change raised
// afterwards reaches dateChanged on a partly destroyed widget.
TXJCustomCalendar::~TXJCustomCalendar() { m_date.OnChange = nullptr; }

QString TXJCustomCalendar::DateText() const
{
    const QDate d = m_date.AsDateTime();
    // An invalid date gives an empty string rather than a formatted invalid value.
    return d.isValid() ? d.toString(XJShortDateFormat()) : QString();
}

void TXJCustomCalendar::SetBeginingOfWeek(TWeekDay day) { m_date.SetBeginingOfWeek(day); }

void TXJCustomCalendar::SetBevel(TCalendarBevelStyle bevel)
{
    m_bevel = bevel;
    update();
}

void TXJCustomCalendar::SetHilightStyle(THilightStyle style)
{
    m_hilight = style;
    update();
}

void TXJCustomCalendar::SetSelectStyle(TSelectStyle style)
{
    m_select = style;
    update();
}

void TXJCustomCalendar::SetOptions(TCalendarOptions options)
{
    m_options = options;
    // Without coMonthSwitch the page is kept, so releasing on a greyed day of a neighbouring month
    // does not turn the page (see mouseReleaseEvent).
    m_date.SetKeepPage(!(options & coMonthSwitch));
    // Rerun because coShowWeeks widens the grid to 25 units and coShowTodayBtn adds a bar, and
    // both move every region.
    CalcLayout(height(), width());
    update();
}

void TXJCustomCalendar::SetWeekEnds(TWeekEnds days)
{
    m_weekEnds = days;
    update();
}

void TXJCustomCalendar::dateChanged()
{
    // Reached through m_date.OnChange for every change, whether from keys, clicks, the month menu
    // or the year spin.
    m_selCell = m_date.CurrentCell();
    update();
    if (OnValueChange)
        OnValueChange(this);
}

void TXJCustomCalendar::setLayout(int rowHeight, int colUnit, int border)
{
    // Clamped to at least 1 so the divisions in CellAt never divide by zero on a tiny widget.
    m_rowHeight = qMax(1, rowHeight);
    m_colUnit = qMax(1, colUnit);
    m_border = border;
    const int units = (m_options & coShowWeeks) ? 25 : 21;
    // The grid is 21 units wide (seven columns of 3), or 25 with the 4-unit week column, and is
    // centred: width 155 and unit 7 without weeks give gridLeft (155-147)/2 = 4; m_left then skips
    // the week column.
    const int gridLeft = (width() - units * m_colUnit) / 2;
    m_left = gridLeft + ((m_options & coShowWeeks) ? 4 * m_colUnit : 0);
    m_top = border + 4;
}

QRect TXJCustomCalendar::RegionRect(TCalendarRegion region) const
{
    // Every area derives from m_left, m_top, m_rowHeight and m_colUnit. The weekday row sits one
    // row down, the 6×7 grid two rows plus 2 pixels down, and the today bar 2 pixels under the
    // grid at a fixed 20 pixels high. Weeks and TodayBar come back null when their option is off,
    // which both hit-testing and painting rely on.
    const int units = (m_options & coShowWeeks) ? 25 : 21;
    const int outerLeft = m_left - ((m_options & coShowWeeks) ? 4 * m_colUnit : 0);
    const int fullWidth = units * m_colUnit;
    const int gridTop = m_top + 2 * m_rowHeight + 2;
    switch (region) {
    case TCalendarRegion::PrevArrow:
        return QRect(outerLeft, m_top, m_rowHeight, m_rowHeight);
    case TCalendarRegion::NextArrow:
        return QRect(outerLeft + fullWidth - m_rowHeight, m_top, m_rowHeight, m_rowHeight);
    case TCalendarRegion::Title:
        return QRect(outerLeft + m_rowHeight, m_top, fullWidth - 2 * m_rowHeight, m_rowHeight);
    case TCalendarRegion::TitleMonth:
    case TCalendarRegion::TitleYear: {
        // The centred bold title is split at its comma: the month part runs from the text's start
        // to the comma, and the year part takes the rest, comma included. A 120-pixel title with
        // 80-pixel text starts at title.left() + 20.
        const QRect title = RegionRect(TCalendarRegion::Title);
        QFont bold = font();
        bold.setBold(true);
        const QFontMetrics fm(bold);
        const QString text = TitleText();
        const int comma = text.indexOf(QLatin1Char(','));
        const int total = fm.horizontalAdvance(text);
        const int start = title.left() + (title.width() - total) / 2;
        const int monthWidth = fm.horizontalAdvance(text.left(comma));
        if (region == TCalendarRegion::TitleMonth)
            return QRect(start, title.top(), monthWidth, title.height());
        return QRect(start + monthWidth, title.top(), total - monthWidth, title.height());
    }
    case TCalendarRegion::WeekDays:
        return QRect(m_left, m_top + m_rowHeight, 21 * m_colUnit, m_rowHeight);
    case TCalendarRegion::Grid:
        return QRect(m_left, gridTop, 21 * m_colUnit, 6 * m_rowHeight);
    case TCalendarRegion::Weeks:
        return (m_options & coShowWeeks) ? QRect(outerLeft, gridTop, 4 * m_colUnit - 2, 6 * m_rowHeight)
                                         : QRect();
    case TCalendarRegion::TodayBar:
        return (m_options & coShowTodayBtn) ? QRect(outerLeft, gridTop + 6 * m_rowHeight + 2, fullWidth, 20)
                                            : QRect();
    default:
        return {};
    }
}

QRect TXJCustomCalendar::CellRect(int cell) const
{
    // Cells are numbered 1 to 42 row by row, so cell 9 is row 1, column 1, one 3-unit column and
    // one row into the grid; anything outside 1..42 gives an empty rect.
    if (cell < 1 || cell > 42)
        return {};
    const QRect grid = RegionRect(TCalendarRegion::Grid);
    const int row = (cell - 1) / 7, col = (cell - 1) % 7;
    return QRect(grid.left() + col * 3 * m_colUnit, grid.top() + row * m_rowHeight, 3 * m_colUnit,
                 m_rowHeight);
}

int TXJCustomCalendar::CellAt(const QPoint &pos) const
{
    const QRect grid = RegionRect(TCalendarRegion::Grid);
    if (!grid.contains(pos))
        return 0;
    // Inverse of CellRect: with unit 5, a point 10 pixels right of and 2 rows below the grid's
    // corner gives col 10/15 = 0, row 2, and so cell 15.
    const int col = (pos.x() - grid.left()) / (3 * m_colUnit), row = (pos.y() - grid.top()) / m_rowHeight;
    return col < 7 && row < 6 ? row * 7 + col + 1 : 0;
}

TCalendarRegion TXJCustomCalendar::RegionAt(const QPoint &pos) const
{
    // Order matters because areas overlap: TitleMonth and TitleYear lie inside Title, so they are
    // tested first, and the first area that contains the point wins.
    for (TCalendarRegion r :
         {TCalendarRegion::PrevArrow, TCalendarRegion::NextArrow, TCalendarRegion::TitleMonth,
          TCalendarRegion::TitleYear, TCalendarRegion::Title, TCalendarRegion::WeekDays,
          TCalendarRegion::Grid, TCalendarRegion::Weeks, TCalendarRegion::TodayBar})
        if (RegionRect(r).contains(pos))
            return r;
    return TCalendarRegion::None;
}

QString TXJCustomCalendar::TitleText() const
{
    const int month = m_date.PageMonth(), year = m_date.PageYear();
    // A page month below 1 gives a bare separator, which keeps the comma that RegionRect splits
    // on.
    if (month < 1)
        return QStringLiteral(" , ");
    const QString wide =
        QStringLiteral(" %1, %2 ").arg(chineseLocale().monthName(month, QLocale::LongFormat)).arg(year);
    QFont bold = font();
    bold.setBold(true);
    // The padded long month name is used only when it fits the title between the arrows in the
    // bold font; otherwise the short name without padding is used.
    if (QFontMetrics(bold).horizontalAdvance(wide) <= RegionRect(TCalendarRegion::Title).width())
        return wide;
    return QStringLiteral("%1, %2").arg(chineseLocale().monthName(month, QLocale::ShortFormat)).arg(year);
}

QStringList TXJCustomCalendar::WeekDayNames() const
{
    QStringList names;
    for (int col = 0; col < 7; ++col) {
        // Qt's days run Monday 1 … Sunday 7; the narrow name is the one character "一" … "日".
        const int qtDay = (int(m_date.BeginingOfWeek()) + col) % 7 + 1;
        names << chineseLocale().dayName(qtDay, QLocale::NarrowFormat);
    }
    return names;
}

QMenu *TXJCustomCalendar::MonthPopup()
{
    // Built once on first use as a child of the calendar; each action's data holds the month
    // number 1 to 12 that mousePressEvent applies.
    if (!m_monthPopup) {
        m_monthPopup = new QMenu(this);
        for (int m = 1; m <= 12; ++m) {
            QAction *a = m_monthPopup->addAction(chineseLocale().monthName(m, QLocale::LongFormat));
            a->setData(m);
        }
    }
    return m_monthPopup;
}

bool TXJCustomCalendar::yearSpinOpen() const { return m_yearSpin && m_yearSpin->isVisible(); }

void TXJCustomCalendar::showYearSpin()
{
    if (!m_yearSpin) {
        m_yearSpin = new QSpinBox(this);
        // Year 0 would clear the date: the spin runs from 1.
        m_yearSpin->setRange(1, 3000);
        m_yearSpin->setGroupSeparatorShown(false);
        // The text is read-only and eventFilter swallows typed keys, so the year changes only by
        // the arrow keys, the page keys or the spin buttons.
        m_yearSpin->findChild<QLineEdit *>()->setReadOnly(true);
        m_yearSpin->setFont(font());
        QPalette pal = m_yearSpin->palette();
        pal.setColor(QPalette::Text, m_colors.Titles);
        m_yearSpin->setPalette(pal);
        // Both the spin box and its inner line edit are filtered, because key and focus events go
        // to whichever of them holds the focus.
        m_yearSpin->installEventFilter(this);
        m_yearSpin->findChild<QLineEdit *>()->installEventFilter(this);
    }
    m_yearSpin->setValue(qMax(1, m_date.PageYear()));
    // Placed over the whole title row, so while open it covers both the month and the year text.
    m_yearSpin->setGeometry(RegionRect(TCalendarRegion::Title));
    m_yearSpin->show();
    m_yearSpin->setFocus();
}

void TXJCustomCalendar::applyYearSpin()
{
    if (!yearSpinOpen())
        return;
    // The value is read while the spin is still open; closing it then returns the focus before the
    // date change repaints.
    const int year = m_yearSpin->value();
    closeYearSpin();
    m_date.ForceRebuild();
    m_date.SetYear(year);
}

void TXJCustomCalendar::closeYearSpin()
{
    if (!m_yearSpin)
        return;
    // Hidden before the focus moves back, so the spin's FocusOut finds it invisible and
    // eventFilter does not treat the close as a cancel.
    m_yearSpin->hide();
    setFocus();
}

bool TXJCustomCalendar::eventFilter(QObject *watched, QEvent *event)
{
    // Only events of the year spin or its line edit are handled here; every other event goes to
    // the base filter.
    if (m_yearSpin && (watched == m_yearSpin || watched == m_yearSpin->findChild<QLineEdit *>())) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                applyYearSpin();
                return true;
            case Qt::Key_Escape:
                closeYearSpin();
                DoCancel();
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Insert:
                // Returning false lets these keys through to the spin box, where they step the
                // year.
                return false;
            default:
                return true; // typed characters and other keys do nothing
            }
        }
        // Focus leaving for anything other than the calendar, the spin or its line edit closes the
        // spin and cancels; moving among those three keeps it open.
        if (event->type() == QEvent::FocusOut && m_yearSpin->isVisible()) {
            QWidget *to = QApplication::focusWidget();
            if (to != this && to != m_yearSpin && to != m_yearSpin->findChild<QLineEdit *>()) {
                closeYearSpin();
                DoCancel();
            }
        }
    }
    return TXjTransControl::eventFilter(watched, event);
}

void TXJCustomCalendar::DoAccept()
{
    if (OnAccept)
        OnAccept(this);
}

void TXJCustomCalendar::DoCancel()
{
    if (OnCancel)
        OnCancel(this);
}

void TXJCustomCalendar::DoMouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
    // Besides the callback, notifies the parent with message 1127 and the calendar's address as
    // parameter; leaving sends 1128 in the same way.
    BroadcastToParent(this, 1127, reinterpret_cast<qintptr>(this));
}

void TXJCustomCalendar::DoMouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
    BroadcastToParent(this, 1128, reinterpret_cast<qintptr>(this));
}

void TXJCustomCalendar::enterEvent(QEnterEvent *event)
{
    TXjTransControl::enterEvent(event);
    DoMouseEnter();
}

void TXJCustomCalendar::leaveEvent(QEvent *event)
{
    TXjTransControl::leaveEvent(event);
    // Clearing the hover area and cell removes the hover frame, which paintEvent would otherwise
    // keep drawing after the pointer has left.
    m_hover = TCalendarRegion::None;
    m_hoverCell = 0;
    update();
    DoMouseLeave();
}

void TXJCustomCalendar::changeEvent(QEvent *event)
{
    TXjTransControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Repaints so that dayColor switches every day to the disabled text colour.
        update();
        BroadcastToParent(this, XJ_ENABLEDCHANGED, isEnabled() ? 1 : 0);
    } else if (event->type() == QEvent::FontChange) {
        // A font change alters the title width and, for the pad, its whole size, so layout reruns.
        CalcLayout(height(), width());
        update();
    }
}

void TXJCustomCalendar::resizeEvent(QResizeEvent *event)
{
    TXjTransControl::resizeEvent(event);
    CalcLayout(height(), width());
}

void TXJCustomCalendar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // While the spin is open, a left press anywhere on the calendar only commits the year; the
    // press is not hit-tested.
    if (yearSpinOpen()) {
        applyYearSpin(); // a click on the calendar sets the year
        return;
    }
    const TCalendarRegion region = RegionAt(pos);
    switch (region) {
    case TCalendarRegion::Grid:
        // Pressing the grid starts tracking: the current cell is kept for mouseReleaseEvent to
        // restore or select when the release lands outside, and the highlight moves to the pressed
        // cell.
        m_pressCell = m_date.CurrentCell();
        m_pressed = region;
        if (const int cell = CellAt(pos))
            m_selCell = cell;
        update();
        break;
    case TCalendarRegion::PrevArrow:
    case TCalendarRegion::NextArrow:
        m_pressed = region;
        m_onPressed = true;
        update();
        break;
    case TCalendarRegion::TodayBar:
        if (m_options & coShowTodayBtn) {
            m_pressed = region;
            m_onPressed = true;
            update();
        }
        break;
    case TCalendarRegion::TitleMonth:
        if (m_options & coShowPopups) {
            const QRect r = RegionRect(TCalendarRegion::TitleMonth);
            // exec blocks until the menu closes; a null action means the menu was dismissed, and
            // the month stays as it was.
            if (QAction *a = MonthPopup()->exec(mapToGlobal(r.bottomLeft() + QPoint(0, 1)))) {
                m_date.ForceRebuild();
                m_date.SetMonth(a->data().toInt());
            }
        }
        break;
    case TCalendarRegion::TitleYear:
        if (m_options & coShowPopups)
            showYearSpin();
        break;
    default:
        break;
    }
}

void TXJCustomCalendar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // While the grid is pressed only the highlighted cell follows the pointer; off the grid CellAt
    // gives 0, so the last cell stays.
    if (m_pressed == TCalendarRegion::Grid) {
        if (const int cell = CellAt(pos); cell && cell != m_selCell) {
            m_selCell = cell;
            update();
        }
        return;
    }
    // For a pressed arrow or today bar, m_onPressed tracks whether the pointer is back over it,
    // and the look changes only when that flips.
    if (m_pressed != TCalendarRegion::None) {
        const bool on = RegionRect(m_pressed).contains(pos);
        if (on != m_onPressed) {
            m_onPressed = on;
            update();
        }
        return;
    }
    // With no press active, repaint only when the hovered area or cell actually changes.
    const TCalendarRegion region = RegionAt(pos);
    const int cell = region == TCalendarRegion::Grid ? CellAt(pos) : 0;
    if (region != m_hover || cell != m_hoverCell) {
        m_hover = region;
        m_hoverCell = cell;
        update();
    }
}

void TXJCustomCalendar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_pressed == TCalendarRegion::None)
        return;
    const QPoint pos = event->position().toPoint();
    const TCalendarRegion pressed = m_pressed;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // The press state is cleared before any date change or accept, so repaints and callbacks see
    // the control idle.
    m_pressed = TCalendarRegion::None;
    m_onPressed = false;
    update();
    if (pressed == TCalendarRegion::Grid) {
        const int cell = CellAt(pos);
        // Released off the grid: with coCancelIfOut the highlight returns to the remembered cell
        // and nothing is selected; otherwise the remembered cell is selected and accepted.
        if (!cell) {
            if (m_options & coCancelIfOut) {
                m_selCell = m_pressCell;
                update();
            } else {
                m_date.SelectCell(m_pressCell);
                DoAccept();
            }
            return;
        }
        // With coFullDisplay any cell selects and accepts. Otherwise a cell of kind other than 0
        // either lets the page move (KeepPage off) and is selected without accepting under
        // coMonthSwitch, or is refused with the highlight snapping back. A kind-0 cell selects and
        // accepts.
        if (m_options & coFullDisplay) {
            m_date.SelectCell(cell);
            DoAccept();
        } else if (m_date.CellKind(cell) != 0) {
            if (m_options & coMonthSwitch) {
                m_date.SetKeepPage(false);
                m_date.SelectCell(cell);
            } else {
                m_selCell = m_date.CurrentCell();
                update();
            }
        } else {
            m_date.SelectCell(cell);
            DoAccept();
        }
        return;
    }
    // Arrows and the today bar act only when released over the area they were pressed on; Ctrl
    // makes an arrow step a year instead of a month.
    if (!RegionRect(pressed).contains(pos))
        return;
    switch (pressed) {
    case TCalendarRegion::PrevArrow:
        ctrl ? m_date.PrevYear() : m_date.PrevMonth();
        break;
    case TCalendarRegion::NextArrow:
        ctrl ? m_date.NextYear() : m_date.NextMonth();
        break;
    case TCalendarRegion::TodayBar:
        m_date.SetToday();
        DoAccept();
        break;
    default:
        break;
    }
}

void TXJCustomCalendar::keyPressEvent(QKeyEvent *event)
{
    // Each key moves the date through m_date, whose change hook repaints. Home jumps to today
    // without accepting, unlike the today bar. Only Return and Enter accept, Escape cancels, and
    // unhandled keys go to the base class and are not accepted here.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageUp:
        ctrl ? m_date.PrevYear() : m_date.PrevMonth();
        break;
    case Qt::Key_PageDown:
        ctrl ? m_date.NextYear() : m_date.NextMonth();
        break;
    case Qt::Key_Home:
        m_date.SetToday();
        break;
    case Qt::Key_Left:
        m_date.PrevDay();
        break;
    case Qt::Key_Right:
        m_date.NextDay();
        break;
    case Qt::Key_Up:
        m_date.PrevWeek();
        break;
    case Qt::Key_Down:
        m_date.NextWeek();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        DoAccept();
        break;
    case Qt::Key_Escape:
        DoCancel();
        break;
    default:
        TXjTransControl::keyPressEvent(event);
        return;
    }
    event->accept();
}

QColor TXJCustomCalendar::dayColor(int cell) const
{
    // A disabled calendar draws every day in the disabled text colour. Otherwise weekend means
    // Saturday or Sunday flagged in m_weekEnds, and cells of kind other than 0 take the inactive
    // colours.
    if (!isEnabled())
        return palette().color(QPalette::Disabled, QPalette::WindowText);
    const TWeekDay wd = m_date.CellWeekDay(cell);
    const bool weekend =
        (wd == TWeekDay::Sat && (m_weekEnds & weSat)) || (wd == TWeekDay::Sun && (m_weekEnds & weSun));
    if (m_date.CellKind(cell) != 0)
        return weekend ? m_colors.InactiveWeekEnd : m_colors.Inactive;
    return weekend ? m_colors.WeekEnd : palette().color(QPalette::WindowText);
}

void TXJCustomCalendar::paintArrow(QPainter &p, const QRect &r, bool left) const
{
    // s, a quarter of the height but at least 3, sets the size: a 16-pixel rect gives s 4, a tip 3
    // pixels from centre and a base 8 pixels tall.
    const int cx = r.center().x(), cy = r.center().y(), s = qMax(3, r.height() / 4);
    QPolygon tri;
    if (left)
        tri << QPoint(cx - s / 2 - 1, cy) << QPoint(cx + s / 2, cy - s) << QPoint(cx + s / 2, cy + s);
    else
        tri << QPoint(cx + s / 2 + 1, cy) << QPoint(cx - s / 2, cy - s) << QPoint(cx - s / 2, cy + s);
    p.setPen(palette().color(QPalette::Light));
    p.setBrush(Qt::NoBrush);
    // A light outline one pixel down and right gives an embossed edge under the filled arrow.
    p.drawPolygon(tri.translated(1, 1));
    p.setPen(m_colors.Titles);
    p.setBrush(isEnabled() ? palette().color(QPalette::WindowText)
                           : palette().color(QPalette::Disabled, QPalette::WindowText));
    p.drawPolygon(tri);
}

void TXJCustomCalendar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    FillRect(p, rect());
    if (m_bevel != TCalendarBevelStyle::bsNone)
        DrawFrame3D(p, rect().adjusted(0, 0, -1, -1), m_bevel == TCalendarBevelStyle::bsRaised, pal);

    QFont bold = font();
    bold.setBold(true);

    // Title and arrows.
    const QRect prev = RegionRect(TCalendarRegion::PrevArrow), next = RegionRect(TCalendarRegion::NextArrow);
    paintArrow(p, prev, true);
    paintArrow(p, next, false);
    p.setFont(bold);
    p.setPen(m_colors.Titles);
    p.drawText(RegionRect(TCalendarRegion::Title), Qt::AlignCenter | Qt::TextSingleLine, TitleText());
    // The frame's flag is flipped by m_onPressed, so the pressed look shows only while the pointer
    // is over the pressed area; hover alone always passes true.
    auto hoverFrame = [&](TCalendarRegion r) {
        if (m_pressed == r)
            Frame3D(p, RegionRect(r), !m_onPressed);
        else if (m_pressed == TCalendarRegion::None && m_hover == r)
            Frame3D(p, RegionRect(r), true);
    };
    hoverFrame(TCalendarRegion::PrevArrow);
    hoverFrame(TCalendarRegion::NextArrow);
    if (m_options & coShowPopups) {
        hoverFrame(TCalendarRegion::TitleMonth);
        hoverFrame(TCalendarRegion::TitleYear);
    }

    // Weekday row.
    const QRect days = RegionRect(TCalendarRegion::WeekDays);
    const QStringList names = WeekDayNames();
    for (int col = 0; col < 7; ++col) {
        const QRect r(days.left() + col * 3 * m_colUnit, days.top(), 3 * m_colUnit, days.height());
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, names[col]);
    }
    etchedLine(p, QPoint(days.left(), days.bottom() + 1), QPoint(days.right(), days.bottom() + 1), pal);

    // Today bar.
    const QRect bar = RegionRect(TCalendarRegion::TodayBar);
    if (!bar.isNull()) {
        etchedLine(p, bar.topLeft() - QPoint(0, 1), bar.topRight() - QPoint(0, 1), pal);
        int x = bar.left() + 4;
        if (m_options & coShowToday) {
            QImage today = XJControlBitmap(QStringLiteral("TodayBmp")).toImage();
            // The bitmap is scaled to the bar's height less 4, keeping its aspect: a 16×16 image
            // in a 20-pixel bar is drawn 16×16, and the text starts after it.
            const int h = bar.height() - 4, w = today.width() * h / today.height();
            StretchDrawBitmap(p, today, TXJTransparentColor::color(Qt::white), 0, 0, 0, 0, x, bar.top() + 2,
                              w, h);
            x += w;
        }
        p.setFont(bold);
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(QRect(x, bar.top(), bar.right() - x, bar.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral(" ") + qj::clockToday().toString(XJShortDateFormat()));
        if ((m_options & coShowPopups))
            hoverFrame(TCalendarRegion::TodayBar);
    }

    // Days.
    const bool full = m_options & coFullDisplay;
    for (int cell = 1; cell <= 42; ++cell) {
        const bool inMonth = m_date.CellKind(cell) == 0;
        // Without coFullDisplay only kind-0 cells are drawn, so the neighbouring months' days stay
        // blank.
        if (!inMonth && !full)
            continue;
        const QRect r = CellRect(cell);
        // A selection is drawn only when a select style is set and the date has a current cell.
        const bool selected =
            cell == m_selCell && m_select != TSelectStyle::ssNone && m_date.CurrentCell() != 0;
        QFont f = font();
        f.setBold(selected);
        p.setFont(f);
        if (selected && m_select == TSelectStyle::ssOval) {
            p.setPen(Qt::NoPen);
            p.setBrush(m_colors.Select);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.drawEllipse(r.adjusted(1, 1, -1, -1));
            // Antialiasing is turned back off so the frames and lines drawn after the oval stay
            // pixel-aligned.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(Qt::white);
        } else {
            p.setPen(dayColor(cell));
        }
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, QString::number(m_date.CellDay(cell)));
        if (selected && m_select == TSelectStyle::ssFrame)
            Frame3D(p, r, false);
        else if (!selected && m_hilight == THilightStyle::hsFrame && cell == m_hoverCell &&
                 m_pressed == TCalendarRegion::None)
            Frame3D(p, r, true);
        // The today marker is stretched over the whole cell, on top of the day number.
        if ((m_options & coShowToday) && cell == m_date.TodayCell()) {
            const QImage today = XJControlBitmap(QStringLiteral("TodayBmp")).toImage();
            StretchDrawBitmap(p, today, TXJTransparentColor::color(Qt::white), 0, 0, 0, 0, r.left(), r.top(),
                              r.width(), r.height());
        }
    }

    // Week numbers.
    const QRect weeks = RegionRect(TCalendarRegion::Weeks);
    if (!weeks.isNull()) {
        p.setFont(font());
        for (int row = 0; row < 6; ++row) {
            // Row 0 counts as outside when its last cell (7) is greyed, and rows 4 and 5 when
            // their first cell is; those week numbers are hidden without coFullDisplay and greyed
            // with it.
            const bool outside =
                (row == 0 && m_date.CellKind(7) != 0) || (row >= 4 && m_date.CellKind(row * 7 + 1) != 0);
            if (outside && !full)
                continue;
            p.setPen(outside ? m_colors.Inactive : pal.color(QPalette::WindowText));
            p.drawText(QRect(weeks.left(), weeks.top() + row * m_rowHeight, weeks.width() - 2, m_rowHeight),
                       Qt::AlignCenter, QString::number(m_date.WeekNumber(row)));
        }
        etchedLine(p, QPoint(weeks.right(), weeks.top()), QPoint(weeks.right(), weeks.bottom()), pal);
    }
}

// ---------------------------------------------------------------- TXJCalendar

TXJCalendar::TXJCalendar(QWidget *parent)
    : TXJCustomCalendar(parent)
{
    // The default size is set first so that CalcLayout works from real dimensions.
    resize(155, 141);
    CalcLayout(height(), width());
}

void TXJCalendar::SetSingleBorder(bool on)
{
    m_singleBorder = on;
    CalcLayout(height(), width());
    update();
}

void TXJCalendar::CalcLayout(int height, int width)
{
    const int border = m_singleBorder ? 2 : 0;
    // Eight rows (title, weekdays and six weeks) share the height less the borders and 8 pixels,
    // or 30 with the today bar; 21 or 25 units share the width less 8. For 155×141 with no
    // options, rowHeight is 133/8 = 16 and colUnit is 147/21 = 7.
    const int rowHeight = (height - 2 * border - ((Options() & coShowTodayBtn) ? 30 : 8)) / 8;
    const int colUnit = (width - 8) / ((Options() & coShowWeeks) ? 25 : 21);
    setLayout(rowHeight, colUnit, border);
}

// ---------------------------------------------------------------- TXJDatePad

TXJDatePad::TXJDatePad(QWidget *parent)
    : TXJCustomCalendar(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    // The pad starts raised, sized by its font and hidden until ShowAt.
    SetBevel(TCalendarBevelStyle::bsRaised);
    CalcLayout(height(), width());
    hide();
}

void TXJDatePad::CalcLayout(int height, int width)
{
    (void)height;
    (void)width;
    TXJTextMetrics tm;
    GetFontTextMetrics(font(), tm);
    // The average width of the Latin letters: a CJK face standing in for "Times New Roman" gives
    // the width of its ideographs as its average, which would make the pad twice as wide.
    const QFontMetrics fm(font());
    const int average = qMax(1, fm.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyz")) / 26);
    // The column unit is 1.4 times the smaller average, rounded; the row height is 1.2 times the
    // text height plus an eighth. Average 6 and height 16 give colUnit 8 and rowHeight round(21.6)
    // = 22, so with no options the pad is 180×188.
    const int colUnit = int(std::lround(qMin(tm.tmAveCharWidth, average) * 1.4));
    const int rowHeight = int(std::lround((tm.tmHeight + tm.tmHeight / 8) * 1.2));
    const QSize size(colUnit * ((Options() & coShowWeeks) ? 25 : 21) + 12,
                     rowHeight * ((Options() & coShowTodayBtn) ? 9 : 8) + 12);
    // resize triggers resizeEvent, which runs CalcLayout again; that pass finds the size already
    // matching and does not resize.
    if (this->size() != size)
        resize(size);
    // The pad's border is fixed at 2, and the height and width passed in are ignored because the
    // font decides the size.
    setLayout(rowHeight, colUnit, 2);
}

void TXJDatePad::changeEvent(QEvent *event) { TXJCustomCalendar::changeEvent(event); }

void TXJDatePad::ShowAt(int x, int y)
{
    QWidget *anchor = m_caller ? m_caller.data() : parentWidget();
    // Coordinates are taken relative to Caller when it is set, else to the parent, and are treated
    // as global when there is neither.
    const QPoint at = (anchor ? anchor->mapToGlobal(QPoint(x, y)) : QPoint(x, y)) + QPoint(1, 1);
    // Layout reruns before placing the pad, so a font change since the last show is reflected in
    // size().
    CalcLayout(height(), width());
    move(KeepInsideScreen(QRect(at, size()), anchor));
    show();
    raise();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

void TXJDatePad::HidePad()
{
    // m_closing tells hideEvent that this hide is deliberate, so it fires no extra cancel.
    m_closing = true;
    closeYearSpin();
    hide();
    m_closing = false;
    if (m_caller)
        m_caller->setFocus(Qt::PopupFocusReason);
}

void TXJDatePad::DoAccept()
{
    // The pad hides and hands focus back before OnAccept runs, so the handler sees the caller
    // focused.
    HidePad();
    TXJCustomCalendar::DoAccept();
}

void TXJDatePad::DoCancel()
{
    HidePad();
    TXJCustomCalendar::DoCancel();
}

void TXJDatePad::hideEvent(QHideEvent *event)
{
    TXJCustomCalendar::hideEvent(event);
    if (!m_closing) { // the desktop took the pad away: a cancel
        m_closing = true;
        // The base DoCancel is called rather than the pad's own, because the pad is already
        // hidden.
        TXJCustomCalendar::DoCancel();
        m_closing = false;
    }
}

void TXJDatePad::mousePressEvent(QMouseEvent *event)
{
    // A pop-up receives presses outside itself. When OwnsPress claims one, WA_NoMouseReplay keeps
    // Qt from replaying that press to the widget underneath once the pop-up closes. Any other
    // outside press cancels.
    if (!rect().contains(event->position().toPoint())) {
        if (OwnsPress && OwnsPress(event->globalPosition().toPoint())) {
            setAttribute(Qt::WA_NoMouseReplay);
            return;
        }
        DoCancel();
        return;
    }
    TXJCustomCalendar::mousePressEvent(event);
}

} // namespace qj::controls
