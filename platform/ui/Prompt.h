#pragma once
// The one road of every modal question, notice, input box, file dialog and modal window, so tests
// can answer them. With no responder installed the real Qt boxes and dialogs are shown.
#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

namespace qj::ui {

enum class PromptIcon { None, Information, Warning, Error, Question };

struct PromptRequest {
    enum class Kind { Message, Input, OpenFile, SaveFile, Dialog };
    Kind kind = Kind::Message;
    QWidget *parent = nullptr;
    QString title;
    QString text; // message text, input label, file dialog caption
    PromptIcon icon = PromptIcon::None;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString value;             // input default, file dialog start folder or name
    QString filter;            // file dialog filter
    QDialog *dialog = nullptr; // Kind::Dialog: the window to run modally
};

struct PromptAnswer {
    int button = QMessageBox::Cancel; // Message: the button; Dialog: the exec() result
    QString text;                     // Input: the text; file dialogs: the chosen path
    bool accepted = false;            // Input and file dialogs: OK was pressed
};

class PromptResponder {
public:
    virtual ~PromptResponder() = default;
    virtual PromptAnswer answer(const PromptRequest &request) = 0;
};

/// Installs the responder (nullptr restores the real boxes); returns the previous one.
PromptResponder *setResponder(PromptResponder *responder);

/// A message box; returns the button pressed (the default or Cancel/No when closed with Esc).
QMessageBox::StandardButton message(QWidget *parent, const QString &title, const QString &text,
                                    PromptIcon icon, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

/// An input box; true when OK was pressed, with the text in value.
bool inputText(QWidget *parent, const QString &title, const QString &label, QString &value,
               bool password = false);

/// File dialogs: the chosen path, or an empty text when cancelled. The save dialog hands back
/// the filter line the operator chose in `selectedFilter` (left as it is under a responder).
QString openFileName(QWidget *parent, const QString &caption, const QString &dir = {},
                     const QString &filter = {});
QString saveFileName(QWidget *parent, const QString &caption, const QString &dir = {},
                     const QString &filter = {}, QString *selectedFilter = nullptr);

/// Runs a modal window (QDialog::exec) through the seam; returns its result code.
int execDialog(QDialog &dialog);

} // namespace qj::ui
