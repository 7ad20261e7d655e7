// The controls gallery: the library's buttons, panels, edits with their pads, combo boxes,
// labelled controls, wizard tree and calendar on one window. Run it to try the controls by hand;
// with KELPO_SCREENS naming a folder it puts the controls into the states worth looking at,
// writes one picture of each and quits.
#include "lib/controls/uXJBitmaps.h"
#include "lib/controls/uXJButtons.h"
#include "lib/controls/uXJComboBoxs.h"
#include "lib/controls/uXJDatePad.h"
#include "lib/controls/uXJEdits.h"
#include "lib/controls/uXJLabelEdit.h"
#include "lib/controls/uXJPanel.h"
#include "lib/controls/uXJWizardTree.h"
#include "lib/controls/uXjIMEPad.h"
#include "lib/controls/uXjNumPad.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Application.h"
#include "tests/lib/controls/ImeCandidates.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

using namespace qj::controls;

namespace {

// Builds a 24 x 24 tile, a light fill crossed corner to corner by two darker diagonals. It becomes
// the outer panel's picture in panelsBox, where the nested panels inside show how the pattern
// carries into them.
QPixmap tilePattern()
{
    QPixmap pm(24, 24);
    pm.fill(QColor(0xE8, 0xE0, 0xC8));
    QPainter p(&pm);
    p.setPen(QColor(0xB0, 0xA0, 0x80));
    // Each line ends on the opposite corner, so neighbouring tiles join their diagonals into one
    // unbroken lattice.
    p.drawLine(0, 0, 23, 23);
    p.drawLine(0, 23, 23, 0);
    return pm;
}

// Every button in buttonsBox gets this same find bitmap, scaled to 16 x 16.
QPixmap glyph() { return XJControlBitmap(QStringLiteral("XJFINDBMP")).scaled(16, 16); }

// Keeps the window together with pointers to the widgets that writeScreens drives. The other
// widgets belong to the window through Qt parenting. The record table, its data source and the
// button menu are plain members shared by the controls bound to them.
struct Gallery {
    QWidget window;
    // Filled row by row, three per row, so the button of row r and style s is buttons[r * 3 + s].
    // writeScreens relies on this order.
    QList<TXjButton *> buttons;
    TXJEdit *numberEdit = nullptr;
    TXJEdit *dateEdit = nullptr;
    TXJEdit *imeEdit = nullptr;
    TXJComboBox *imageCombo = nullptr;
    TXJCalendar *calendar = nullptr;
    QLabel *status = nullptr;
    // Holds two text fields, each 40 wide. The labelled edit and the labelled combo reach them by
    // name through source.
    qj::db::MemTable table{{{QStringLiteral("Name"), qj::db::FieldKind::Text, 40},
                            {QStringLiteral("Publisher"), qj::db::FieldKind::Text, 40}}};
    qj::db::DataSource source;
    QMenu menu;

    // The one record is appended and made current before source takes the table. The boxes are
    // built after that, so the data-aware controls are bound to a table that already has its
    // current record.
    Gallery()
    {
        window.setWindowTitle(QStringLiteral("控件一览"));
        window.setFont(QFont(QStringLiteral("宋体"), 9));
        table.appendRecord({QStringLiteral("红楼梦"), QStringLiteral("人民文学出版社")});
        table.first();
        source.setDataset(&table);
        menu.addAction(QStringLiteral("打印预览"));
        menu.addAction(QStringLiteral("直接打印"));
        // Buttons sit top left and panels top middle, with edits and combos in the second row.
        // Tree and calendar span both rows of the third column, and the status line runs across
        // all three columns below.
        auto *grid = new QGridLayout(&window);
        grid->addWidget(buttonsBox(), 0, 0);
        grid->addWidget(panelsBox(), 0, 1);
        grid->addWidget(editsBox(), 1, 0);
        grid->addWidget(combosBox(), 1, 1);
        grid->addWidget(treeAndCalendarBox(), 0, 2, 2, 1);
        status = new QLabel(&window);
        grid->addWidget(status, 2, 0, 1, 3);
    }

