/*
 * Every prompt the program shows passes through these functions: each builds a PromptRequest and
 * hands it to the installed PromptResponder when there is one, else opens the real Qt dialog.
 * message also runs its text through the database-error handling, so a box shown inside a handler
 * may gain the restore sentence and logs the handled error with what the operator saw. One global
 * responder serves all of them.
 */
#include "Prompt.h"

#include "DbErrorBox.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

namespace qj::ui {
namespace {
// Null means real dialogs are shown.
PromptResponder *g_responder = nullptr;

QMessageBox::Icon boxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Error:
        return QMessageBox::Critical;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

// Returning the previous responder lets a caller put it back afterwards.
PromptResponder *setResponder(PromptResponder *responder)
{
    PromptResponder *previous = g_responder;
    g_responder = responder;
    return previous;
}

QMessageBox::StandardButton message(QWidget *parent, const QString &title, const QString &windowText,
                                    PromptIcon icon, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton)
{
    // Every window tells the operator of a database failure from inside the handler that
    // caught it, in its own words ("存盘失败！"): here, whatever the window, it goes to the log,
    // and a failure that asks more of the operator than another try says so below those words.
    const QString text = boxTextForHandledError(windowText);
    // Logging happens before the responder branch, so a test's answered box writes the same log
    // line as a shown one.
    logHandledDbError(text);
    if (g_responder) {
        PromptRequest r;
        r.kind = PromptRequest::Kind::Message;
        r.parent = parent;
        r.title = title;
        r.text = text;
        r.icon = icon;
        r.buttons = buttons;
        r.defaultButton = defaultButton;
        // The responder's button field is taken as the box's result, exactly as exec() would
        // return it.
        return QMessageBox::StandardButton(g_responder->answer(r).button);
    }
    QMessageBox box(boxIcon(icon), title, text, buttons, parent);
    // Messages carry user data (titles, names): show them as written, never as markup.
    box.setTextFormat(Qt::PlainText);
    // With NoButton the box keeps Qt's own default choice.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

bool inputText(QWidget *parent, const QString &title, const QString &label, QString &value, bool password)
{
    if (g_responder) {
        PromptRequest r;
        r.kind = PromptRequest::Kind::Input;
        r.parent = parent;
        r.title = title;
        r.text = label;
        r.value = value;
        const PromptAnswer a = g_responder->answer(r);
        // On cancel the caller's value is left untouched, matching the real dialog path.
        if (a.accepted)
            value = a.text;
        return a.accepted;
    }
    bool ok = false;
    const QString text = QInputDialog::getText(
        parent, title, label, password ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    if (ok)
        value = text;
    return ok;
}

// Called only while a responder is installed, since g_responder is dereferenced without a check;
// the caption travels in text and the start folder in value.
static QString fileRequest(PromptRequest::Kind kind, QWidget *parent, const QString &caption,
                           const QString &dir, const QString &filter)
{
    PromptRequest r;
    r.kind = kind;
    r.parent = parent;
    r.text = caption;
    r.value = dir;
    r.filter = filter;
    const PromptAnswer a = g_responder->answer(r);
    // A refused request returns an empty string, the same as a cancelled QFileDialog.
    return a.accepted ? a.text : QString();
}

QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (g_responder)
        return fileRequest(PromptRequest::Kind::OpenFile, parent, caption, dir, filter);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                     QString *selectedFilter)
{
    if (g_responder)
        return fileRequest(PromptRequest::Kind::SaveFile, parent, caption, dir, filter);
    // Only the real dialog fills selectedFilter; the responder path leaves it as the caller set
    // it.
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter);
}

int execDialog(QDialog &dialog)
{
    if (g_responder) {
        PromptRequest r;
        r.kind = PromptRequest::Kind::Dialog;
        r.parent = dialog.parentWidget();
        r.title = dialog.windowTitle();
        r.dialog = &dialog;
        // The responder receives the dialog itself so it can fill or inspect it, and its button
        // field stands in for exec()'s result.
        return g_responder->answer(r).button;
    }
    return dialog.exec();
}

} // namespace qj::ui
