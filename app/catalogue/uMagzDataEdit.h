#pragma once
// TFrmMagzDataEdit "期刊信息": one periodical issue (the catalogue edit dialog with the periodical
// profile). Beyond the shared rules: the kind of issue ("现刊" current, "过刊" back issue)
// chosen in a radio pair, which shows the whole-number field of a current issue or the missing
// issues of a back one; leaving the ISSN copies the description of an issue already catalogued
// under it; a new issue starts in the business date's year.
#include "app/catalogue/CatalogueEdit.h"

class QLabel;
class QRadioButton;

class TFrmMagzDataEdit : public TCatalogueEdit {
    Q_OBJECT
public:
    explicit TFrmMagzDataEdit(qj::db::Connection &connection, QWidget *parent = nullptr);

    QLineEdit *EditISBN = nullptr; ///< "ISSN号:"
    QLineEdit *EditName = nullptr;
    QLineEdit *EditYear = nullptr;      ///< "订购年度:"
    QLineEdit *EditZPeriodNo = nullptr; ///< "总期号:", current issues
    QLineEdit *EditPeriodSt = nullptr;  ///< "缺 期:", back issues
    QComboBox *CmbPubfreq = nullptr;    ///< "出版周期:"
    QComboBox *CmbLimit = nullptr;      ///< "限制外借:"
    QPlainTextEdit *Memo1 = nullptr;    ///< "目  录:" (Remarks)
    QRadioButton *Rbx = nullptr;        ///< "现刊"
    QRadioButton *Rbg = nullptr;        ///< "过刊", chosen in the form

    /// The row, the year of a new issue, the kind of an issue being edited.
    void FormShow() override;
    /// The kind chosen in the radio pair goes into IsNew, then the shared save.
    void SaveRecord() override;
    /// The next issue starts in the business date's year (and as the previous one with ChkCopy).
    void BtSaveAddClick() override;
    /// Leaving the ISSN: the description of the first issue catalogued under it; an issue being
    /// edited takes it only when its ISSN was changed.
    void EditISBNExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Shows "总期号:" for a current issue, "缺 期:" for a back issue.
    void showKindFields();
    QString m_storedIssn;
    QLabel *m_zPeriodLabel = nullptr;
    QLabel *m_periodStLabel = nullptr;
};

/// Opens the periodical dialog in add mode over parent (the periodical finder's "增加(&A)").
void AddMagz(qj::db::Connection &connection, QWidget *parent);
