#pragma once
// The program's pictures, drawn by code: the splash picture, the main window's background and
// the glyphs of its picture buttons.
#include <QIcon>
#include <QImage>
#include <QPixmap>

class QPainter;
class QRect;

enum class PictureGlyph {
    Book,
    Magazine,
    Reader,
    BorrowBook,
    BorrowMagazine,
    Query,
    Overdue,
    OverdueMagazine,
    ClassStats,
    ClassStatsMagazine,
    DayCheck,
    Lock
};

/// A picture button's icon (a rounded tile with a white glyph).
QIcon pictureIcon(PictureGlyph glyph);

/// The size of a picture button's pictures.
QSize pictureButtonSize();
/// A picture button's up picture: the glyph's tile with its caption under it, on a transparent
/// ground.
QImage pictureButtonUp(PictureGlyph glyph, const QString &caption);
/// The same picture lit, as it shows under the mouse: a soft glow behind a brighter tile.
QImage pictureButtonActive(PictureGlyph glyph, const QString &caption);

/// The splash picture with the product title.
QPixmap splashPicture(const QSize &size, const QString &title);

/// Paints the main window's background into rect (stretched to it).
void paintMainBackground(QPainter &painter, const QRect &rect, const QString &title);
