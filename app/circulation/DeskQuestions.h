#pragma once
// What the lending and fine desks tell the operator and ask them. The engines hold no user
// interface: they speak through this interface, which the desk windows implement with the
// program's message boxes (OperatorQuestions) and a test or a benchmark with its own answers.
#include <QString>

namespace qj::circ {

class DeskQuestions {
public:
    virtual ~DeskQuestions() = default;
    /// A notice with one OK button.
    virtual void tell(const QString &text) = 0;
    /// A question with Yes and No; true for Yes.
    virtual bool askYesNo(const QString &title, const QString &text) = 0;
    /// A question with OK and Cancel; true for OK.
    virtual bool askOkCancel(const QString &title, const QString &text) = 0;
};

/// The operator at the screen: the notice "信息" and question boxes of the program, through
/// the prompt seam (so a test's scripted responder answers them like any other box).
class OperatorQuestions : public DeskQuestions {
public:
    void tell(const QString &text) override;
    bool askYesNo(const QString &title, const QString &text) override;
    bool askOkCancel(const QString &title, const QString &text) override;
};

} // namespace qj::circ
