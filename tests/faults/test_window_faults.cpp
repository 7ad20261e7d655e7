// The windows' own saves under the same faults as the desk and the imports: an edit dialog whose
// save carries related statements, a list's delete, a discard, a class added and renamed, an
// operator's rights, a MARC import, the regeneration of search codes and the data upgrade. Each is attempted
// as the operator attempts it (buttons clicked, boxes answered) while the disk fails once at its n-th write,
// sync or lock, or the server ends the session at its n-th write statement.
#include "LoanLibrary.h"
#include "WritePath.h"

#include "app/admin/uParameter.h"
#include "app/admin/uRightSet.h"
#include "app/admin/uUpData.h"
#include "app/bases/uDataBinder.h"
#include "app/catalogue/uBookRejectData.h"
#include "app/catalogue/uMarcIn.h"
#include "app/catalogue/uSortSet.h"
#include "app/circulation/uReaderDataEdit.h"
#include "platform/db/Dataset.h"
#include "platform/db/LazyQuery.h"
#include "platform/db/Query.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/support/ScriptedPrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace qj::test;

namespace {

/// The shipped character dictionary beside the program: the saves fill search codes from it.
void copyDictionary(TestDatabase &db)
{
    // QFile::copy does not overwrite a file that is already there, and its result is not checked;
    // the cache is reset so the next lookup reads this dictionary.
    QFile::copy(QStringLiteral(KELPO_SOURCE_DIR "/resources/Ime.DCT"),
                QDir(db.dir()).filePath(QStringLiteral("Ime.DCT")));
    ResetNameCodeCache();
}

/// Types text into an edit as the operator would (an input-method commit takes Chinese too).
void typeInto(QLineEdit *edit, const QString &text)
{
    // Focus first and then select all, so the commit replaces the field's current text instead of
    // being inserted beside it.
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
}

// Sends a focus-out without moving focus anywhere else, so whatever the field does when it is left
// runs at once.
void leave(QWidget *field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

/// The dialogs' own message for a failed save, or the engine-error box of a read that failed
/// before the save began (the dialog checks the number or the copy first).
bool toldSaveFailed(const Attempt &a)
{
    // The failed-save message must be the only message shown.
    return a.told == QStringList{QStringLiteral("存盘失败！")} || toldEngineError(a);
}

// fromWhere is a table name with an optional where clause, whose ? placeholders are filled from
// params.
int count(TestDatabase &db, const QString &fromWhere, const QVariantList &params = {})
{
    return db.connection().scalar(QStringLiteral("select count(*) from ") + fromWhere, params).toInt();
}

// The first value of the query as text.
QString text(TestDatabase &db, const QString &sql, const QVariantList &params = {})
{
    return db.connection().scalar(sql, params).toString();
}

// ---- an edit dialog whose save moves related rows: a reader's new card number --------------

class ReaderRenumber : public WritePath, WithDataModule {
public:
    ~ReaderRenumber() override { m_dialog.reset(); }
    void prepare(TestDatabase &db) override
    {
        // Reader R001 gets two book loans (one not yet returned, one returned) and one periodical
        // loan, so the data begin as R001:2,1 and R020:0,0.
        fillLoanLibrary(db.connection(), 2);
        db.connection().execScript(QStringLiteral(
            "insert into Borrowinfo(Code,Rcode,State,BorrowDate) values ('B001','R001','未还','2013-05-02'),"
            " ('B002','R001','已还','2013-04-02');"
            "insert into Borrowinfo1(Code,Rcode,State,BorrowDate) values "
            "('M001','R001','未还','2013-05-02');"));
        copyDictionary(db);
        openDataModule(db);
        m_dialog = std::make_unique<TFrmReaderDataEdit>(programDb());
        // With the key field and value naming reader R001, the dialog opens that reader's record.
        m_dialog->EditMode = 2;
        m_dialog->KeyField = QStringLiteral("Code");
        m_dialog->KeyValue = QStringLiteral("R001");
        m_dialog->show();
        // The dialog has to be the active window so that typeInto's focus and the key click reach
        // its fields.
        QApplication::setActiveWindow(m_dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
        // Return in the number field lets the dialog act on the new number before the name is
        // typed.
        typeInto(m_dialog->EditCode, QStringLiteral("R020"));
        QTest::keyClick(m_dialog->EditCode, Qt::Key_Return);
        typeInto(m_dialog->EditName, QStringLiteral("张三丰"));
    }
    Attempt attempt(TestDatabase &) override
    {
        ScriptedPrompt prompt;
        prompt.setAnswerAllWithDefault(true);
        m_dialog->BtSaveExit->click();
        // The save counts as done when the dialog closed; the messages show what the operator was
        // told.
        return {!m_dialog->isVisible(), prompt.messages()};
    }
    bool toldTheFailure(const Attempt &a) const override { return toldSaveFailed(a); }
    bool nothingStored(TestDatabase &db) override
    {
        // Nothing stored: the old name under R001 with its two book loans and one periodical loan;
        // stored: the new name, and all three loans (the returned one too) under R020.
        return stored(db) == QStringLiteral("张三|R001:2,1|R020:0,0");
    }
    bool allStored(TestDatabase &db) override
    {
        return stored(db) == QStringLiteral("张三丰|R001:0,0|R020:2,1");
    }
    bool keptWhatWasTyped() const override
    {
        // After a failure the dialog stays open, still holding both the new number and the new
        // name.
        return m_dialog->isVisible() && m_dialog->EditCode->text() == QStringLiteral("R020") &&
               m_dialog->EditName->text() == QStringLiteral("张三丰");
    }

private:
    /// The reader's name (under either number) and each number's book and periodical loans.
    static QString stored(TestDatabase &db)
    {
        // Only one reader row exists, under either number, so this column gives a single name.
        QString out = columnText(db.connection(),
                                 QStringLiteral("select Name from Readerinfo where Code in ('R001','R020')"));
        for (const char *reader : {"R001", "R020"}) {
            const QString r = QString::fromLatin1(reader);
            out += QStringLiteral("|%1:%2,%3")
                       .arg(r)
                       .arg(count(db, QStringLiteral("Borrowinfo where Rcode=?"), {r}))
                       .arg(count(db, QStringLiteral("Borrowinfo1 where Rcode=?"), {r}));
        }
        return out;
    }
    std::unique_ptr<TFrmReaderDataEdit> m_dialog;
};

// ---- a discard: the discard row and the copy's mark together ---------------------------------

class DiscardSave : public WritePath, WithDataModule {
public:
    ~DiscardSave() override { m_dialog.reset(); }
    void prepare(TestDatabase &db) override
    {
        fillLoanLibrary(db.connection(), 2);
        copyDictionary(db);
        openDataModule(db);
        m_dialog = std::make_unique<TFrmBookRejectDataEdit>(programDb());
        // Mode 1 with no key value starts a new discard record.
        m_dialog->EditMode = 1;
        m_dialog->KeyField = QStringLiteral("Code");
        m_dialog->show();
        m_dialog->EditBCode->setText(QStringLiteral("B002"));
        // The binder writes B002 into the record before the field is left, so the record already
        // holds the number when the field's own leave handling runs.
        m_dialog->Binder->writeAll();
        leave(m_dialog->EditBCode);
        // The remark goes straight into the dataset field, without any widget.
        m_dialog->AdoqEdit->fieldByName(QStringLiteral("Remarks")).setValue(QStringLiteral("丢失"));
    }
    Attempt attempt(TestDatabase &) override
    {
        ScriptedPrompt prompt;
        prompt.setAnswerAllWithDefault(true);
        m_dialog->BtSaveExit->click();
        return {!m_dialog->isVisible(), prompt.messages()};
    }
    bool toldTheFailure(const Attempt &a) const override { return toldSaveFailed(a); }
    // Nothing stored: no discard row for B002 and its IsOut empty; stored: one row and IsOut set
    // to 报废, whatever remark was typed.
    bool nothingStored(TestDatabase &db) override { return stored(db) == QStringLiteral("0|"); }
    bool allStored(TestDatabase &db) override { return stored(db) == QStringLiteral("1|报废"); }
    bool keptWhatWasTyped() const override
    {
        return m_dialog->isVisible() && m_dialog->EditBCode->text() == QStringLiteral("B002") &&
               m_dialog->AdoqEdit->fieldByName(QStringLiteral("Remarks")).asString() ==
                   QStringLiteral("丢失");
    }

private:
    static QString stored(TestDatabase &db)
    {
        return QStringLiteral("%1|%2").arg(
            QString::number(count(db, QStringLiteral("BookReject where Code='B002'"))),
            text(db, QStringLiteral("select IsOut from Bookinfo where Code='B002'")));
    }
    std::unique_ptr<TFrmBookRejectDataEdit> m_dialog;
};

// ---- a list's delete with its related statement: a discard taken back ------------------------

class DiscardDelete : public WritePath, WithDataModule {
public:
    ~DiscardDelete() override { m_list.reset(); }
    void prepare(TestDatabase &db) override
    {
        fillLoanLibrary(db.connection(), 3);
        // B003 begins as already discarded, both marked 报废 and with its BookReject row, so taking
        // the discard back has to remove the row and clear the mark together.
        db.connection().execScript(
            QStringLiteral("update Bookinfo set IsOut='报废' where Code='B003';"
                           "insert into BookReject(Code,RCode,RejectDate,Finesum,Remarks) values "
                           "('B003','','2013-01-05',5,'破损');"));
        openDataModule(db);
        m_list = std::make_unique<TFrmBookRejectData>(programDb());
        m_list->show();
        m_list->LocateKey(QStringLiteral("Code"), QStringLiteral("B003"));
        ASSERT_EQ(m_list->currentValue(QStringLiteral("Code")), QStringLiteral("B003"));
    }
    Attempt attempt(TestDatabase &) override
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok); // "是否删除此记录？"
        prompt.setAnswerAllWithDefault(true);
        m_list->BtDelete->click();
        // The first message is the delete confirmation and is dropped, so the delete counts as
        // done when nothing further was shown.
        const QStringList told = prompt.messages().mid(1);
        return {told.isEmpty(), told};
    }
    bool toldTheFailure(const Attempt &a) const override
    {
        return a.told == QStringList{QStringLiteral("删除出错！")};
    }
    bool nothingStored(TestDatabase &db) override { return stored(db) == QStringLiteral("1|报废"); }
    bool allStored(TestDatabase &db) override { return stored(db) == QStringLiteral("0|"); }
    bool keptWhatWasTyped() const override
    {
        // After a failure the list still holds its one row, positioned on B003.
        return m_list->ADOqData->recordCount() == 1 &&
               m_list->currentValue(QStringLiteral("Code")) == QStringLiteral("B003");
    }

private:
    static QString stored(TestDatabase &db)
    {
        return QStringLiteral("%1|%2").arg(
            QString::number(count(db, QStringLiteral("BookReject where Code='B003'"))),
            text(db, QStringLiteral("select IsOut from Bookinfo where Code='B003'")));
    }
    std::unique_ptr<TFrmBookRejectData> m_list;
};

// ---- the class tree: a class added under another, a class renamed ------------------------------

class ClassTree : public WritePath, WithDataModule {
public:
    enum class Kind { Add, Rename };
    explicit ClassTree(Kind kind)
        : m_kind(kind)
    {
    }
    ~ClassTree() override { m_window.reset(); }
    void prepare(TestDatabase &db) override
    {
        ProgramSession().userCode = QStringLiteral("Admin"); // the first operator holds every right
        openDataModule(db);
        m_window = std::make_unique<TFrmSortSet>(programDb());
        m_window->show();
        // Node 0009 is the literature class: Add puts the new class under it, Rename renames it.
        m_window->Tvtemp->setCurrentItem(m_window->nodeOf(QStringLiteral("0009")));
        ASSERT_NE(m_window->Tvtemp->currentItem(), nullptr);
        // The node count before the attempt; a failure must leave the tree with the same count.
        m_nodes = nodeCount();
    }
    Attempt attempt(TestDatabase &) override
    {
        // Every showing of the class dialog is answered here, message boxes by their default.
        struct ClassDialogPrompt : ScriptedPrompt {
            std::function<qj::ui::PromptAnswer(TFrmSortSetEdit &)> dialogs;
            qj::ui::PromptAnswer answer(const qj::ui::PromptRequest &request) override
            {
                // Requests that carry the class dialog are answered by the dialogs hook, and every
                // other request by the scripted defaults.
                if (auto *dialog = qobject_cast<TFrmSortSetEdit *>(request.dialog))
                    return dialogs(*dialog);
                return ScriptedPrompt::answer(request);
            }
        } prompt;
        // Reset on each attempt, so the counters and the reopen check describe this attempt only.
        m_dialogs = 0;
        m_reopenedWithTyped = false;
        prompt.dialogs = [this](TFrmSortSetEdit &dialog) {
            dialog.show();
            if (++m_dialogs > 1) { // shown again after a failed save: what was typed, then cancelled
                m_reopenedWithTyped = dialog.EditCode->text() == QStringLiteral("I2") &&
                                      dialog.EditName->text() == QStringLiteral("中国文学");
                dialog.hide();
                return qj::ui::PromptAnswer{int(QDialog::Rejected), {}, true};
            }
            dialog.EditCode->setText(QStringLiteral("I2"));
            dialog.EditName->setText(QStringLiteral("中国文学"));
            dialog.BtOk->click();
            // A dialog still visible after OK did not accept the input and is answered as
            // rejected; otherwise its own result is passed on.
            const int result = dialog.isVisible() ? int(QDialog::Rejected) : dialog.result();
            dialog.hide();
            return qj::ui::PromptAnswer{result, {}, true};
        };
        prompt.setAnswerAllWithDefault(true);
        (m_kind == Kind::Add ? m_window->TbtAdd : m_window->TbtEdit)->click();
        const QStringList told = prompt.messages();
        return {told.isEmpty(), told};
    }
    /// The save's own message, or the engine-error box when the class could not be read for
    /// its rename (nothing was saved yet).
    bool toldTheFailure(const Attempt &a) const override
    {
        return a.told == QStringList{QStringLiteral("保存失败！")} || toldEngineError(a);
    }
    bool nothingStored(TestDatabase &db) override
    {
        // Nothing stored: no class with code I2 and class 0009 still I文学 (code and name joined
        // with no space), and no node shows the typed class.
        return stored(db) == QStringLiteral("0|I文学") && shown() == 0;
    }
    // Stored also means the tree shows the typed class exactly once.
    bool allStored(TestDatabase &db) override { return storedNow(db) && shown() == 1; }
    /// The tree shows what is stored (no class that was not saved, the old name kept), and a
    /// failed save showed its dialog again with what was typed.
    bool keptWhatWasTyped() const override
    {
        // The tree shows code and name with a space between them, unlike the stored concatenation;
        // the second condition holds when no dialog was shown, or when the dialog came back
        // holding what was typed.
        return nodeCount() == m_nodes &&
               m_window->nodeOf(QStringLiteral("0009"))->text(0) == QStringLiteral("I 文学") &&
               (m_dialogs == 0 || m_reopenedWithTyped);
    }

private:
    bool storedNow(TestDatabase &db) const
    {
        // Add leaves class 0009 as it was and adds a class I2; Rename turns 0009 itself into I2
        // 中国文学, so the I2 count is 1 in both cases.
        return stored(db) ==
               (m_kind == Kind::Add ? QStringLiteral("1|I文学") : QStringLiteral("1|I2中国文学"));
    }
    /// Classes stored under the code typed, and the literature class's code and name.
    static QString stored(TestDatabase &db)
    {
        return QStringLiteral("%1|%2").arg(
            QString::number(count(db, QStringLiteral("Type where SortCode='I2'"))),
            text(db, QStringLiteral("select SortCode||SortName from Type where sKey='0009'")));
    }
    /// Nodes of the tree that show the class typed.
    int shown() const
    {
        // Matches the whole node text recursively, at any depth of the tree.
        return int(
            m_window->Tvtemp->findItems(QStringLiteral("I2 中国文学"), Qt::MatchExactly | Qt::MatchRecursive)
                .size());
    }
    int nodeCount() const
    {
        // The wildcard * matches every node, so this is the total number of nodes.
        return int(
            m_window->Tvtemp->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive).size());
    }
    Kind m_kind;
    int m_dialogs = 0;
    bool m_reopenedWithTyped = false;
    std::unique_ptr<TFrmSortSet> m_window;
    int m_nodes = 0;
};

