#include "ProgramStart.h"

#include "PictureArt.h"
#include "uPublic.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void PrepareApplication()
{
    qj::ui::installFontSubstitutions();
    // The title names the application (message boxes, the log's folder). It is deliberately
    // not set as the display name, which the window system would append to every caption.
    QApplication::setApplicationName(AppTitle);
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
    QApplication::setWindowIcon(pictureIcon(PictureGlyph::Book));

    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    static QTranslator *qtTexts = nullptr;
    if (!qtTexts) {
        auto *translator = new QTranslator(qApp);
        if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QApplication::installTranslator(translator);
            qtTexts = translator;
        } else {
            delete translator;
        }
    }
}
