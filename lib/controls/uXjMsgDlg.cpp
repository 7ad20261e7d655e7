/*
 * Execute builds a MsgDlgForm on the stack with a plain-text label, an optional style icon and a
 * row of buttons, derives a fixed client size from the font metrics and the geometry constants,
 * and runs it modally through qj::ui::execDialog. Each button's click handler writes its index to
 * m_lastIndex and accepts the form; Execute returns that member. MsgDlgForm applies Default and
 * WAV when it is shown. The three wrappers pass TranslateCaption(text) to qj::ui::message and use
 * the application's name as the title when none is given.
 */
#include "uXjMsgDlg.h"

#include "uFormDress.h"

#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace qj::controls {

namespace {

/// The dialog form of Execute: on show, focuses the default button and beeps.
class MsgDlgForm : public QDialog {
public:
    // No parent is set, so the form is a top-level window.
    MsgDlgForm()
        : QDialog(nullptr)
    {
    }
    // Execute fills these three fields before the dialog runs, and showEvent reads them.
    int defaultIndex = 0;
    TWAV wav = wavCustom;
    QList<QPushButton *> buttons;

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        // A Default outside the button range leaves no button as the default.
        if (defaultIndex >= 0 && defaultIndex < buttons.size()) {
            buttons[defaultIndex]->setDefault(true);
            buttons[defaultIndex]->setFocus(Qt::OtherFocusReason);
        }
        update();
        // Every WAV other than wavCustom plays the same QApplication::beep.
        if (wav != wavCustom) // wavCustom has no sound of its own
            QApplication::beep();
    }
};

QString applicationTitle()
{
    // The display name is preferred, with the plain application name as the fallback.
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

int screenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // 1024 is used when there is no primary screen.
    return screen ? screen->geometry().width() : 1024;
}

} // namespace

TXJMsgdlg::TXJMsgdlg(QObject *owner)
    : QObject(owner)
    , Font(QStringLiteral("宋体"), 9)
{
}

QPixmap TXJMsgdlg::IconPixmap(TDefaultIcons icon)
{
    QStyle::StandardPixmap sp;
    switch (icon) {
    case icWarning:
        sp = QStyle::SP_MessageBoxWarning;
        break;
    case icError:
        sp = QStyle::SP_MessageBoxCritical;
        break;
    case icInformation:
        sp = QStyle::SP_MessageBoxInformation;
        break;
    case icConfirmation:
        sp = QStyle::SP_MessageBoxQuestion;
        break;
    case icNone:
    default:
        // Execute relies on this null picture to hide the image label.
        return QPixmap();
    }
    return QApplication::style()->standardIcon(sp).pixmap(32, 32);
}