// ---- an operator's rights: all 35 rows or the ones before ------------------------------------

class RightsSave : public WritePath, WithDataModule {
public:
    ~RightsSave() override { m_window.reset(); }
    void prepare(TestDatabase &db) override
    {
        auto &c = db.connection();
        c.exec(QStringLiteral(
            "insert into SystemUser(UseCode,UseName,Duty,Passwords) values('u1','u1名','操作员','')"));
        // Thirty-five module rows for u1, of which only module 9 is granted.
        for (int id = 0; id < 35; ++id)
            c.exec(QStringLiteral("insert into UserModule(UseCode,ModuleId,IfCheck) values('u1',?,?)"),
                   {id, id == 9});
        openDataModule(db);
        m_window = std::make_unique<TFrmRightSet>(programDb());
        m_window->show();
        m_window->AdoQueryUser->open(QStringLiteral("select * from SystemUser order by UseCode"));
        // Selecting u1's row in the grid loads that operator's rights into the check boxes, which
        // is why box 9 is checked before the change.
        for (int r = 0; r < m_window->AdoQueryUser->recordCount(); ++r)
            if (m_window->AdoQueryUser->value(r, QStringLiteral("UseCode")).toString() ==
                QStringLiteral("u1"))
                m_window->DBGrid1->selectRow(r);
        ASSERT_TRUE(m_window->checkBox(9)->isChecked());
        // The change moves the right from module 9 to module 12.
        m_window->checkBox(9)->setChecked(false);
        m_window->checkBox(12)->setChecked(true);
    }
    Attempt attempt(TestDatabase &) override
    {
        ScriptedPrompt prompt;
        prompt.setAnswerAllWithDefault(true);
        m_window->ToolButton4->click();
        const QStringList told = prompt.messages();
        return {told.isEmpty(), told};
    }
    bool toldTheFailure(const Attempt &a) const override { return toldEngineError(a); }
    // The row count stays at 35 either way; only the list of granted modules tells the old rights
    // from the new.
    bool nothingStored(TestDatabase &db) override { return stored(db) == QStringLiteral("35:9"); }
    bool allStored(TestDatabase &db) override { return stored(db) == QStringLiteral("35:12"); }
    bool keptWhatWasTyped() const override
    {
        return !m_window->checkBox(9)->isChecked() && m_window->checkBox(12)->isChecked();
    }

private:
    /// The operator's rows and the modules granted.
    static QString stored(TestDatabase &db)
    {
        return QStringLiteral("%1:%2").arg(
            QString::number(count(db, QStringLiteral("UserModule where UseCode='u1'"))),
            columnText(db.connection(),
                       QStringLiteral("select ModuleId from UserModule "
                                      "where UseCode='u1' and IfCheck=? order by ModuleId"),
                       {true}));
    }
    std::unique_ptr<TFrmRightSet> m_window;
};

