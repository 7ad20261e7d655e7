// The book condition dialog: each criterion alone, criteria combined (all must hold), the loan
// states, new books on both sides of the new-item days, the barcode range, typed text taken
// literally, and the fields the pre-catalogue disables.
#include "CatalogueTestBase.h"

#include "app/catalogue/uBookCond.h"
#include "tests/app/ProgramDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace qj::test;

namespace {

class BookCond : public BookCatalogueTest {
protected:
    void SetUp() override
    {
        BookCatalogueTest::SetUp();
        conn().execScript(QStringLiteral(
            "update Bookinfo set YName='Dream of the Red Chamber', Translator='杨宪益' where Code='B001';"
            "insert into Bookposi(Code) values ('A1'),('B2'),('C3');"));
        ProgramSession().newItemDays = 30;
    }
    /// The copies the dialog's condition selects after fill() set its fields.
    QStringList found(const std::function<void(TFrmBookCond &)> &fill)
    {
        TFrmBookCond d(programDb());
        d.show();
        fill(d);
        d.BtConfirm->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        return codesWhere(d.Condition);
    }
};

} // namespace

TEST_F(BookCond, EachCriterionAloneSelectsItsCopies)
{
    using Fill = std::function<void(TFrmBookCond &)>;
    auto edit = [](QLineEdit *TFrmBookCond::*field, const char *text) -> Fill {
        return [=](TFrmBookCond &d) { (d.*field)->setText(QString::fromUtf8(text)); };
    };
    struct Case {
        const char *name;
        Fill fill;
        QStringList codes;
    } const cases[] = {
        {"nothing: every copy",
         [](TFrmBookCond &) {},
         {"B001", "B002", "B003", "B004", "B005", "B006", "B007"}},
        {"barcode part", edit(&TFrmBookCond::EditCode, "07"), {"B007"}},
        {"title part", edit(&TFrmBookCond::EditName, "三国"), {"B005"}},
        {"spell code start", edit(&TFrmBookCond::EditName, "bc"), {"B006"}},
        {"original title", edit(&TFrmBookCond::EditYName, "red"), {"B001"}},
        {"call number part", edit(&TFrmBookCond::EditScode, "12"), {"B005", "B006"}},
        {"publisher part", edit(&TFrmBookCond::EditPublisher, "北岳"), {"B006"}},
        {"ISBN part", edit(&TFrmBookCond::EditISBN, "0220-x"), {"B003"}},
        {"class part", edit(&TFrmBookCond::EditSort, "I246"), {"B006"}},
        {"author part", edit(&TFrmBookCond::EditWriter, "贯中"), {"B005"}},
        {"translator part", edit(&TFrmBookCond::EditTranslator, "宪益"), {"B001"}},
        {"shelf", [](TFrmBookCond &d) { d.CmbPosi->setEditText(QStringLiteral("B2")); }, {"B004", "B005"}},
        {"summary part", edit(&TFrmBookCond::EditRemarks, "乡"), {"B006"}},
        {"abstract part", edit(&TFrmBookCond::EditRemarks1, "摘要"), {"B001"}},
        {"% and _ typed are text", edit(&TFrmBookCond::EditName, "%_"), {"B007"}},
        {"a quote typed is text", edit(&TFrmBookCond::EditName, "'"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(found(c.fill), c.codes) << c.name;
}

TEST_F(BookCond, TheLoanStatesAndNewBooks)
{
    struct Case {
        const char *state;
        QStringList codes;
    } const states[] = {
        // In stock: NULL, empty and any other text than on loan and discarded.
        {"在馆", {"B001", "B002", "B005", "B006", "B007"}},
        {"外借", {"B003"}},
        {"报废", {"B004"}},
        {"别的", {"B001", "B002", "B003", "B004", "B005", "B006", "B007"}}, // no item: no criterion
    };
    for (const Case &c : states)
        EXPECT_EQ(found([&](TFrmBookCond &d) { d.CmbState->setEditText(QString::fromUtf8(c.state)); }),
                  c.codes)
            << c.state;

    // Registered at most newItemDays days before the business date (2013-05-20): 2013-04-20 is
    // in, 2013-04-19 is out.
    conn().exec(QStringLiteral("update Bookinfo set RegDate='2013-04-20' where Code='B005'"));
    conn().exec(QStringLiteral("update Bookinfo set RegDate='2013-04-19' where Code='B006'"));
    EXPECT_EQ(found([](TFrmBookCond &d) { d.ChkNew->setChecked(true); }),
              (QStringList{"B001", "B002", "B003", "B004", "B005"}));
}

TEST_F(BookCond, CriteriaCombinedMustAllHold)
{
    // The title term is one term: a later criterion binds to all of it.
    EXPECT_EQ(found([](TFrmBookCond &d) {
                  d.EditName->setText(QStringLiteral("hl"));
                  d.CmbState->setEditText(QStringLiteral("外借"));
              }),
              (QStringList{"B003"}));
    EXPECT_EQ(found([](TFrmBookCond &d) {
                  d.EditCode->setText(QStringLiteral("B00"));
                  d.EditName->setText(QStringLiteral("红楼"));
                  d.CmbPosi->setEditText(QStringLiteral("A1"));
              }),
              (QStringList{"B001", "B002", "B003"}));
    // A barcode range with other criteria.
    EXPECT_EQ(found([](TFrmBookCond &d) {
                  d.EditName->setText(QStringLiteral("红楼梦"));
                  d.ChkCode->setChecked(true);
                  d.EditFrom->setText(QStringLiteral("B002"));
                  d.EditTo->setText(QStringLiteral("B006"));
              }),
              (QStringList{"B002", "B003", "B004"}));
}

TEST_F(BookCond, ThePreCatalogueDisablesTheCopyCriteria)
{
    TFrmBookCond d(programDb());
    d.DisableCopyCriteria();
    d.show();
    EXPECT_FALSE(d.EditCode->isEnabled());
    EXPECT_FALSE(d.CmbState->isEnabled());
    EXPECT_FALSE(d.ChkCode->isEnabled());
    EXPECT_EQ(d.focusWidget(), d.EditName);
    d.EditCode->setText(QStringLiteral("B001"));
    d.CmbState->setEditText(QStringLiteral("外借"));
    d.EditName->setText(QStringLiteral("边城"));
    d.BtConfirm->click();
    EXPECT_EQ(codesWhere(d.Condition), (QStringList{"B006"}));
    // The shelf positions come from their word list.
    EXPECT_EQ(d.CmbPosi->count(), 3);
}