int TXJMsgdlg::Execute()
{
    // The label and buttons are children of the form and are destroyed with it when Execute
    // returns.
    MsgDlgForm form;
    form.setObjectName(QStringLiteral("XJMsgDlg"));
    form.setFont(Font);
    form.setWindowTitle(Title);
    form.setBackgroundRole(QPalette::Button); // clBtnFace
    form.setAutoFillBackground(true);
    int width = PlainWidth;
    int height = PlainHeight;

    auto *label = new QLabel(&form);
    label->setObjectName(QStringLiteral("lblMessage"));
    label->setTextFormat(Qt::PlainText); // a message is shown as written, "<" and all
    label->move(8, 8);
    auto *image = new QLabel(&form);
    image->setObjectName(QStringLiteral("imgIcon"));
    // Without an icon the height stays 1, so the text alone sets the dialog's height.
    int imageHeight = 1;
    const QPixmap picture = IconPixmap(Icon);
    if (picture.isNull()) {
        image->setGeometry(0, 0, 1, 1);
        image->hide();
    } else {
        image->setPixmap(picture);
        image->setGeometry(10, 10, picture.width(), picture.height());
        imageHeight = picture.height();
        // With a 32-pixel icon the label starts at x = 10 + 32 + 10 = 52.
        label->move(image->x() + image->width() + 10, 8);
    }

    const QFontMetrics fm(Font);
    label->setText(Message.join(QLatin1Char('\n')));
    int widest = 0;
    for (const QString &line : Message)
        widest = std::max(widest, fm.horizontalAdvance(line));
    // The widest line sets the width. For example, 200 pixels with no icon gives 200 + 8 + 18 =
    // 226. Without a non-empty line, PlainWidth (320) stays.
    if (widest > 0)
        width = widest + label->x() + 18;

    int textHeight;
    // The limit is 60% of the screen width, for example 1152 on a screen 1920 pixels wide.
    const int limit = int(screenWidth() * 0.6);
    if (width > limit) {
        // The label narrows by the overflow and wraps, and a very tall bounding box measures the
        // wrapped height. Widest 1300 with label x 8 gives width 1326 and overflow 174, so the
        // label is 1126 pixels wide and the dialog 1152.
        const int labelWidth = std::max(1, widest - (width - limit));
        label->setWordWrap(true);
        textHeight =
            fm.boundingRect(QRect(0, 0, labelWidth, 1 << 20), Qt::TextWordWrap | Qt::AlignLeft, label->text())
                .height();
        label->resize(labelWidth, textHeight);
        width = limit;
    } else {
        textHeight = int(Message.size()) * fm.height();
        // The label's own line spacing may add the font's leading: never clip the last line.
        label->resize(std::max(widest, label->sizeHint().width()),
                      std::max(textHeight, label->sizeHint().height()));
    }
    // Without any message lines the height stays PlainHeight (240). The buttons' top is placed at
    // this height.
    if (textHeight > 0)
        height = std::max(textHeight, imageHeight) + 40;

    // Trailing empty captions are removed from Buttons itself, so the change lasts after Execute.
    // An empty list gets one default caption.
    while (!Buttons.isEmpty() && Buttons.last().isEmpty())
        Buttons.removeLast();
    if (Buttons.isEmpty())
        Buttons << QStringLiteral("确定");

    const int count = int(Buttons.size());
    for (int i = 0; i < count; ++i) {
        auto *button = new QPushButton(Buttons[i], &form);
        button->setObjectName(QStringLiteral("btn%1").arg(i));
        button->setAutoDefault(true);
        // Button i starts at x = 8 + 85 × i.
        button->setGeometry(Margin + i * (ButtonWidth + ButtonGap), height, ButtonWidth, ButtonHeight);
        // Only a click writes m_lastIndex, so closing the dialog without a click leaves the
        // previous index in place.
        connect(button, &QPushButton::clicked, &form, [this, &form, i] {
            m_lastIndex = i;
            form.done(QDialog::Accepted);
        });
        form.buttons << button;
    }
    // The row's extent includes one trailing gap: 3 buttons give 8 + 85 × 3 + 8 = 271.
    const int rightEnd = Margin + (ButtonWidth + ButtonGap) * count + Margin;
    height += 60;
    if (width < rightEnd) {
        width = rightEnd;
    } else {
        // The spare width is split on both sides: a width of 400 with rightEnd 271 moves every
        // button 64 pixels right.
        const int shift = (width - rightEnd) / 2;
        for (QPushButton *button : std::as_const(form.buttons))
            button->move(button->x() + shift, button->y());
    }
    form.setFixedSize(width, height);

    form.defaultIndex = Default;
    form.wav = WAV;
    qj::ui::execDialog(form);
    return m_lastIndex;
}

int TXJMsgdlg::AskOKCancel(const QString &text, const QString &title, int kind)
{
    // Kinds other than 1 or 2 show nothing.
    if (kind != 1 && kind != 2)
        return 0;
    const auto answer =
        qj::ui::message(nullptr, title.isEmpty() ? applicationTitle() : title, TranslateCaption(text),
                        qj::ui::PromptIcon::Question, QMessageBox::Ok | QMessageBox::Cancel,
                        kind == 1 ? QMessageBox::Ok : QMessageBox::Cancel);
    // Any answer other than OK, such as closing the box, counts as Cancel (2).
    return answer == QMessageBox::Ok ? 1 : 2;
}

int TXJMsgdlg::AskYesNo(const QString &text, const QString &title, int kind)
{
    if (kind != 1 && kind != 2)
        return 0;
    const auto answer =
        qj::ui::message(nullptr, title.isEmpty() ? applicationTitle() : title, TranslateCaption(text),
                        qj::ui::PromptIcon::Question, QMessageBox::Yes | QMessageBox::No,
                        kind == 1 ? QMessageBox::Yes : QMessageBox::No);
    // Any answer other than Yes counts as No (7).
    return answer == QMessageBox::Yes ? 6 : 7;
}

int TXJMsgdlg::ShowError(const QString &text, const QString &title)
{
    qj::ui::message(nullptr, title.isEmpty() ? applicationTitle() : title, TranslateCaption(text),
                    qj::ui::PromptIcon::Error, QMessageBox::Ok, QMessageBox::Ok);
    return 1;
}

} // namespace qj::controls