    QGroupBox *buttonsBox()
    {
        auto *box = new QGroupBox(QStringLiteral("按钮"), &window);
        auto *layout = new QGridLayout(box);
        // The row captions name the state each row is there to show. Only the disabled row is
        // produced here; writeScreens produces the hover and pressed rows by sending events.
        const char *rows[] = {"平常", "鼠标上方", "按下", "禁用"};
        // Each style is paired with its caption. The right-button and menu styles get the shared
        // menu from SetPopupMenu like every other button.
        const std::pair<TXjButtonStyle, const char *> styles[] = {{TXjButtonStyle::sbsNormal, "打印"},
                                                                  {TXjButtonStyle::sbsRightButton, "打印"},
                                                                  {TXjButtonStyle::sbsButtonMenu, "输出"}};
        for (int r = 0; r < 4; ++r) {
            layout->addWidget(new QLabel(QString::fromUtf8(rows[r])), r, 0);
            for (int s = 0; s < 3; ++s) {
                auto *b = new TXjButton(box);
                b->SetCaption(QString::fromUtf8(styles[s].second));
                b->SetButtonStyle(styles[s].first);
                b->SetGlyph(glyph());
                b->SetLayout(TSWLayOut::GlyphLeft);
                b->SetPopupMenu(&menu);
                b->setFixedSize(78, 26);
                // Only the fourth row (r == 3) is disabled.
                b->setEnabled(r != 3);
                // The button itself is the connection's context, so the connection ends with the
                // button. The caption read back is whatever SetCaption left as the text.
                QObject::connect(b, &QAbstractButton::clicked, b,
                                 [this, b] { say(QStringLiteral("按了 ") + b->text()); });
                layout->addWidget(b, r, s + 1);
                buttons << b;
            }
        }
        auto *check = new TXJCheckBox(QStringLiteral("覆盖已有记录"), box);
        check->setChecked(true);
        layout->addWidget(check, 4, 0, 1, 2);
        layout->addWidget(new TXJBitBtn(QStringLiteral("确定"), box), 4, 2);
        return box;
    }

    // Builds three panels, each nested in the last, over the tiled picture: a lowered inner panel
    // and a bevel-less innermost one. Each is placed by setGeometry in its parent's coordinates.
    // Below them are a fixed 110-wide left-aligned splitter panel and a second panel laid out
    // beside it.
    QGroupBox *panelsBox()
    {
        auto *box = new QGroupBox(QStringLiteral("面板"), &window);
        auto *layout = new QVBoxLayout(box);
        auto *outer = new TXJPanel(box);
        outer->SetPicture(tilePattern());
        outer->setMinimumSize(230, 120);
        auto *inner = new TXJPanel(outer);
        inner->SetBevelOuter(TPanelBevel::bvLowered);
        inner->setGeometry(30, 26, 120, 70);
        inner->SetCaption(QStringLiteral("内层面板"));
        auto *innermost = new TXJPanel(inner);
        innermost->SetBevelOuter(TPanelBevel::bvNone);
        innermost->setGeometry(84, 44, 30, 20);
        layout->addWidget(outer);
        auto *split = new QWidget(box);
        auto *splitLayout = new QHBoxLayout(split);
        splitLayout->setContentsMargins(0, 0, 0, 0);
        auto *left = new TXJPanel(split);
        left->SetAlign(TAlign::alLeft);
        // The splitter lets the left panel be resized by dragging its inner (right) edge, as its
        // caption asks.
        left->SetSplitter(true);
        left->SetCaption(QStringLiteral("拖动右边"));
        left->setFixedWidth(110);
        splitLayout->addWidget(left);
        auto *rest = new TXJPanel(split);
        rest->SetCaption(QStringLiteral("其余"));
        splitLayout->addWidget(rest);
        split->setMinimumHeight(40);
        layout->addWidget(split);
        return box;
    }

