#pragma once
// The rules of a lending desk without its widgets: the reader with the limits of the reader's
// type, the working list (the reader's open loans plus the rows entered at the desk), the checks
// of every code entered, and the three saves. TMDIBase and its desks show this state and hand
// it the operator's input; tests drive it directly against a real database.
#include "app/circulation/DeskProfile.h"
#include "app/circulation/DeskQuestions.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace qj::circ {

/// The reader panel of the desk, as the operator sees it.
struct ReaderPanel {
    QString code;       // EditRCode
    QString name;       // EditRName
    QString sortCode;   // EditRsort
    QString department; // EditDept
    QString onLoan;     // EditBeQty
    QString allowance;  // EditCeQty
    QString deposit;    // EditDepo, money as shown (two decimals)
    QString photo;      // path of the picture shown (kept when the next reader has none)
};

/// The operator's choices that need a window: the finders for an ambiguous code. An empty
/// answer means the operator chose nothing.
struct DeskPickers {
    /// Several copies match the typed code or ISBN: pick one copy (book finder).
    std::function<QString(const QString &text)> pickItem;
    /// Several open loans match: pick one loan (loan finder).
    std::function<QString(const QString &text)> pickLoan;
};

class DeskEngine {
public:
    /// The desk reads the working date, the operator and the fine settings from session, and
    /// speaks to the operator only through questions; both outlive it.
    DeskEngine(qj::db::Connection &connection, const DeskProfile &profile, const Session &session,
               DeskQuestions &questions);

    const DeskProfile &profile() const { return m_profile; }
    qj::db::Connection &connection() const { return m_connection; }
    void setPickers(DeskPickers pickers) { m_pickers = std::move(pickers); }

    DeskMode mode() const { return m_mode; }
    /// Switches the mode; the desk is cleared as any switch does.
    void setMode(DeskMode mode);

    const ReaderPanel &reader() const { return m_reader; }
    /// Empties the reader panel and the working list and sets the batch total to 0; the reader
    /// type's limits stay until the next reader is loaded.
    void clear();
    enum class ReaderLoad { Loaded, Unknown, Stopped };
    /// Loads the reader with that code, the limits of the reader's type and the working list.
    /// An unknown code or a stopped reader (outside return mode) empties the whole reader panel,
    /// photo included; the reader type's limits then stay as they were. A load that fails (a
    /// database error, passed on) leaves no reader: panel, list and limits empty, as if none had
    /// ever been entered.
    ReaderLoad loadReader(const QString &code);
    /// Is this code (in any letter case) the reader whose loans the list holds?
    bool isLoadedReader(const QString &code) const;
    /// The operator emptied the reader code field: from now on no reader is entered (borrowing
    /// and saving are refused, and the next renewal or return selects the borrower), while the
    /// rest of the panel, the limits and the working list stay as they are.
    void clearReaderCode() { m_reader.code.clear(); }

    /// The code typed at the desk (Enter): refuses borrowing without a reader, then hands the
    /// code to the mode's entry. True when a row was added or marked.
    bool enterCode(const QString &text);
    bool addBorrowItem(const QString &text);
    bool addRenewItem(const QString &text);
    bool addReturnItem(const QString &text);

    /// The working list: the reader's open loans and the rows of this batch. Closed (inactive)
    /// while no reader is loaded.
    qj::db::MemTable &list() { return m_list; }
    const qj::db::MemTable &list() const { return m_list; }
    /// Number of entries in this batch (EditQty).
    int batchCount() const { return m_batchCount; }
    /// Whether the list holds a row of this batch (a loan, reservation, renewal or return
    /// entered and not saved); the reader's loans as loaded are not the batch's.
    bool hasUnsavedRows() const;

    // Reader-type values of the loaded reader.
    bool readerLimited() const { return m_readerLimited; }
    int maxRenewals() const { return m_maxRenewals; }
    int maxOnLoan() const { return m_maxOnLoan; }
    int onLoanCount() const { return m_onLoanCount; }
    int loanDays() const { return m_loanDays; }

