// The streamer: structures written as component images into tRctStr.RctData and read back, the
// veto of a component, names of components read twice, blobs that are no stream, and the data
// module's transactions.
#include "RecordsFixture.h"

#include "lib/controls/XJColors.h"
#include "lib/controls/uFormDress.h"
#include "lib/controls/uXJLabelEdit.h"
#include "lib/records/RctImage.h"
#include "lib/records/uXJstream.h"
#include "platform/ui/ProgramLog.h"
#include "tests/support/ScriptedPrompt.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace qj::records;
using qj::test::RecordsDatabase;

namespace {

// A structure with every property set, Chinese text in each text, and n sections.
void fillEverything(TXJRctStr &s, int n)
{
    s.MstTableName = QStringLiteral("tMaterial");
    s.MstCondition = QStringLiteral("条件 IsStop=0");
    s.GenCondition = QStringLiteral("通用 'x'");
    s.SQLMstSQL = QStringLiteral("Select ItemCode as 编号 from tMaterial");
    s.GenMstSQL = QStringLiteral("Select ItemCode from tMaterial where 1=1");
    s.ItemField = QStringLiteral("ItemIndex");
    s.ConditionRemark = QStringLiteral("说明");
    for (int i = 0; i < n; ++i) {
        TMstSection *m = s.MstSections.Add();
        m->FieldName = QStringLiteral("字段%1 as 别名%1").arg(i);
        m->CFieldName = QStringLiteral("标题%1").arg(i);
        m->TableName = QStringLiteral("表%1").arg(i);
        m->LookUp = QStringLiteral("查找表[列%1]").arg(i);
        m->DefaultValue = QStringLiteral("'默认'");
        // The three flags follow different cycles (2, 3 and 5), so their combinations vary from
        // section to section. Section 0 is read-only, may be null and is hidden.
        m->IsReadOnly = i % 2 == 0;
        m->CanNull = i % 3 == 0;
        m->MaxValue = QStringLiteral("最大");
        m->MinValue = QStringLiteral("最小");
        m->Visible = i % 5 != 0;
        m->LookupKey = QStringLiteral("键[表达式]");
        m->ActionType = QStringLiteral("BPYWB");
        // displaySize grows by 3 per section, so section 0 has 0 and section 99 has 297.
        m->displaySize = i * 3;
        m->RightField = QStringLiteral("权限");
        // DBControl cycles through dbvg0, dbvg1 and dbvg2.
        m->DBControl = QStringLiteral("dbvg%1").arg(i % 3);
        TFindsection *f = s.FindSections.Add();
        f->FieldName = QStringLiteral("查%1").arg(i);
        f->CFieldName = QStringLiteral("条件标题");
        f->TableName = QStringLiteral("表");
        f->OperateChar = QStringLiteral("包含于");
        f->logicChar = QStringLiteral("并且");
        // The single quote in this value checks that quoting survives the round trip.
        f->FieldValue = QStringLiteral("O'Neil 螺丝");
        f->FieldType = QStringLiteral("Varchar");
        f->InPutType = QStringLiteral("BPYWB");
    }
}

} // namespace

TEST(Stream, EveryPropertyOfAHundredSectionsComesBackThroughTheDatabase)
{
    RecordsDatabase db;
    TXJRctStr written;
    fillEverything(written, 100);
    // SaveStructure updates the BMaterial row that the fixture's database already holds.
    written.SaveStructure(QStringLiteral("BMaterial"));

    // A fresh object reads the structure back, so nothing it holds can come from the writer's
    // memory.
    TXJRctStr read;
    ASSERT_TRUE(read.LoadStructure(QStringLiteral("BMaterial")));
    // The first image decoded from the raw column is compared with the writer's own image, so this
    // check covers the bytes as stored, not only what LoadStructure restores.
    EXPECT_EQ(decodeImages(db.connection()
                               .scalar(QStringLiteral("select RctData from tRctStr where RctCode=?"),
                                       {QStringLiteral("BMaterial")})
                               .toByteArray())
                  .value(0)
                  .properties,
              written.image().properties); // stored whole
    // The line-number field and the tag belong to the opened table, not to the stored structure.
    for (const auto &[name, value] : written.image().properties) {
        if (name != QLatin1String("ItemField") && name != QLatin1String("Tag")) {
            // Each property is read back by name through QObject::property. A name the class did
            // not declare would give an invalid QVariant and fail. The name is streamed into the
            // message so a mismatch says which property it was.
            EXPECT_EQ(read.property(name.toLatin1().constData()), value) << name.toStdString();
        }
    }
    ASSERT_EQ(read.MstSections.Count(), 100);
    ASSERT_EQ(read.FindSections.Count(), 100);
    for (int i = 0; i < 100; ++i) {
        // Each section is compared whole, and the index in the message tells which section
        // differs.
        EXPECT_EQ(publishedProperties(*read.MstSections[i]), publishedProperties(*written.MstSections[i]))
            << i;
        EXPECT_EQ(publishedProperties(*read.FindSections[i]), publishedProperties(*written.FindSections[i]))
            << i;
    }
    // The part after "as" in "字段7 as 别名7" is 别名7, so the field text came back in a form that still
    // splits.
    EXPECT_EQ(read.MstSections[7]->GetSectionFieldName(), QStringLiteral("别名7"));
    EXPECT_EQ(read.FindSections[99]->FieldValue, QStringLiteral("O'Neil 螺丝"));
}