    QGroupBox *editsBox()
    {
        auto *box = new QGroupBox(QStringLiteral("编辑框"), &window);
        auto *layout = new QGridLayout(box);
        numberEdit = new TXJEdit(box);
        numberEdit->SetDataType(TEditDataType::edtNumber);
        numberEdit->setText(QStringLiteral("12"));
        dateEdit = new TXJEdit(box);
        dateEdit->SetDataType(TEditDataType::edtDate);
        dateEdit->setText(QStringLiteral("2013-05-06"));
        imeEdit = new TXJEdit(box);
        imeEdit->SetImePadVisible(true);
        // The pad comes in by reference: it is made with the edit as parent on the first call and
        // handed back to the caller through pad. Each call refills it with at most nine characters
        // whose pinyin initial matches text.back(), the last character typed.
        imeEdit->OnImeTextChange = [this](QObject *, const QString &text, TXjIMEPad *&pad) {
            if (!pad)
                pad = new TXjIMEPad(imeEdit);
            pad->SetCaption(QStringLiteral("候选字"));
            pad->SetCandidates(charactersOfInitial(text.back()).mid(0, 9));
        };
        // ItemIndex counts from 1. Only when it lies in 1..RowCount is code replaced by that
        // candidate; ItemIndex 3 takes Candidates().at(2). Any other index leaves code as it came.
        imeEdit->OnImeCode = [this](QObject *, const QString &, QString &code) {
            if (TXjIMEPad *pad = SharedImePad();
                pad && pad->ItemIndex() > 0 && pad->ItemIndex() <= pad->RowCount())
                code = pad->Candidates().at(pad->ItemIndex() - 1);
        };
        auto *findEdit = new TXJEdit(box);
        findEdit->SetDataType(TEditDataType::edtFind);
        const char *captions[] = {"数字", "日期", "候选字", "查找"};
        QWidget *edits[] = {numberEdit, dateEdit, imeEdit, findEdit};
        // Captions go in column 0 and edits in column 1, rows 0 to 3, with every edit at least 150
        // wide.
        for (int i = 0; i < 4; ++i) {
            layout->addWidget(new QLabel(QString::fromUtf8(captions[i])), i, 0);
            edits[i]->setMinimumWidth(150);
            layout->addWidget(edits[i], i, 1);
        }
        // The labelled edit is not in the grid. It is placed by hand at x 60 inside a holder at
        // least 30 high, and the grid stretches that holder across both columns of row 4.
        auto *labelled = new tXJDBLabelEdit(box);
        labelled->SetDataSource(&source);
        labelled->SetDataField(QStringLiteral("Name"));
        labelled->SetLabelCaption(QStringLiteral("书名："));
        auto *holder = new QWidget(box);
        holder->setMinimumHeight(30);
        labelled->setParent(holder);
        labelled->setGeometry(60, 4, 150, 22);
        layout->addWidget(holder, 4, 0, 1, 2);
        return box;
    }

    QGroupBox *combosBox()
    {
        auto *box = new QGroupBox(QStringLiteral("组合框"), &window);
        auto *layout = new QVBoxLayout(box);
        imageCombo = new TXJComboBox(box);
        // Image i of this list pairs with item i below: the calculator, date and find bitmaps.
        TXJImageList images;
        for (const char *name : {"XJCALBMP", "XJDATEBMP", "XJFINDBMP"})
            images << XJControlBitmap(QString::fromLatin1(name));
        imageCombo->SetImageList(images);
        imageCombo->addItems({QStringLiteral("计算器"), QStringLiteral("日历"), QStringLiteral("查找")});
        // The items are added first, then each one is given the image of the same index.
        for (int i = 0; i < 3; ++i)
            imageCombo->SetImageIndex(i, i);
        imageCombo->SetCtl3D(false);
        layout->addWidget(imageCombo);
        auto *holder = new QWidget(box);
        holder->setMinimumHeight(34);
        // Like the labelled edit, it is placed by hand inside a holder. Its first item equals the
        // Publisher of the current record.
        auto *labelled = new TXJDBLabelComboBox(holder);
        labelled->SetItems({QStringLiteral("人民文学出版社"), QStringLiteral("中华书局")});
        labelled->SetDataSource(&source);
        labelled->SetDataField(QStringLiteral("Publisher"));
        labelled->SetLabelCaption(QStringLiteral("出版社："));
        labelled->SetCtl3D(false);
        labelled->setGeometry(70, 4, 150, 22);
        layout->addWidget(holder);
        layout->addStretch();
        return box;
    }

    QGroupBox *treeAndCalendarBox()
    {
        auto *box = new QGroupBox(QStringLiteral("向导树与日历"), &window);
        auto *layout = new QVBoxLayout(box);
        auto *tree = new TXJWizardTree(box);
        tree->setFixedSize(133, 140);
        // QList::value gives an empty string when ItemIndex is out of range, so a change with no
        // valid item still reports, with an empty name.
        tree->OnChange = [this, tree](QObject *) {
            say(QStringLiteral("向导：") + tree->Items().value(tree->ItemIndex()));
        };
        layout->addWidget(tree);
        calendar = new TXJCalendar(box);
        // The calendar opens with week numbers, a today button and mark, the full display and
        // pop-ups all turned on.
        calendar->SetOptions(coShowWeeks | coShowTodayBtn | coShowToday | coFullDisplay | coShowPopups);
        calendar->setFixedSize(190, 170);
        calendar->OnAccept = [this](QObject *) { say(QStringLiteral("日历：") + calendar->DateText()); };
        layout->addWidget(calendar);
        layout->addStretch();
        return box;
    }

