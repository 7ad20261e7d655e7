// The base forms and the form dressing.
#include "lib/controls/XJColors.h"
#include "lib/controls/uBase.h"
#include "lib/controls/uFormDress.h"
#include "lib/controls/udlgBase.h"
#include "tests/support/FileOnlySuites.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qj::controls;

namespace {

/// A TFrmBase that records its show hooks and the keys its FormKeyDown sees.
class HookForm : public TFrmBase {
public:
    // The group box serves two tests: the one that adds a grandchild after construction and the
    // caption test of DressForm.
    HookForm()
    {
        auto *layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
        group = new QGroupBox(QStringLiteral("分组"), this);
        layout->addWidget(group);
    }
    // log holds "before:" or "after:" plus the window title for each hook call. keys holds the key
    // code of each key FormKeyDown sees.
    QStringList log;
    QList<int> keys;
    QLineEdit *edit;
    QGroupBox *group;

protected:
    void DoBeforeShow() override { log << QStringLiteral("before:") + windowTitle(); }
    void DoAfterShow() override { log << QStringLiteral("after:") + windowTitle(); }
    // The key is recorded and then passed to the base, so the base form's own handling, such as
    // Esc closing the form, still runs.
    void FormKeyDown(QKeyEvent *event) override
    {
        keys << event->key();
        TFrmBase::FormKeyDown(event);
    }
};

/// A control with a dressing rule of its own.
class OwnRule : public QWidget, public IXJDressable {
public:
    // Counts its DressControl calls and records whether the context carried settings. inner shows
    // whether dressing went on into its children.
    explicit OwnRule(QWidget *parent)
        : QWidget(parent)
    {
        inner = new QLabel(QStringLiteral("内部"), this);
    }
    void DressControl(const TXJDressContext &context) override
    {
        ++dressed;
        sawSettings = context.settings != nullptr;
    }
    int dressed = 0;
    bool sawSettings = false;
    QLabel *inner;
};

// Fills the label's background with the given colour; autoFillBackground makes the palette's
// background role show.
QLabel *markedLabel(QWidget *parent, const QString &text, const QColor &color)
{
    auto *label = new QLabel(text, parent);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(label->backgroundRole(), color);
    label->setPalette(pal);
    return label;
}

QColor background(const QLabel *label) { return label->palette().color(label->backgroundRole()); }

} // namespace

KELPO_FILE_ONLY_SUITE(TFrmBase);