// ---- a MARC file into the pre-catalogue: every record or none ---------------------------------

class MarcImport : public WritePath, WithDataModule {
public:
    ~MarcImport() override { m_dialog.reset(); }
    void prepare(TestDatabase &db) override
    {
        copyDictionary(db);
        openDataModule(db);
        m_dialog = std::make_unique<TFrmMarcIn>(programDb());
        m_dialog->show();
        m_dialog->EditFile->setText(file());
    }
    Attempt attempt(TestDatabase &) override
    {
        ScriptedPrompt prompt;
        prompt.setAnswerAllWithDefault(true);
        m_dialog->BtConfirm->click();
        const QStringList told = prompt.messages();
        // Success is exactly one message, the completion summary that counts three new records.
        return {told.size() == 1 && told[0].startsWith(QStringLiteral("导入完成：新增 3 条")), told};
    }
    bool toldTheFailure(const Attempt &a) const override
    {
        // The single failure message says that no record was imported, names the file, and then
        // gives the save failure.
        return a.told.size() == 1 && a.told[0].startsWith(QStringLiteral("没有导入任何记录。\n文件：") +
                                                          file() + QStringLiteral("\n存盘失败："));
    }
    bool nothingStored(TestDatabase &db) override { return count(db, QStringLiteral("BookinfoPre")) == 0; }
    // All three records of the file, or none of them, in the pre-catalogue.
    bool allStored(TestDatabase &db) override { return count(db, QStringLiteral("BookinfoPre")) == 3; }
    bool keptWhatWasTyped() const override
    {
        // After a failure the dialog stays open with the file still filled in, ready to try again.
        return m_dialog->isVisible() && m_dialog->EditFile->text() == file();
    }

private:
    static QString file() { return QStringLiteral(KELPO_SOURCE_DIR "/tests/data/marc/books.mrc"); }
    std::unique_ptr<TFrmMarcIn> m_dialog;
};

