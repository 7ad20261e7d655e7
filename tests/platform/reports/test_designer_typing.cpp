// Typing in the designer's property fields as the operator does, keys and all, then checking
// what the template holds and what stays selected.
#include "platform/reports/RMDesigner.h"
#include "platform/reports/RMReport.h"
#include "tests/support/DesignerTemplate.h"
#include "tests/support/FileOnlySuites.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qj::reports;

namespace {

using qj::reports::designertest::selectedObject;
using qj::reports::designertest::writeOneBandTemplate;

// The position of the template's band of that kind, taken as its distance from the start of the
// bands vector; the designer's select() and selectedBand() count bands by this same index.
int bandIndex(TRMDesigner &designer, BandKind kind)
{
    return int(designer.editedTemplate().band(kind) - designer.editedTemplate().bands.data());
}

} // namespace

KELPO_FILE_ONLY_SUITE(ReportDesignerTyping);

// Return in the object's text field takes the typed text into object 0 of the data band without
// moving the selection. The field keeps the focus, so later keys still edit that object.
TEST(ReportDesignerTyping, returnInTheTextFieldKeepsTheObjectSelected)
{
    QTemporaryDir dir;
    TRMReport report;
    ASSERT_TRUE(report.load(writeOneBandTemplate(dir)));
    TRMDesigner designer(&report);
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    // The designer must be the active window so the key clicks reach the focused field and
    // QApplication::focusWidget() below returns it.
    QApplication::setActiveWindow(&designer);
    const int data = bandIndex(designer, BandKind::MasterData);
    designer.select(data, 0);
    // A copy of the template before any typing, compared at the end to show that the keys changed
    // only the object's text.
    const ReportTemplate before = designer.editedTemplate();
    auto *text = designer.findChild<QLineEdit *>(QStringLiteral("EditText"));
    ASSERT_TRUE(text && text->isVisible());

    text->setFocus();
    // Selecting all first makes the typed keys replace the object's current text, so exactly
    // "Title: " remains.
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Title: "));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(designer.selectedBand(), data);
    EXPECT_EQ(designer.selectedObject(), 0);
    EXPECT_EQ(selectedObject(designer).text, QStringLiteral("Title: "));

    // The next keys still go to the object, and to nothing else.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("[Name]"));
    // The keypad's Enter is tried after Return, so both keys are shown to keep the selection.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(designer.selectedBand(), data);
    EXPECT_EQ(designer.selectedObject(), 0);
    EXPECT_EQ(selectedObject(designer).text, QStringLiteral("Title: [Name]"));
    // Apart from the text, the template matches the copy: the same title and paper, and each band
    // has the same kind, height and number of objects.
    const ReportTemplate &after = designer.editedTemplate();
    EXPECT_EQ(after.title, before.title);
    EXPECT_EQ(after.page.width, before.page.width);
    EXPECT_EQ(after.page.height, before.page.height);
    ASSERT_EQ(after.bands.size(), before.bands.size());
    for (size_t i = 0; i < after.bands.size(); ++i) {
        EXPECT_EQ(after.bands[i].kind, before.bands[i].kind);
        EXPECT_EQ(after.bands[i].height, before.bands[i].height);
        EXPECT_EQ(after.bands[i].objects.size(), before.bands[i].objects.size());
    }
}