TEST(Stream, AVetoedComponentIsLeftOutAndTheOthersAreWrittenInOrder)
{
    QObject owner;
    TXJRctStr a(&owner), b(&owner), c(&owner);
    a.setName(QStringLiteral("first"));
    b.setName(QStringLiteral("second"));
    c.setName(QStringLiteral("third"));
    TXJStream stream(&owner);
    // Components are added in the order first, second, third, and the stream keeps that order when
    // writing.
    for (TXJRctStr *s : {&a, &b, &c})
        stream.AddComponent(s);
    QStringList asked, written;
    // The handler is asked before each component and clears allow to skip it; only b is vetoed
    // here.
    stream.OnWritingComponent = [&](QObject *, TXJComponent *component, bool &allow) {
        asked << component->Name();
        allow = component != &b;
    };
    stream.OnWriteComponent = [&](QObject *, TXJComponent *component) { written << component->Name(); };
    // WriteToStream returns the encoded bytes, and decodeImages splits them back into one image
    // per written component.
    const QList<ComponentImage> images = decodeImages(stream.WriteToStream());
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images[0].name, QStringLiteral("first"));
    EXPECT_EQ(images[1].name, QStringLiteral("third"));
    EXPECT_EQ(asked, QStringList({"first", "second", "third"}));
    EXPECT_EQ(written, asked); // told after each, written or not

    QStringList removed;
    // The remove handler is set only now, so it sees the clearing below and nothing earlier.
    stream.OnRemoveComponent = [&](QObject *, TXJComponent *component) { removed << component->Name(); };
    // ClearComponents reports each component to OnRemoveComponent in the order added, then leaves
    // the stream empty.
    stream.ClearComponents();
    EXPECT_EQ(removed, asked);
    EXPECT_EQ(stream.ComponentCount(), 0);
}

