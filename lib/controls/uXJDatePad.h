#pragma once
// The month calendar drawn by the library (unit uXJDatePad): TXJCalendar to place on a form and
// TXJDatePad, the drop-down date pad of the date edit. Both show a title with the month and year
// between two arrow buttons, the weekday row, six weeks of days, optional week numbers and an
// optional today bar.
#include "uXjDate.h"
#include "uXjTransControl.h"

#include <QFlags>
#include <QPointer>
#include <QRect>

#include <functional>
#include <stdexcept>

class QMenu;
class QSpinBox;

namespace qj::controls {

enum class TCalendarBevelStyle { bsNone, bsLowered, bsRaised };
enum class THilightStyle { hsNone, hsMoving, hsRaising, hsFlushing, hsUnderline, hsColor, hsFrame };
enum class TSelectStyle { ssNone, ssFrame, ssOval };
enum TCalendarOption {
    coFullDisplay = 1,
    coShowPopups = 2,
    coMonthSwitch = 4,
    coCancelIfOut = 8,
    coShowWeeks = 16,
    coShowToday = 32,
    coShowTodayBtn = 64
};
Q_DECLARE_FLAGS(TCalendarOptions, TCalendarOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCalendarOptions)
enum TWeekEndDay { weSat = 1, weSun = 2 };
Q_DECLARE_FLAGS(TWeekEnds, TWeekEndDay)
Q_DECLARE_OPERATORS_FOR_FLAGS(TWeekEnds)

/// The message a calendar broadcasts when it is enabled or disabled (the new state as parameter).
constexpr int XJ_ENABLEDCHANGED = 1126;

/// Raised when calendar colours are assigned from something that is not calendar colours.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString &caption)
        : std::runtime_error(caption.toStdString())
    {
    }
};

/// The colours of a calendar.
class TXJCalendarColors {
public:
    TXJCalendarColors();
    QColor Titles, WeekEnd, Inactive, InactiveWeekEnd, Select;
    /// Copies Titles, WeekEnd, Inactive and InactiveWeekEnd (not Select) and calls changed.
    void Assign(const TXJCalendarColors &source);
    /// Assigning anything but calendar colours raises EConvertError "错误提示".
    void Assign(const void *other);
    std::function<void()> changed;
};

/// The parts of a calendar the mouse can be on.
enum class TCalendarRegion {
    None,
    PrevArrow,
    NextArrow,
    TitleMonth,
    TitleYear,
    Title,
    WeekDays,
    Grid,
    Weeks,
    TodayBar
};