// ---- the search codes of every book that has none: one transaction ----------------------------

class Regeneration : public WritePath, WithDataModule {
public:
    ~Regeneration() override { m_dialog.reset(); }
    void prepare(TestDatabase &db) override
    {
        fillLoanLibrary(db.connection(), 5);
        // Every book gets the same name and loses its search codes, so all five need regenerating
        // and each ends up with the same codes.
        db.connection().exec(QStringLiteral("update Bookinfo set Name='中国', Py=NULL"));
        copyDictionary(db);
        openDataModule(db);
        m_dialog = std::make_unique<TFrmParameter>(programDb());
        m_dialog->show();
        // Only the books box is checked before the button is clicked.
        m_dialog->ChkBook->setChecked(true);
    }
    Attempt attempt(TestDatabase &) override
    {
        ScriptedPrompt prompt;
        prompt.setAnswerAllWithDefault(true);
        m_dialog->Button1->click();
        const QStringList told = prompt.messages();
        return {told == QStringList{QStringLiteral("生成成功!")}, told};
    }
    bool toldTheFailure(const Attempt &a) const override { return toldEngineError(a); }
    bool nothingStored(TestDatabase &db) override { return coded(db) == 0; }
    bool allStored(TestDatabase &db) override { return coded(db) == 5; }
    bool keptWhatWasTyped() const override { return m_dialog->isVisible() && m_dialog->ChkBook->isChecked(); }

private:
    static int coded(TestDatabase &db)
    {
        // Books that hold the codes the dictionary gives 中国, in both code columns.
        return count(db, QStringLiteral("Bookinfo where Py='zg' and Wb='kl'"));
    }
    std::unique_ptr<TFrmParameter> m_dialog;
};

