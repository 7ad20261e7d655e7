#pragma once
// TFrmPrintReaderCard "打印借书证": library cards of the readers listed in the reader list, in
// the list's order, front ("ReaderCard.rmf") or back ("ReaderCardB.rmf"), and the notes printed
// on the back, kept in the settings row (AcctInfo.Rcardmemo).
//
// The list holds no photos; the cards read each reader's photo as the report reaches the reader.
#include "app/shell/uBaseD.h"

#include <memory>

class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TRMDBDataSet;
class TRMReport;

namespace qj::db {
class Connection;
class Dataset;
class Query;
} // namespace qj::db

class TFrmPrintReaderCard : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmPrintReaderCard(qj::db::Connection &connection, QWidget *parent = nullptr);
    ~TFrmPrintReaderCard() override;

    /// The readers to print: the rows of the reader list, in its order.
    void setReaders(qj::db::Dataset *list);

    /// The notes from the settings row (the usual rules when it holds none); the front side.
    void InitForm() override;

    /// Picks the template of the checked side.
    void Rb1Click();
    /// "打印": the cards of the chosen side to the printer.
    void SbtPrintClick();
    /// "打印预览".
    void SbtPreviewClick();
    /// "报表设计": the designer on the chosen side's template.
    void SbtDesignClick();
    /// "退出(&E)": the notes are stored, then the window closes.
    void BtExitClick();

    /// The rules printed when the library has written none.
    static QString defaultNotes();

    QString TemplateFile; ///< "ReaderCard.rmf" or "ReaderCardB.rmf"
    QPlainTextEdit *Memo1 = nullptr;
    QRadioButton *Rb1 = nullptr; ///< "打印借书证正面"
    QRadioButton *Rb2 = nullptr; ///< "打印借书证背面"
    QPushButton *SbtPrint = nullptr, *SbtPreview = nullptr, *SbtDesign = nullptr, *BtExit = nullptr;
    TRMReport *RMReport1 = nullptr;
    TRMDBDataSet *RMDBDataSet1 = nullptr;

private:
    /// Loads the chosen template with the window's values; false, after a message naming the
    /// file, when the template is missing or cannot be read. The preview lays the cards out
    /// itself, printing first prepares them.
    bool loadCards();

    qj::db::Connection &m_connection;
    std::unique_ptr<qj::db::Dataset> m_cards;
    std::unique_ptr<TRMDBDataSet> m_reportData;
    std::unique_ptr<TRMReport> m_report;
    QString m_libraryName;
};