class TXJCustomCalendar : public TXjTransControl {
    Q_OBJECT
public:
    explicit TXJCustomCalendar(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TXJCustomCalendar() override;

    TXJCalendarDate &Date() { return m_date; }
    const TXJCalendarDate &Date() const { return m_date; }
    /// The date as the program shows dates ("yyyy-MM-dd"); empty for no date.
    QString DateText() const;

    TWeekDay BeginingOfWeek() const { return m_date.BeginingOfWeek(); }
    void SetBeginingOfWeek(TWeekDay day);
    TCalendarBevelStyle Bevel() const { return m_bevel; }
    void SetBevel(TCalendarBevelStyle bevel);
    TXJCalendarColors &Colors() { return m_colors; }
    THilightStyle HilightStyle() const { return m_hilight; }
    void SetHilightStyle(THilightStyle style);
    TSelectStyle SelectStyle() const { return m_select; }
    void SetSelectStyle(TSelectStyle style);
    TCalendarOptions Options() const { return m_options; }
    /// Every assignment also makes the page stay put (KeepPage) unless coMonthSwitch is set.
    void SetOptions(TCalendarOptions options);
    TWeekEnds WeekEnds() const { return m_weekEnds; }
    void SetWeekEnds(TWeekEnds days);

    std::function<void(QObject *sender)> OnAccept;
    std::function<void(QObject *sender)> OnCancel;
    std::function<void(QObject *sender)> OnValueChange;
    std::function<void(QObject *sender)> OnMouseEnter;
    std::function<void(QObject *sender)> OnMouseLeave;

    // Layout, in pixels, after CalcLayout.
    int RowHeight() const { return m_rowHeight; }
    int ColumnUnit() const { return m_colUnit; }
    QRect RegionRect(TCalendarRegion region) const;
    /// The rectangle of a day cell (1 to 42).
    QRect CellRect(int cell) const;
    /// The cell under a point, 0 when none.
    int CellAt(const QPoint &pos) const;
    TCalendarRegion RegionAt(const QPoint &pos) const;
    /// The title text: " mmmm, yyyy " (or "mmm, yyyy" when that is too wide).
    QString TitleText() const;
    /// The weekday names in the order shown.
    QStringList WeekDayNames() const;
    int HoverCell() const { return m_hoverCell; }
    /// The cell drawn as selected (follows the pointer while the grid is tracked).
    int SelectedCell() const { return m_selCell; }
    QSpinBox *YearSpin() const { return m_yearSpin; }
    QMenu *MonthPopup();

    virtual void DoAccept();
    virtual void DoCancel();

protected:
    /// Computes the layout; a date pad first sizes itself.
    virtual void CalcLayout(int height, int width) = 0;
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    /// Sets the layout values from row height and column unit; the grid starts at top + 2 rows.
    void setLayout(int rowHeight, int colUnit, int border);
    /// Applies the open year spin's year and closes it.
    void applyYearSpin();
    void closeYearSpin();
    bool yearSpinOpen() const;

    TXJCalendarDate m_date;

private:
    void dateChanged();
    void showYearSpin();
    void paintArrow(QPainter &p, const QRect &r, bool left) const;
    QColor dayColor(int cell) const;
    TCalendarBevelStyle m_bevel = TCalendarBevelStyle::bsRaised;
    TXJCalendarColors m_colors;
    THilightStyle m_hilight = THilightStyle::hsFrame;
    TSelectStyle m_select = TSelectStyle::ssFrame;
    TCalendarOptions m_options = coShowPopups;
    TWeekEnds m_weekEnds = TWeekEnds(weSat | weSun);
    int m_rowHeight = 0;
    int m_colUnit = 0;
    int m_left = 0; // the left edge of the day grid (after the week column)
    int m_top = 0;  // the top of the title row
    int m_border = 0;
    TCalendarRegion m_hover = TCalendarRegion::None;
    TCalendarRegion m_pressed = TCalendarRegion::None;
    bool m_onPressed = false;
    int m_hoverCell = 0;
    int m_selCell = 0;
    int m_pressCell = 0; // the cell remembered when the grid was pressed
    QSpinBox *m_yearSpin = nullptr;
    QMenu *m_monthPopup = nullptr;
};

/// The calendar to place on a form: 155 × 141, the layout from its size.
class TXJCalendar : public TXJCustomCalendar {
    Q_OBJECT
public:
    explicit TXJCalendar(QWidget *parent = nullptr);
    /// With a single border the layout starts 2 pixels in.
    bool SingleBorder() const { return m_singleBorder; }
    void SetSingleBorder(bool on);

protected:
    void CalcLayout(int height, int width) override;

private:
    bool m_singleBorder = false;
};

/// The drop-down date pad: a pop-up window sized by its font, serving Caller.
class TXJDatePad : public TXJCustomCalendar {
    Q_OBJECT
public:
    explicit TXJDatePad(QWidget *parent = nullptr);

    QWidget *Caller() const { return m_caller; }
    void SetCaller(QWidget *caller) { m_caller = caller; }
    /// Shows the pad at the point (x, y) of Caller (or the parent) + 1 pixel each way, kept on
    /// the caller's screen, and focuses it.
    void ShowAt(int x, int y);
    /// Hides the pad without firing anything and gives the focus back to Caller.
    void HidePad();
    void DoAccept() override;
    void DoCancel() override;

    /// Asked when a press lands outside the pad: true when the opener's own button took it.
    std::function<bool(const QPoint &globalPos)> OwnsPress;

protected:
    void CalcLayout(int height, int width) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPointer<QWidget> m_caller;
    bool m_closing = false;
};

} // namespace qj::controls