// ---- the data upgrade from an older database: every table replaced, or none ------------------

class Upgrade : public WritePath, WithDataModule {
public:
    ~Upgrade() override
    {
        m_dialog.reset();
        m_source.reset();
    }
    void prepare(TestDatabase &db) override
    {
        fillLoanLibrary(db.connection(), 2);
        // The older database is a file on every engine.
        m_source = std::make_unique<TestDatabase>(true, TestDatabase::Placement::File);
        m_source->connection().execScript(
            QStringLiteral("insert into Bookinfo(Code, Name) values ('S1', '旧书'), ('S2', '旧书二');"
                           "insert into Readerinfo(Code, Name, Isstop) values ('R9', '老读者', false);"));
        openDataModule(db);
        m_dialog = std::make_unique<TFrmParameter>(programDb());
        m_dialog->show();
        ScriptedPrompt prompt;
        // The open dialog is answered with the older database's path; the page then has to hold an
        // open connection to it.
        prompt.text(m_source->databasePath()); // the open dialog
        m_dialog->UpData->SpeedButton2->click();
        ASSERT_TRUE(m_dialog->UpData->adosConnection);
    }
    Attempt attempt(TestDatabase &) override
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok); // "是否要升级。"; the page ends silently
        prompt.setAnswerAllWithDefault(true);
        m_dialog->UpData->BitBtn1->click();
        // The upgrade confirmation is dropped, so the upgrade counts as done when nothing further
        // was shown.
        const QStringList told = prompt.messages().mid(1);
        return {told.isEmpty(), told};
    }
    /// Done when the data is replaced, and then nothing is told: settings that cannot be read
    /// again after the commit go to the log, not to the operator.
    void settle(Attempt &a, TestDatabase &db) override
    {
        // Done is judged from the data rather than from the messages, since a successful upgrade
        // shows nothing.
        a.saved = allStored(db);
        if (a.saved) {
            EXPECT_TRUE(a.told.isEmpty())
                << "a stored upgrade was reported: " << a.told.join(QLatin1Char('/')).toStdString();
        }
    }
    bool toldTheFailure(const Attempt &a) const override
    {
        return a.told.size() == 1 &&
               a.told[0].startsWith(QStringLiteral("数据升级失败,数据未作任何改动！\n"));
    }
    int step() const override { return 7; }
    // Nothing stored keeps the target's own books and reader; stored holds only the older
    // database's, with nothing of the target left.
    bool nothingStored(TestDatabase &db) override { return stored(db) == QStringLiteral("B001,B002|R001"); }
    bool allStored(TestDatabase &db) override { return stored(db) == QStringLiteral("S1,S2|R9"); }
    bool keptWhatWasTyped() const override
    {
        // After a failure the path is still filled in and the connection to the older database is
        // still open, so the upgrade can be run again.
        return m_dialog->isVisible() && m_dialog->UpData->EdtPath->text() == m_source->databasePath() &&
               m_dialog->UpData->adosConnection && m_dialog->UpData->adosConnection->isOpen();
    }

