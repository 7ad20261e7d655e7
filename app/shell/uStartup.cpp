/*
 * Builds the borderless, always-on-top splash window: a black background holding one label with a
 * 590 by 382 picture drawn with the program title, fixed to that size and centred on the primary
 * screen.
 */
#include "uStartup.h"

#include "PictureArt.h"
#include "uPublic.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TFrmStartup::TFrmStartup(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmStartup"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(splashPicture(QSize(590, 382), AppTitle));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
    setFixedSize(590, 382);

    // Subtracting the window's own centre puts it mid-screen; with no primary screen it keeps its
    // default position.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
