// The program: application object, title, splash, data module, main window, message loop.
#include "app/shell/ProgramStart.h"
#include "app/shell/uDMData.h"
#include "app/shell/uMain.h"
#include "app/shell/uPublic.h"
#include "app/shell/uStartup.h"
#include "app/windows/AppWindows.h"
#include "platform/ui/Application.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QThread>
#include <QWindow>

int main(int argc, char **argv)
{
    qj::ui::Application app(argc, argv);
    PrepareApplication();

    // The splash stays on screen for two seconds, painted, then hides (it lives until the end).
    // The database opens meanwhile: its page check takes up to two seconds on a large library,
    // and would otherwise follow the splash. A failure is shown once the splash has gone.
    TFrmStartup splash;
    splash.show();
    QElapsedTimer shown;
    shown.start();
    // On screen before the open holds the event loop: the window system maps it first.
    while (!(splash.windowHandle() && splash.windowHandle()->isExposed()) && shown.elapsed() < 500)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    splash.repaint();
    // Dates are formatted by the program itself as "yyyy-MM-dd"; no system setting is changed.
    TDMData dataModule;
    DMData = &dataModule;
    const TDMData::CreateResult opened = dataModule.openForStart();
    while (shown.elapsed() < 2000) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        QThread::msleep(20);
    }
    splash.hide();
    if (!TDMData::reportStart(opened))
        return 1;

    int result = 0;
    {
        TFrmMain mainWindow;
        registerProgramWindows(mainWindow);
        // Filling the screen also where no window manager maximises the window.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            mainWindow.setGeometry(screen->availableGeometry());
        mainWindow.showMaximized();
        result = app.exec();
    }
    ProgramSession().clear();
    DMData = nullptr;
    return result;
}