private:
    static QString stored(TestDatabase &db)
    {
        // Codes sorted, books and readers separated by a bar.
        return columnText(db.connection(), QStringLiteral("select Code from Bookinfo order by Code")) +
               QLatin1Char('|') +
               columnText(db.connection(), QStringLiteral("select Code from Readerinfo order by Code"));
    }
    std::unique_ptr<TestDatabase> m_source;
    std::unique_ptr<TFrmParameter> m_dialog;
};

// Each case makes a fresh window path from its factory; the name is what pathName gives for the
// parameter.
const PathCase kWindowPaths[] = {
    {"ReaderRenumberedWithLoans", [] { return std::make_unique<ReaderRenumber>(); }},
    {"DiscardSave", [] { return std::make_unique<DiscardSave>(); }},
    {"DiscardDeletedFromTheList", [] { return std::make_unique<DiscardDelete>(); }},
    {"ClassAdd", [] { return std::make_unique<ClassTree>(ClassTree::Kind::Add); }},
    {"ClassRename", [] { return std::make_unique<ClassTree>(ClassTree::Kind::Rename); }},
    {"RightsSave", [] { return std::make_unique<RightsSave>(); }},
    {"MarcImport", [] { return std::make_unique<MarcImport>(); }},
    {"SearchCodeRegeneration", [] { return std::make_unique<Regeneration>(); }},
    {"Upgrade", [] { return std::make_unique<Upgrade>(); }},
};

} // namespace

// The same nine paths run under both suites, the disk faults and the ended server sessions.
INSTANTIATE_TEST_SUITE_P(Windows, IoFaults, ::testing::ValuesIn(kWindowPaths), pathName);
INSTANTIATE_TEST_SUITE_P(Windows, ServerDrops, ::testing::ValuesIn(kWindowPaths), pathName);
