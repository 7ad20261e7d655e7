/*
 * Implements the desk questions with the program's message boxes: tell shows a notice, and each
 * question answers true only when the operator presses Yes or OK.
 */
#include "app/circulation/DeskQuestions.h"

#include "app/shell/uPublic.h"
#include "platform/ui/Prompt.h"

namespace qj::circ {

void OperatorQuestions::tell(const QString &text) { ShowInfo(text); }

bool OperatorQuestions::askYesNo(const QString &title, const QString &text)
{
    // Any button but Yes answers false.
    return qj::ui::message(nullptr, title, text, qj::ui::PromptIcon::Question,
                           QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool OperatorQuestions::askOkCancel(const QString &title, const QString &text)
{
    return qj::ui::message(nullptr, title, text, qj::ui::PromptIcon::Question,
                           QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

} // namespace qj::circ