    // status is created at the end of the constructor, after the boxes whose handlers call say.
    // Those handlers run only on later user actions.
    void say(const QString &text) { status->setText(text); }
};

/// The window with its pop-up windows painted where they stand on the screen.
QImage composite(QWidget &window, const QList<QWidget *> &popups)
{
    // Pop-ups are top-level windows, so their pos() is global. Subtracting the window's global
    // origin gives each one's place in window coordinates.
    QImage img = window.grab().toImage();
    QRect all = img.rect();
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    for (QWidget *w : popups)
        if (w && w->isVisible())
            all |= QRect(w->pos() - origin, w->size());
    QImage out(all.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    // Everything is shifted by -topLeft so parts above or left of the window still fit. In the
    // example above, the window is drawn at x 10.
    p.drawImage(-all.topLeft(), img);
    for (QWidget *w : popups)
        if (w && w->isVisible())
            p.drawImage(w->pos() - origin - all.topLeft(), w->grab().toImage());
    return out;
}

void writeScreens(Gallery &g, const QDir &dir)
{
    // Buttons: row 2 hot, row 3 pressed (the press is left down while the picture is taken).
    for (int s = 0; s < 3; ++s) {
        // Index 3 + s is the second row (hover) and index 6 + s the third (pressed), from the
        // row-by-row order of buttons.
        TXjButton *hot = g.buttons[3 + s], *pressed = g.buttons[6 + s];
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(hot, &enter);
        // The pressed button gets the enter event too, so it is hot as well as pressed.
        QApplication::sendEvent(pressed, &enter);
        // For the right-button style (s == 1) the press lands 4 pixels from the right edge, inside
        // its 9-pixel drop-down part. Every other button is pressed at x 10, in its main part.
        const QPointF at(s == 1 ? pressed->width() - 4 : 10, 10);
        QMouseEvent press(QEvent::MouseButtonPress, at, pressed->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(pressed, &press);
    }
    // This first picture is taken before any pad has been opened.
    g.window.grab().save(dir.filePath(QStringLiteral("gallery.png")));

    // The three pads open under their edits.
    g.numberEdit->setFocus();
    // ButtonClick opens the shared number pad. processEvents lets it show before the grab, and it
    // is hidden again before the next pad opens.
    g.numberEdit->ButtonClick();
    QApplication::processEvents();
    composite(g.window, {SharedNumPad()}).save(dir.filePath(QStringLiteral("gallery_numpad.png")));
    SharedNumPad()->HidePad();
    g.dateEdit->setFocus();
    g.dateEdit->ButtonClick();
    QApplication::processEvents();
    composite(g.window, {SharedDatePad()}).save(dir.filePath(QStringLiteral("gallery_datepad.png")));
    SharedDatePad()->HidePad();
    g.imeEdit->setFocus();
    // Committing "s" is the typed letter that runs OnImeTextChange, which fills the pad with the
    // characters of initial s.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("s"));
    QApplication::sendEvent(g.imeEdit, &commit);
    QApplication::processEvents();
    composite(g.window, {SharedImePad()}).save(dir.filePath(QStringLiteral("gallery_imepad.png")));
    g.numberEdit->setFocus();

    // The image combo box open.
    g.imageCombo->showPopup();
    QApplication::processEvents();
    // The open list lives in a top-level container of its own; its window is what composite has to
    // place.
    QWidget *popup = g.imageCombo->view()->window();
    composite(g.window, {popup}).save(dir.filePath(QStringLiteral("gallery_combo.png")));
    g.imageCombo->hidePopup();
}

} // namespace

int main(int argc, char **argv)
{
    qj::ui::Application app(argc, argv);
    // The font substitutions are installed before the Gallery, and with it every control, is
    // built.
    qj::ui::installFontSubstitutions();
    Gallery gallery;
    gallery.window.show();
    const QString screens = qEnvironmentVariable("KELPO_SCREENS");
    // With KELPO_SCREENS set, the window is made active and its events are processed before any
    // picture. The folder is created if needed, and the program returns 0 without entering the
    // event loop.
    if (!screens.isEmpty()) {
        QApplication::setActiveWindow(&gallery.window);
        QApplication::processEvents();
        QDir().mkpath(screens);
        writeScreens(gallery, QDir(screens));
        return 0;
    }
    return app.exec();
}
