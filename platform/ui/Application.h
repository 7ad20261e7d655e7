#pragma once
#include <QApplication>
#include <QString>

namespace qj::ui {

/// The application object: catches what an event handler throws (a silent abort quietly, any
/// other exception in an error box, as the platform's message loop does); it keeps memory the
/// program frees for its next use rather than returning it to the system at once.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

/// Maps the font names the windows ask for ("宋体", "SimSun") to an installed CJK family.
void installFontSubstitutions();

/// Shows the error box for an exception that reached the event loop.
void showUnhandledError(const QString &text, QWidget *parent = nullptr);

} // namespace qj::ui
