// The word-list combo boxes: the words offered, in Chinese order, without blanks, and the text the
// box shows (its field's value, or what was typed) kept through a refill that tells no one.
#include "app/bases/CodeCombo.h"
#include "platform/db/DbError.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct Case {
    const char *rule;
    QVariantList stored; // the word list's rows (a null: a row without a Code)
    bool editable;
    QString shown; // the box's text before the refill
    QStringList offered;
    QString shownAfter;
};

QStringList items(const QComboBox &combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

} // namespace

TEST(CodeCombo, OffersTheStoredWordsAndKeepsTheShownText)
{
    const QString en = QStringLiteral("英文"), zh = QStringLiteral("中文"), ja = QStringLiteral("日文");
    const Case cases[] = {
        {"the words in Chinese order; a row without a word offers nothing",
         {en, QVariant(), QString(), zh, ja},
         true,
         {},
         {ja, en, zh},
         {}},
        {"a word kept twice is offered twice", {zh, en, zh}, true, {}, {en, zh, zh}, {}},
        {"a typed word not in the list stays",
         {zh, en},
         true,
         QStringLiteral("法文"),
         {en, zh},
         QStringLiteral("法文")},
        {"a field's value from the list stays", {zh, en}, true, zh, {en, zh}, zh},
        {"an empty list keeps the typed text", {}, true, QStringLiteral("x"), {}, QStringLiteral("x")},
        {"a box without typing shows its word again", {zh, en}, false, zh, {en, zh}, zh},
    };
    for (const Case &c : cases) {
        qj::test::TestDatabase db(false);
        for (const QVariant &word : c.stored)
            db.connection().exec(QStringLiteral("insert into Booklang(Code) values(?)"), {word});
        QComboBox combo;
        combo.setEditable(c.editable);
        combo.addItems({QStringLiteral("旧词"), c.shown});
        combo.setCurrentIndex(1);
        ASSERT_EQ(combo.currentText(), c.shown) << c.rule;
        QSignalSpy told(&combo, &QComboBox::currentTextChanged);

        FillCodeCombo(&combo, db.connection(), QStringLiteral("Booklang"));

        EXPECT_EQ(items(combo), c.offered) << c.rule;
        EXPECT_EQ(combo.currentText(), c.shownAfter) << c.rule;
        // An editable box has no item chosen (Down starts at the first word); a box without typing
        // has its word chosen.
        EXPECT_EQ(combo.currentIndex(), c.editable ? -1 : c.offered.indexOf(c.shownAfter)) << c.rule;
        EXPECT_EQ(told.count(), 0) << c.rule; // a bound field is not written by the refill
    }
}

TEST(CodeCombo, AFailedReadLeavesTheBoxAsItWas)
{
    qj::test::TestDatabase db(false);
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({QStringLiteral("中文"), QStringLiteral("英文")});
    combo.setEditText(QStringLiteral("法文"));
    EXPECT_THROW(FillCodeCombo(&combo, db.connection(), QStringLiteral("NoSuchWordList")), qj::db::DbError);
    EXPECT_EQ(items(combo), (QStringList{QStringLiteral("中文"), QStringLiteral("英文")}));
    EXPECT_EQ(combo.currentText(), QStringLiteral("法文"));
}