// Esc pressed on the child edit hides the form and leaves its result at Rejected.
TEST(TFrmBase, EscOnAChildControlClosesTheForm)
{
    HookForm form;
    form.show();
    ASSERT_TRUE(form.isVisible());
    QTest::keyClick(form.edit, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// The Esc key works even for a control made after the form was built, so the form's key handling
// is not tied to the children it had at creation.
TEST(TFrmBase, EscOnAControlMadeAfterCreationClosesTheForm)
{
    HookForm form;
    auto *late = new QLineEdit(form.group); // a grandchild added after the form was made
    form.show();
    QTest::keyClick(late, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

// Each key reaches FormKeyDown exactly once. The letter still reaches the edit, while Up, which
// the edit ignores, is not seen a second time.
TEST(TFrmBase, FormSeesEveryKeyOnceBeforeTheControl)
{
    HookForm form;
    form.show();
    QTest::keyClick(form.edit, Qt::Key_A);
    QTest::keyClick(form.edit, Qt::Key_Up); // ignored by the edit: travels up to the form
    EXPECT_EQ(form.keys, (QList<int>{Qt::Key_A, Qt::Key_Up}));
    EXPECT_EQ(form.edit->text(), QStringLiteral("a")); // other keys pass on unchanged
    EXPECT_TRUE(form.isVisible());
}

// Two shows give two before/after pairs. The 宋体 9 font the form ends with shows that the dressing
// ran on show.
TEST(TFrmBase, EveryShowRunsTheHooksAroundTheDressing)
{
    HookForm form;
    form.setWindowTitle(QStringLiteral("借书"));
    form.show();
    form.hide();
    form.show();
    EXPECT_EQ(form.log, (QStringList{QStringLiteral("before:借书"), QStringLiteral("after:借书"),
                                     QStringLiteral("before:借书"), QStringLiteral("after:借书")}));
    EXPECT_EQ(form.font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(form.font().pointSize(), 9);
}

KELPO_FILE_ONLY_SUITE(TFrmDlgBase);

TEST(TFrmDlgBase, HasTheTopBarWithItsCloseButton)
{
    auto *dlg = new TFrmDlgBase;
    dlg->resize(400, 300);
    dlg->show();
    EXPECT_EQ(dlg->PnlTop->height(), 39);
    EXPECT_EQ(dlg->PnlTop->y(), 0);
    EXPECT_EQ(dlg->PnlTop->width(), 400);
    EXPECT_EQ(dlg->PnlLeft->width(), 56);
    EXPECT_EQ(dlg->PnlRight->width(), 73);
    EXPECT_EQ(dlg->BtnClose->size(), QSize(54, 37));
    EXPECT_EQ(dlg->BtnClose->text(), QStringLiteral("退出"));
    EXPECT_EQ(dlg->BtnClose->toolTip(), QStringLiteral("退出当前模块"));
    EXPECT_EQ(dlg->BtnClose->Layout(), TSWLayOut::GlyphTop);
    EXPECT_TRUE(dlg->BtnClose->isVisible());
    EXPECT_EQ(dlg->BtnClose->parentWidget(), dlg->PnlRight);
    // Aligned right in the right panel.
    EXPECT_EQ(dlg->BtnClose->geometry().right(), dlg->PnlRight->width() - 1);
    delete dlg;
}

// Each of the three ways must free the dialog. sendPostedEvents runs any pending deleteLater, and
// QPointer turns null once the object is gone. delete on a null pointer does nothing, so the final
// delete only frees a dialog that survived.
TEST(TFrmDlgBase, ClosingByButtonEscOrCloseBoxFreesTheDialog)
{
    for (int how = 0; how < 3; ++how) {
        QPointer<TFrmDlgBase> dlg = new TFrmDlgBase;
        auto *edit = new QLineEdit(dlg);
        dlg->FormLayout()->addWidget(edit);
        dlg->show();
        if (how == 0)
            dlg->BtnClose->click();
        else if (how == 1)
            QTest::keyClick(edit, Qt::Key_Escape);
        else
            dlg->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dlg.isNull()) << "way of closing " << how;
        delete dlg.data();
    }
}

KELPO_FILE_ONLY_SUITE(DressForm);

TEST(DressForm, LanguageModeZeroLeavesEveryCaption)
{
    // LanguageMode is a global, so the test first checks that it starts at 0.
    ASSERT_EQ(LanguageMode, 0);
    HookForm form;
    form.setWindowTitle(QStringLiteral("图书"));
    auto *label = new QLabel(QStringLiteral("读者编号"), &form);
    auto *check = new QCheckBox(QStringLiteral("显示"), &form);
    auto *action = new QAction(QStringLiteral("删除"), &form);
    DressForm(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("图书"));
    EXPECT_EQ(label->text(), QStringLiteral("读者编号"));
    EXPECT_EQ(check->text(), QStringLiteral("显示"));
    EXPECT_EQ(action->text(), QStringLiteral("删除"));
    EXPECT_EQ(form.group->title(), QStringLiteral("分组"));
}

TEST(DressForm, LanguageModeThreeTranslatesCaptions)
{
    HookForm form;
    form.setWindowTitle(QStringLiteral("图书"));
    auto *label = new QLabel(QStringLiteral("读者"), &form);
    auto *button = new QPushButton(QStringLiteral("删除"), &form);
    auto *menu = new QMenu(QStringLiteral("编辑"), &form);
    QAction *item = menu->addAction(QStringLiteral("查找"));
    // The mode is set back to 0 straight after the call, so the global is 0 again for later tests
    // whatever the checks give. 查找 stays the same because it is written alike in both scripts.
    LanguageMode = 3;
    DressForm(form);
    LanguageMode = 0;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("圖書"));
    EXPECT_EQ(label->text(), QStringLiteral("讀者"));
    EXPECT_EQ(button->text(), QStringLiteral("刪除"));
    EXPECT_EQ(menu->title(), QStringLiteral("編輯"));
    EXPECT_EQ(item->text(), QStringLiteral("查找"));
}

TEST(DressForm, ColourMarkerTakesTheConfiguredLabelColour)
{
    HookForm form;
    // Only labels filled with clGreen count as marked; the second label's 0x008100 is a different
    // colour.
    QLabel *marked = markedLabel(&form, QStringLiteral("书名"), clGreen());
    QLabel *plain = markedLabel(&form, QStringLiteral("作者"), QColor(0x00, 0x81, 0x00));
    const TXJDressSettings settings{QColor(Qt::gray), QColor(0x12, 0x34, 0x56)};
    // The settings' second colour is the one a marked label takes. The pointer is cleared before
    // the local settings go out of scope.
    SetDressSettings(&settings);
    DressForm(form);
    SetDressSettings(nullptr);
    EXPECT_EQ(background(marked), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(background(plain), QColor(0x00, 0x81, 0x00)); // any other colour is kept
}

TEST(DressForm, WithoutTheLibraryDataModuleTheMarkerStays)
{
    HookForm form;
    QLabel *marked = markedLabel(&form, QStringLiteral("书名"), clGreen());
    // With no settings installed there is no colour to apply, so the clGreen marker is left as it
    // is.
    ASSERT_EQ(DressSettings(), nullptr);
    DressForm(form);
    EXPECT_EQ(background(marked), clGreen());
}

// With mode 3, the inner label's 内部 would otherwise become 內部, so its unchanged caption shows that
// DressForm did not go into the control. sawSettings is false because no settings are installed.
TEST(DressForm, AControlWithItsOwnRuleDressesItselfAndIsNotEntered)
{
    HookForm form;
    auto *own = new OwnRule(&form);
    LanguageMode = 3;
    DressForm(form);
    LanguageMode = 0;
    EXPECT_EQ(own->dressed, 1);
    EXPECT_FALSE(own->sawSettings);
    EXPECT_EQ(own->inner->text(), QStringLiteral("内部")); // left to the control itself
}
