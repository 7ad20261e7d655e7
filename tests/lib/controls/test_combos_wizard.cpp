// The combo boxes' keys, focus colour and pictures, and the wizard tree's geometry and clicks.
#include "lib/controls/uXJComboBoxs.h"
#include "lib/controls/uXJWizardTree.h"
#include "tests/support/FileOnlySuites.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qj::controls;

KELPO_FILE_ONLY_SUITE(TXJComboBox);

// With no pictures the text starts at 6. A list of 16-pixel pictures moves it to 22 (6 + 16).
// Indexes are kept as strings by item position: setting item 2 fills the earlier places with "0",
// and reading index 4 past the end gives 0 and grows the list to five entries. Drawing item 2
// paints picture 1 at the left, so x 4 comes out red.
TEST(TXJComboBox, PicturesAreNumberedByPositionAndTheTextStandsAfterThem)
{
    TXJComboBox box;
    box.addItems({QStringLiteral("图书"), QStringLiteral("期刊"), QStringLiteral("读者")});
    EXPECT_EQ(box.TextLeft(), 6);
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    box.SetImageList({pm, pm});
    EXPECT_EQ(box.TextLeft(), 22);
    box.SetImageIndex(2, 1);
    EXPECT_EQ(box.ImageIndexes(),
              (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_EQ(box.ImageIndex(4), 0);
    EXPECT_EQ(box.ImageIndexes().size(), 5);
    QImage drawn(80, 20, QImage::Format_RGB32);
    QPainter p(&drawn);
    box.DrawItem(p, drawn.rect(), 2, false);
    p.end();
    EXPECT_EQ(drawn.pixelColor(4, 10), QColor(Qt::red));
}

// Keypad plus opens the drop-down list, and hidePopup closes it again. A plus from the main keys
// is dropped, so the edit text stays "a". While it has focus the box uses the tooltip background.
// Return moves focus on to the next widget, and the box takes back its own Color().
TEST(TXJComboBox, KeypadPlusOpensAndClosesTheListAndATypedPlusIsDropped)
{
    QWidget window;
    auto *box = new TXJComboBox(&window);
    box->SetStyle(TComboBoxStyle::csDropDown);
    box->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    auto *after = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(box);
    layout->addWidget(after);
    window.show();
    // The window is made active so that setFocus and the key clicks reach the box.
    QApplication::setActiveWindow(&window);
    box->setFocus();
    box->setEditText(QStringLiteral("a"));
    QTest::keyClick(box, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(box->DroppedDown());
    box->hidePopup();
    EXPECT_FALSE(box->DroppedDown());
    QTest::keyClick(box, Qt::Key_Plus, Qt::NoModifier);
    EXPECT_EQ(box->currentText(), QStringLiteral("a"));
    // Focused, the box takes the information background; leaving gives its own colour back.
    EXPECT_EQ(box->palette().color(QPalette::Base), QApplication::palette().color(QPalette::ToolTipBase));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(box->palette().color(QPalette::Base), box->Color());
}

KELPO_FILE_ONLY_SUITE(TXJWizardTree);

// The default size is 133×140 with four steps. Boxes start at y 12 and step down 33 each time: 12,
// 45, 78, 111. Start and Finish stand at x 8, and the two pages are indented 20 further, to x 28.
// The current step's box is green, another box is yellow, and the trunk at x 16 is red.
TEST(TXJWizardTree, TheDefaultStepsStandAtTheMarginAndThePagesIndented)
{
    TXJWizardTree tree;
    EXPECT_EQ(tree.size(), QSize(133, 140));
    EXPECT_EQ(tree.Items(), (QStringList{QStringLiteral("Start"), QStringLiteral("First Page"),
                                         QStringLiteral("Second Page"), QStringLiteral("Finish")}));
    struct Case {
        int index;
        QRect box;
    };
    // V 8, H 4, W 16, B 17, margins 4: rows every 2V + B = 33 from 12.
    const Case cases[] = {{0, QRect(8, 12, 16, 17)},
                          {1, QRect(28, 45, 16, 17)},
                          {2, QRect(28, 78, 16, 17)},
                          {3, QRect(8, 111, 16, 17)}};
    for (const Case &c : cases)
        EXPECT_EQ(tree.BoxRect(c.index), c.box) << c.index;
    const QImage img = tree.grab().toImage();
    EXPECT_EQ(img.pixelColor(10, 14), QColor(0x00, 0xFF, 0x00)); // the current step's box
    EXPECT_EQ(img.pixelColor(30, 47), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(img.pixelColor(4 + 4 + 8, 60), QColor(0xFF, 0x00, 0x00)); // the trunk
}

// Clicking another step calls OnChanging with the target index. Only when the handler allows it
// does the index move and OnChange fire once. Clicking the current step, 0, neither asks nor
// fires, so asked keeps its starting 0.
TEST(TXJWizardTree, AClickAsksBeforeChangingAndTheCurrentStepFiresNothing)
{
    struct Case {
        int clicked;
        bool allow;
        int index;
        int changes;
    };
    const Case cases[] = {{2, true, 2, 1}, {2, false, 0, 0}, {0, true, 0, 0}};
    for (const Case &c : cases) {
        TXJWizardTree tree;
        int asked = 0, changes = 0;
        tree.OnChanging = [&](QObject *, int to, bool &allow) {
            asked = to;
            allow = c.allow;
        };
        tree.OnChange = [&](QObject *) { ++changes; };
        QTest::mouseClick(&tree, Qt::LeftButton, {}, tree.ItemRect(c.clicked).center());
        EXPECT_EQ(tree.ItemIndex(), c.index) << c.clicked << c.allow;
        EXPECT_EQ(changes, c.changes) << c.clicked << c.allow;
        EXPECT_EQ(asked, c.clicked == 0 ? 0 : c.clicked);
    }
}

// An index equal to the number of items (4) is ignored, but −1 (no step) is accepted. Cutting the
// list to two items clamps index 3 to the last item, 1. A single item draws no lines below its
// box, so the pixel shows 0x008080. An empty list sets the index to −1 and draws no box at all.
TEST(TXJWizardTree, ItemIndexStaysInRangeAndFewItemsPaintSafely)
{
    TXJWizardTree tree;
    tree.SetItemIndex(4); // the number of items: ignored
    EXPECT_EQ(tree.ItemIndex(), 0);
    tree.SetItemIndex(-1);
    EXPECT_EQ(tree.ItemIndex(), -1);
    tree.SetItemIndex(3);
    tree.SetItems({QStringLiteral("开始"), QStringLiteral("完成")});
    EXPECT_EQ(tree.ItemIndex(), 1);
    tree.SetItems({QStringLiteral("唯一")});
    QImage one = tree.grab().toImage();
    EXPECT_EQ(one.pixelColor(4 + 4 + 8, 60), QColor(0x00, 0x80, 0x80)); // no lines below a lone box
    tree.SetItems({});
    EXPECT_EQ(tree.ItemIndex(), -1);
    const QImage none = tree.grab().toImage();
    EXPECT_EQ(none.pixelColor(10, 14), QColor(0x00, 0x80, 0x80));
}
