#pragma once
// Flat hints (unit uXjHint): a TXjHint replaces the application's tool tips by TFlatHintWindow, a
// borderless hint with a coloured arrow strip on the side nearest the pointer and an arrow
// pointing at it, placed beside the pointer by the quarter of the screen the pointer is in.
//
// The component watches the whole application through an event filter: it swallows Qt's
// tool-tip events (QToolTip would place itself and render rich text) and times the hints itself,
// since Qt's own delays come from each widget's style: 500 ms before a first hint, 25 ms between
// hints, hidden after 5000 ms and on leaving the control, a press, a key or the wheel. The
// settings (font, colours, width) come from the TXjHint of the application's main window; without
// one the defaults apply. Destroying the component removes the filter.
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace qj::controls {

/// What a show-hint handler may read and change about the hint to come.
struct THintInfo {
    QWidget *HintControl = nullptr;
    QPoint CursorPos; ///< the pointer, in screen coordinates
    int HintMaxWidth = 200;
    int HideTimeout = 5000;
};

/// The settings a hint window paints with.
struct TXjHintSettings {
    QFont Font;
    QColor FontColor{0, 0, 0};
    QColor ColorBackground{0xFF, 0xFF, 0xFF};
    QColor ColorBorder{0, 0, 0};
    QColor ColorArrowBackground{255, 210, 83};
    QColor ColorArrow{0, 0, 0};
    int MaxHintWidth = 200;
};

class TXjHint;

class TFlatHintWindow : public QWidget {
    Q_OBJECT
public:
    TFlatHintWindow();

    /// The arrow position for a pointer in a screen: 0 top-right quarter, 1 top-left, 3
    /// bottom-left, 2 anywhere else (the bottom-right quarter). Right and bottom edges of each
    /// quarter are exclusive.
    static int ArrowPositionFor(const QPoint &pointer, const QRect &screen);
    /// The top-left corner of a hint of this size beside the pointer for an arrow position.
    static QPoint PlaceFor(const QPoint &pointer, const QSize &size, int arrowPosition);
    /// The window size for a text: its word-wrapped size within MaxHintWidth - 22, plus 22 and 6.
    static QSize SizeFor(const QString &hint, const TXjHintSettings &settings);
    /// The arrow strip's rectangle in a window of this size.
    static QRect StripFor(const QSize &size, int arrowPosition);
    /// The arrow's point in a window of this size.
    static QPoint ArrowPointFor(const QSize &size, int arrowPosition);

    /// Takes the settings of the main window's TXjHint (or the defaults), sizes the window for
    /// the hint and shows it beside the pointer without taking the focus.
    void ActivateHint(const QPoint &pointer, const QString &hint);
    int ArrowPosition() const { return m_arrow; }
    QPoint ArrowPoint() const { return ArrowPointFor(size(), m_arrow); }
    QString Hint() const { return m_hint; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_arrow = 2;
    QString m_hint;
    TXjHintSettings m_settings;
};

class TXjHint : public QObject {
    Q_OBJECT
public:
    using TShowHintEvent = std::function<void(QString &hint, bool &canShow, THintInfo &info)>;

    explicit TXjHint(QObject *owner = nullptr);
    ~TXjHint() override;

    QFont Font() const { return m_settings.Font; }
    void SetFont(const QFont &font) { m_settings.Font = font; }
    QColor FontColor() const { return m_settings.FontColor; }
    void SetFontColor(const QColor &c) { m_settings.FontColor = c; }
    QColor ColorBackground() const { return m_settings.ColorBackground; }
    void SetColorBackground(const QColor &c) { m_settings.ColorBackground = c; }
    QColor ColorBorder() const { return m_settings.ColorBorder; }
    void SetColorBorder(const QColor &c) { m_settings.ColorBorder = c; }
    QColor ColorArrowBackground() const { return m_settings.ColorArrowBackground; }
    void SetColorArrowBackground(const QColor &c) { m_settings.ColorArrowBackground = c; }
    QColor ColorArrow() const { return m_settings.ColorArrow; }
    void SetColorArrow(const QColor &c) { m_settings.ColorArrow = c; }
    int MaxHintWidth() const { return m_settings.MaxHintWidth; }
    void SetMaxHintWidth(int width) { m_settings.MaxHintWidth = width; }
    TShowHintEvent OnShowHint;

    static constexpr int HintPause = 500;
    static constexpr int HintShortPause = 25;
    static constexpr int HintHidePause = 5000;

    /// The settings the hint windows take: those of the main window's TXjHint, or the defaults.
    static TXjHintSettings SettingsSource();
    /// The component that shows the hints now (the last one made that still exists), or null.
    static TXjHint *Current();

    /// The hint window (null before the first hint).
    TFlatHintWindow *HintWindow() const { return m_window; }
    /// The pause before the hint to come, or -1 when none is due.
    int PendingPause() const { return m_showTimer.isActive() ? m_showTimer.interval() : -1; }
    /// The time the shown hint stays, or -1 when none is shown.
    int HidePause() const { return m_hideTimer.isActive() ? m_hideTimer.interval() : -1; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pointAt(QWidget *widget);
    void showHint();
    void hideHint();

    TXjHintSettings m_settings;
    QPointer<TFlatHintWindow> m_window;
    QPointer<QWidget> m_target;
    QTimer m_showTimer;
    QTimer m_hideTimer;
};

} // namespace qj::controls
