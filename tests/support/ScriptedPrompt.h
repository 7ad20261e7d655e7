#pragma once
// A prompt responder for tests: records every request and answers from a script, in order.
// An unexpected request fails the test and is answered with Cancel.
#include "platform/ui/Prompt.h"

#include <deque>
#include <functional>
#include <vector>

namespace qj::test {

class ScriptedPrompt : public qj::ui::PromptResponder {
public:
    using Handler = std::function<qj::ui::PromptAnswer(const qj::ui::PromptRequest &)>;

    ScriptedPrompt();           // installs itself
    ~ScriptedPrompt() override; // restores the previous responder; fails if answers are left

    /// Answers the next message box with this button.
    ScriptedPrompt &button(QMessageBox::StandardButton button);
    /// Answers the next input box or file dialog with OK and this text.
    ScriptedPrompt &text(const QString &text);
    /// Answers the next input box or file dialog with Cancel.
    ScriptedPrompt &cancel();
    /// Answers the next request with a handler (e.g. to fill in and accept a modal window).
    ScriptedPrompt &handle(Handler handler);
    /// Answers the next modal window by running it for real: its own modal loop, in which drive
    /// acts on it and closes it (a key, a click, its close box), and its own lifetime after it.
    /// A window drive leaves open fails the test and is rejected.
    ScriptedPrompt &run(std::function<void(QDialog &)> drive);
    /// Answers every message box with its default (or first) button, without a script.
    void setAnswerAllWithDefault(bool on) { m_defaultAll = on; }

    qj::ui::PromptAnswer answer(const qj::ui::PromptRequest &request) override;

    const std::vector<qj::ui::PromptRequest> &requests() const { return m_requests; }
    /// The texts of the message boxes shown so far.
    QStringList messages() const;
    QString lastMessage() const;
    void clear() { m_requests.clear(); }
    bool allAnswered() const { return m_script.empty(); }

private:
    std::deque<Handler> m_script;
    std::vector<qj::ui::PromptRequest> m_requests;
    qj::ui::PromptResponder *m_previous = nullptr;
    bool m_defaultAll = false;
};

/// Closes a window as its title bar's close box does (the close request of the window system).
void clickCloseBox(QWidget &window);

} // namespace qj::test