TEST(Stream, AComponentReadUnderATakenNameIsNumberedFromOne)
{
    QObject owner;
    TXJRctStr source;
    source.setName(QStringLiteral("XJRctStr"));
    fillEverything(source, 2);
    TXJStream writer(&owner);
    writer.AddComponent(&source);
    // One stream holding a single component with two sections is read three times below.
    const QByteArray bytes = writer.WriteToStream();

    TXJStream reader(&owner);
    QStringList names;
    reader.OnReadComponent = [&](QObject *readOwner, TXJComponent *component) {
        // Every component a read creates belongs to the reader's owner.
        EXPECT_EQ(readOwner, &owner);
        names << component->Name();
    };
    // Each read creates a new component under owner. The first keeps the streamed name, and later
    // ones get a number appended, starting at 1.
    for (int i = 0; i < 3; ++i)
        reader.ReadFromStream(bytes);
    EXPECT_EQ(names, QStringList({"XJRctStr", "XJRctStr1", "XJRctStr2"}));
    // The third copy is found by its numbered name, and its two sections show the contents were
    // read, not only the name.
    auto *copy = owner.findChild<TXJRctStr *>(QStringLiteral("XJRctStr2"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->MstSections.Count(), 2);
}

TEST(Stream, AShorterStructureWrittenOverALongerOneReadsBackAlone)
{
    RecordsDatabase db;
    TXJRctStr s;
    // A hundred sections are saved first, so the stored blob is long.
    fillEverything(s, 100);
    s.SaveStructure(QStringLiteral("BWorker"));
    // The same object is saved again after describeWorker. The reload must show only two master
    // sections and no find sections, so nothing of the longer blob's tail may remain.
    RecordsDatabase::describeWorker(s);
    s.SaveStructure(QStringLiteral("BWorker"));
    TXJRctStr read;
    ASSERT_TRUE(read.LoadStructure(QStringLiteral("BWorker")));
    EXPECT_EQ(read.MstSections.Count(), 2);
    EXPECT_EQ(read.FindSections.Count(), 0);
    EXPECT_EQ(read.SQLMstSQL, QStringLiteral("Select Code, Name from tWorker"));
}

TEST(Stream, ACodeWithoutARowIsNotWrittenAndReadsEmpty)
{
    RecordsDatabase db;
    TXJRctStr s;
    fillEverything(s, 3);
    // No row has RctCode Nowhere, so this save writes nothing.
    s.SaveStructure(QStringLiteral("Nowhere"));
    // The table still holds the fixture's four rows, so saving never inserts a row.
    EXPECT_EQ(db.connection().scalar(QStringLiteral("select count(*) from tRctStr")).toInt(), 4);
    // A failed load empties the structure, dropping the three sections filled above.
    EXPECT_FALSE(s.LoadStructure(QStringLiteral("Nowhere")));
    EXPECT_EQ(s.MstSections.Count(), 0);
    EXPECT_FALSE(s.LoadStructure(QStringLiteral("EMaterial"))); // a row whose blob is null
}

TEST(Stream, ABlobThatIsNoStreamGivesAnEmptyStructureAndAMessageNamingTheCode)
{
    RecordsDatabase db;
    TXJRctStr good;
    fillEverything(good, 5);
    QObject owner;
    TXJStream writer(&owner);
    writer.AddComponent(&good);
    // A valid stream of a five-section structure, from which the broken cases are cut.
    const QByteArray whole = writer.WriteToStream();
    // The 512 bytes come from a fixed formula, so they are the same in every run.
    QByteArray random(512, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    // Three copies of a valid image are each spoiled in one way and re-encoded. The stream format
    // stays sound while its content does not.
    ComponentImage stranger = good.image();
    stranger.className = QStringLiteral("TNoSuchClass");
    ComponentImage badProperty = good.image();
    badProperty.properties.append({QStringLiteral("NoSuchProperty"), QStringLiteral("x")});
    ComponentImage badKind = good.image();
    for (auto &property : badKind.properties)
        if (property.first == QLatin1String("MstTableName"))
            property.second = 12; // a number for a text

    // The message is the operator's: where the decoder gave its own words, they go to the log.
    const struct {
        const char *name;
        QByteArray bytes;
        // The text the operator's message must contain. It is a fixed phrase for broken or foreign
        // bytes, and the offending class or property name for a well-formed stream with bad
        // content.
        const char *reason;
        // Marks the cases where the message must be exactly the code and the fixed phrase, while
        // the decoder's detail appears only in the log.
        bool decoderWordsLogged;
    } cases[] = {
        {"truncated", whole.left(whole.size() / 2), "结构流已损坏", true},
        {"no end marker", whole.left(whole.size() - 1), "结构流已损坏", true},
        {"random", random, "不是结构流", false},
        {"text", QByteArrayLiteral("TPF0 TXJRctStr XJRctStr"), "不是结构流", false},
        {"unregistered class", encodeImages({stranger}), "TNoSuchClass", false},
        {"unknown property", encodeImages({badProperty}), "NoSuchProperty", false},
        {"wrong kind", encodeImages({badKind}), "MstTableName", false},
    };
    // An empty blob may come back as null (no structure, no message) on an engine: read directly.
    try {
        // decodeImages is called directly and must throw a StreamError whose reason contains 空.
        decodeImages(QByteArray());
        ADD_FAILURE() << "an empty blob was read";
    } catch (const StreamError &e) {
        EXPECT_TRUE(e.reason().contains(QStringLiteral("空")));
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The log file is removed before each case so the log checked below holds only this case's
        // lines.
        QFile::remove(qj::ui::logFilePath());
        // The bad bytes replace BMaterial's blob straight in the table, not through the streamer.
        db.connection().exec(QStringLiteral("update tRctStr set RctData=? where RctCode=?"),
                             {c.bytes, QStringLiteral("BMaterial")});
        // The prompt answers the message box with Ok and keeps its text for the checks below.
        qj::test::ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        TXJRctStr s;
        // The structure is filled first, so the checks show that a failed load empties it rather
        // than leaving it as it was.
        fillEverything(s, 2);
        EXPECT_FALSE(s.LoadStructure(QStringLiteral("BMaterial")));
        EXPECT_EQ(s.MstSections.Count(), 0);
        EXPECT_EQ(s.FindSections.Count(), 0);
        EXPECT_TRUE(s.MstTableName.isEmpty());
        EXPECT_TRUE(prompt.lastMessage().contains(QStringLiteral("BMaterial")))
            << prompt.lastMessage().toStdString();
        EXPECT_TRUE(prompt.lastMessage().contains(QString::fromUtf8(c.reason)))
            << prompt.lastMessage().toStdString();
        QFile log(qj::ui::logFilePath());
        const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        // Every message shown must also be written to the log.
        EXPECT_TRUE(logged.contains(prompt.lastMessage())) << logged.toStdString();
        if (c.decoderWordsLogged) {
            // For example: 数据结构 BMaterial 读不出: 结构流已损坏, with no decoder detail in the message.
            EXPECT_EQ(prompt.lastMessage(),
                      QStringLiteral("数据结构 BMaterial 读不出: ") + QString::fromUtf8(c.reason));
            // The log must hold the same phrase followed by a printable-ASCII detail in
            // parentheses and a newline.
            static const QRegularExpression decoderWords(
                QStringLiteral("读不出: 结构流已损坏 \\([ -~]+\\)\n"));
            EXPECT_TRUE(logged.contains(decoderWords)) << logged.toStdString();
        }
    }
}

TEST(Stream, WritingNeedsABinaryFieldAndARowBeingEdited)
{
    // RctData is binary and RctName is text of size 20. The one row has a null blob.
    qj::db::MemTable table({{QStringLiteral("RctData"), qj::db::FieldKind::Binary, 0},
                            {QStringLiteral("RctName"), qj::db::FieldKind::Text, 20}});
    table.appendRecord({QVariant(), QStringLiteral("x")});
    TXJRctStr s;
    // s is both the stream's owner and its only component.
    TXJStream stream(&s);
    stream.AddComponent(&s);
    stream.DataSet = &table;
    stream.FieldName = QStringLiteral("RctData");
    // The table is open but not in edit state.
    EXPECT_THROW(stream.WriteToDataSet(), qj::db::DbError); // not being edited
    stream.FieldName = QStringLiteral("RctName");
    // From here the row is being edited, so the next two failures come from the field alone.
    table.edit();
    EXPECT_THROW(stream.WriteToDataSet(), qj::db::DbError); // not binary
    stream.FieldName = QStringLiteral("Missing");
    // A field name the table lacks also throws DbError.
    EXPECT_THROW(stream.WriteToDataSet(), qj::db::DbError);
    table.close();
    // After close, WriteToDataSet returns without throwing.
    stream.WriteToDataSet(); // a closed dataset: nothing happens
}

TEST(DataModule, BeginTransOverAnOpenTransactionKeepsItsWork)
{
    RecordsDatabase db;
    TdmDatabase &dm = db.dm();
    dm.BeginTrans();
    dm.MainConnection.exec(QStringLiteral("insert into tWorker (Code, Name) values (?, ?)"),
                           {QStringLiteral("W09"), QStringLiteral("王五")});
    dm.BeginTrans(); // the open one is committed first
    dm.MainConnection.exec(QStringLiteral("insert into tWorker (Code, Name) values (?, ?)"),
                           {QStringLiteral("W10"), QStringLiteral("赵六")});
    // Only W10 is undone, since W09 was committed when the second BeginTrans began.
    dm.RollbackTrans();
    // Names come back in code order, so W09's name follows the fixture's two workers.
    EXPECT_EQ(
        qj::test::columnText(dm.MainConnection, QStringLiteral("select Name from tWorker order by Code")),
        QStringLiteral("张三,李四,王五"));
    dm.RollbackTrans(); // none open: nothing
    dm.BeginTrans();
    dm.MainConnection.exec(QStringLiteral("delete from tWorker where Code=?"), {QStringLiteral("W09")});
    // The delete is committed, the connection leaves its transaction, and the count returns to the
    // fixture's two rows.
    dm.CommitTrans();
    EXPECT_FALSE(dm.MainConnection.inTransaction());
    EXPECT_EQ(dm.MainConnection.scalar(QStringLiteral("select count(*) from tWorker")).toInt(), 2);
}

TEST(DataModule, ItsSettingsColourTheDressedDialogsAndItConvertsToTraditional)
{
    QWidget form;
    // The edit is a child of form, so DressForm reaches it.
    auto *edit = new qj::controls::tXJDBLabelEdit(&form);
    edit->SetLabelColor(qj::controls::clGreen()); // the marker: take the configured colour
    {
        // The data module exists only inside this block, and while it does it supplies the dress
        // settings.
        RecordsDatabase db;
        // The data module's GB2BIG table converts simplified text to traditional.
        EXPECT_EQ(qj::controls::GbToBig5Text(db.dm().GB2BIG, QStringLiteral("图书馆")),
                  QStringLiteral("圖書館"));
        // DressForm gives this configured colour to labels that carry the green marker.
        db.dm().SysControl.LabelColor = QColor(Qt::darkBlue);
        qj::controls::DressForm(form);
        EXPECT_EQ(edit->LabelColor(), QColor(Qt::darkBlue));
    }
    EXPECT_EQ(qj::controls::DressSettings(), nullptr); // gone with its data module
    // With no settings, dressing leaves the green marker as it is.
    edit->SetLabelColor(qj::controls::clGreen());
    qj::controls::DressForm(form);
    EXPECT_EQ(edit->LabelColor(), qj::controls::clGreen());
}