    /// The state of a working-list row, or an empty text for a row that does not exist.
    QString rowState(int row) const;
    /// Borrow mode, double-click: whether the row is a loan whose due date the picker may
    /// change (a reservation has none).
    bool canPickDueDate(int row) const;
    void setDueDate(int row, const QDate &date);
    /// Renew and return modes, double-click: renew or return that row after the same checks as
    /// the code entry. True when the row changed.
    bool renewRow(int row);
    bool returnRow(int row);
    /// "删除明细": borrow mode only; the same as Del there.
    void deleteDetail(int row);
    /// Del in the grid, in every mode: undoes exactly what this batch did to the row. A new loan
    /// or reservation leaves the list (a new loan gives its place in the limit back); a renewal
    /// or return goes back to the open loan as it was loaded; each undone entry leaves the
    /// batch total. A loan loaded with the reader and left unmarked belongs to the database,
    /// not to the batch, and stays.
    void deleteRow(int row);

    /// Shows the refusal and answers false when the batch cannot be saved.
    bool canSave() const;
    /// Saves the batch of the current mode in one transaction and shows the success message.
    /// Every copy is checked again inside the transaction, because another workstation may have
    /// lent, renewed or returned it since it was entered: a loan needs the copy still in stock,
    /// a renewal or return the loaded reader's loan still open as it was loaded. Otherwise the
    /// whole batch rolls back with a message naming the copy. On a database error: rollback,
    /// "存盘失败！". Either way the operation ends with a silent abort and the list stays.
    /// Returns the codes returned by a return save (empty otherwise).
    QStringList save();
    void saveBorrow();
    void saveRenew();
    QStringList saveReturn();

    /// Overdue days and fine of a loan due on dueDate and returned on the business date.
    static int overdueDays(const QDate &dueDate, const QDate &today);
    qj::db::Currency fineFor(int overdueDays) const;

private:
    ReaderLoad readReader(const QString &code);
    /// The limits of no reader type: nothing may be lent on them.
    void forgetReaderType();
    void loadList();
    QString listSql() const;
    bool refuse(const QString &message) const;
    bool listHasCode(const QString &code) const;
    int rowOfCode(const QString &code) const;
    /// Finds the open loan for a renewal or return; fills code (and loads the reader when none
    /// is entered). False after showing the refusal.
    bool findOpenLoan(QString &code, const QString &noLoanOfReader, const QString &noLoan);
    /// The borrower of an open loan has no reader row: return mode takes the loan on its own.
    bool takeLoanOfUnknownReader(const QString &borrower);
    /// Checks 2 to 4 of a renewal; the refusal message for another reader's reservation varies.
    bool renewalAllowed(const QString &code, const QString &reservedMessage);
    void markRenewed(int row);
    void markReturned(int row);
    /// Keeps the loaded values of a row about to be marked, so Del can put them back.
    void rememberLoadedRow(int row);
    void restoreLoadedRow(int row);
    void appendRow(const QString &code, const QString &state, const QDate &due,
                   const QVariantList &itemValues);
    void sortList();
    void runSave(const std::function<void()> &statements, const QString &successText);
    /// Marks the copy as lent when it is still in stock; otherwise the save stops, naming it.
    void lendCopy(const QString &code, const QString &readerName, const QVariant &borrowDate);
    /// The rows of the list in the state, in the order of their codes: a batch takes its
    /// copies' rows in this order before anything else.
    std::vector<int> rowsInCodeOrder(const QString &state) const;

    qj::db::Connection &m_connection;
    const Session &m_session;
    DeskQuestions &m_questions;
    const DeskProfile &m_profile;
    DeskPickers m_pickers;
    DeskMode m_mode = DeskMode::Borrow;
    ReaderPanel m_reader;
    qj::db::MemTable m_list;
    int m_batchCount = 0;
    /// Loaded values of the rows this batch renewed or returned, by code (lower case).
    QHash<QString, QVariantMap> m_loadedRows;
    bool m_readerLimited = false;
    int m_maxRenewals = 0;
    int m_maxOnLoan = 0;
    int m_onLoanCount = 0;
    int m_loanDays = 0;
    bool m_readerTypeKnown = false;
};

} // namespace qj::circ
