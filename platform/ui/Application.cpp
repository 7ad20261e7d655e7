#include "Application.h"

#include "DbErrorBox.h"
#include "Prompt.h"
#include "SilentAbort.h"

#include <QFont>
#include <QFontDatabase>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace qj {

bool guarded(const std::function<void()> &f, QWidget *parent)
{
    try {
        f();
        return true;
    } catch (const SilentAbort &) {
    } catch (const db::DbError &e) {
        ui::showDbError(e, parent);
    } catch (const std::exception &e) {
        ui::showUnhandledError(QString::fromUtf8(e.what()), parent);
    }
    return false;
}

namespace ui {

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
#ifdef __GLIBC__
    // Memory freed at the top of the heap stays with the program up to 64 MB. By default the C
    // library hands it back to the system as soon as 128 KB lie free there, so every list that
    // is read again (a search, a refresh) gave its rows' memory back and took it anew, page by
    // page: that cost a small search several times its statement.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const SilentAbort &) {
    } catch (const db::DbError &e) {
        showDbError(e);
    } catch (const std::exception &e) {
        showUnhandledError(QString::fromUtf8(e.what()));
    }
    return false;
}

void installFontSubstitutions()
{
    const QStringList families = QFontDatabase::families();
    QString target;
    for (const char *candidate : {"Noto Serif CJK SC", "Noto Sans CJK SC", "WenQuanYi Zen Hei"}) {
        if (families.contains(QString::fromUtf8(candidate))) {
            target = QString::fromUtf8(candidate);
            break;
        }
    }
    if (target.isEmpty())
        return;
    // The look's fonts ("MS Sans Serif" of the hints, "Tahoma" of the menus) take the same
    // family, so Chinese text in them keeps simplified shapes.
    for (const char *name : {"宋体", "SimSun", "新宋体", "NSimSun", "MS Sans Serif", "Tahoma"})
        QFont::insertSubstitution(QString::fromUtf8(name), target);
}

void showUnhandledError(const QString &text, QWidget *parent)
{
    message(parent, QApplication::applicationName(), text, PromptIcon::Error);
}

} // namespace ui
} // namespace qj
