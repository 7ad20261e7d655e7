#include "ScriptedPrompt.h"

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

static int defaultButtonOf(const PromptRequest &r)
{
    if (r.defaultButton != QMessageBox::NoButton)
        return r.defaultButton;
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
