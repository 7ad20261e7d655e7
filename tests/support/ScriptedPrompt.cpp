/*
 * Takes over from the program's prompt responder for as long as it lives and answers each request
 * with the next queued handler. Each builder method queues one handler. answer records the request
 * first, so requests() shows unexpected ones too. It then pops the front handler; failing that, it
 * gives a message box its default button when that is switched on; otherwise it fails the test and
 * answers Cancel.
 */
#include "ScriptedPrompt.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace qj::test {

using qj::ui::PromptAnswer;
using qj::ui::PromptRequest;

ScriptedPrompt::ScriptedPrompt() { m_previous = qj::ui::setResponder(this); }

ScriptedPrompt::~ScriptedPrompt()
{
    qj::ui::setResponder(m_previous);
    EXPECT_TRUE(m_script.empty()) << m_script.size() << " scripted answers were not asked for";
}

ScriptedPrompt &ScriptedPrompt::button(QMessageBox::StandardButton b)
{
    m_script.push_back([b](const PromptRequest &) { return PromptAnswer{int(b), {}, true}; });
    return *this;
}

ScriptedPrompt &ScriptedPrompt::text(const QString &t)
{
    m_script.push_back([t](const PromptRequest &) { return PromptAnswer{int(QMessageBox::Ok), t, true}; });
    return *this;
}

ScriptedPrompt &ScriptedPrompt::cancel()
{
    m_script.push_back([](const PromptRequest &) {
        return PromptAnswer{int(QMessageBox::Cancel), {}, false};
    });
    return *this;
}

ScriptedPrompt &ScriptedPrompt::handle(Handler handler)
{
    m_script.push_back(std::move(handler));
    return *this;
}

ScriptedPrompt &ScriptedPrompt::run(std::function<void(QDialog &)> drive)
{
    // The dialog is driven from a zero-delay timer with the dialog as its context, so drive runs
    // inside exec's own modal loop. The QPointer notices if drive deleted the dialog, and a window
    // still visible afterwards is rejected so that exec returns.
    return handle([drive = std::move(drive)](const PromptRequest &r) {
        if (!r.dialog) {
            ADD_FAILURE() << "not a modal window: " << r.title.toStdString() << " / " << r.text.toStdString();
            return PromptAnswer{int(QMessageBox::Cancel), {}, false};
        }
        QPointer<QDialog> dialog = r.dialog;
        QTimer::singleShot(0, dialog, [dialog, drive] {
            drive(*dialog);
            if (dialog && dialog->isVisible()) {
                ADD_FAILURE() << "the window was left open: " << dialog->windowTitle().toStdString();
                dialog->reject();
            }
        });
        const int result = r.dialog->exec();
        // The last field is true only for QDialog::Accepted; the raw exec result becomes the
        // button code.
        return PromptAnswer{result, {}, result == QDialog::Accepted};
    });
}

void clickCloseBox(QWidget &window)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(window.windowHandle(), &close);
}

static int defaultButtonOf(const PromptRequest &r)
{
    if (r.defaultButton != QMessageBox::NoButton)
        return r.defaultButton;
    // Button flags are scanned from the lowest bit up, so with Save and Discard offered and no
    // default, Save, the lower flag, wins; with no buttons at all the answer is Ok.
    for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1)
        if (r.buttons & b)
            return b;
    return QMessageBox::Ok;
}

PromptAnswer ScriptedPrompt::answer(const PromptRequest &request)
{
    m_requests.push_back(request);
    if (!m_script.empty()) {
        Handler h = std::move(m_script.front());
        m_script.pop_front();
        return h(request);
    }
    if (m_defaultAll && request.kind == PromptRequest::Kind::Message)
        return PromptAnswer{defaultButtonOf(request), {}, true};
    ADD_FAILURE() << "unexpected prompt: " << request.title.toStdString() << " / "
                  << request.text.toStdString();
    return PromptAnswer{int(QMessageBox::Cancel), {}, false};
}

QStringList ScriptedPrompt::messages() const
{
    QStringList out;
    for (const auto &r : m_requests)
        if (r.kind == PromptRequest::Kind::Message)
            out << r.text;
    return out;
}

QString ScriptedPrompt::lastMessage() const
{
    const QStringList m = messages();
    return m.isEmpty() ? QString() : m.last();
}

} // namespace qj::test
