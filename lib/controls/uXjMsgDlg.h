#pragma once
// TXJMsgdlg: the library's message dialog component (unit uXjMsgDlg).
#include <QFont>
#include <QObject>
#include <QStringList>

class QDialog;
class QPixmap;

namespace qj::controls {

/// The beep played when the dialog shows.
enum TWAV { wavCustom, wavAsterisk, wavExclamation, wavQuestion, wavDefault };
/// The dialog's icon.
enum TDefaultIcons { icWarning, icError, icInformation, icConfirmation, icNone };

/// Builds a small dialog from button captions, message lines, a title, an icon and a beep, shows
/// it modally (through the prompt seam, qj::ui::execDialog) and returns the index of the button
/// pressed. Also carries three wrappers over the system message box (qj::ui::message).
///
/// Geometry: the form sizes are taken as the dialog's client size;
/// the window manager adds its own frame and title bar.
class TXJMsgdlg : public QObject {
    Q_OBJECT
public:
    explicit TXJMsgdlg(QObject *owner = nullptr);

    QStringList Buttons; ///< captions of the buttons, left to right
    QStringList Message; ///< the message, one line per item
    QString Title;       ///< the dialog's caption
    TWAV WAV = wavCustom;
    QFont Font; ///< "宋体", 9 points
    TDefaultIcons Icon = icNone;
    int Default = 0; ///< index of the button that gets the focus when the dialog shows

    /// Builds and shows the dialog; returns the index of the button pressed. Closing it with the
    /// window's close box (or Esc) presses no button: the index of the previous press is returned
    /// (0 for a new component).
    int Execute();

    /// System message box with OK and Cancel and the question icon. Kind 1: OK is the default;
    /// 2: Cancel; any other Kind shows nothing and returns 0. Returns 1 for OK, 2 for Cancel.
    int AskOKCancel(const QString &text, const QString &title, int kind);
    /// The same with Yes and No; returns 6 for Yes, 7 for No, 0 for another Kind.
    int AskYesNo(const QString &text, const QString &title, int kind);
    /// System message box with the stop icon and one OK button; returns 1. (Qt has no
    /// system-modal box: the box is application-modal.)
    int ShowError(const QString &text, const QString &title);

    /// The icon's 32 x 32 picture ("ICOWARNING", "ICOERROR", "ICOINFORMATION", "ICOCONFIRMATION"),
    /// a null picture for icNone.
    static QPixmap IconPixmap(TDefaultIcons icon);

    // Geometry of the dialog, in pixels.
    static constexpr int ButtonWidth = 80;
    static constexpr int ButtonHeight = 25;
    static constexpr int ButtonGap = 5;
    static constexpr int Margin = 8;
    static constexpr int PlainWidth = 320; // a new form's size, kept when there is no message
    static constexpr int PlainHeight = 240;

private:
    int m_lastIndex = 0;
};

} // namespace qj::controls
