#pragma once
// Ties Qt editors to the fields of a dataset's current record, as the edit dialogs' data-aware
// controls: each editor shows its field, writes what the operator types into the record as it
// is typed, and refuses what the field cannot hold (text beyond the column's size, a number
// outside the column's range, a fifth decimal of money). A date or number the field cannot read
// stays in its editor as typed, never turned into another value or into no value: the binder
// names it (unreadable()) and the save refuses it. Editors are bound by field name before the
// dataset opens; they take their limits from the fields when it opens.
#include "platform/db/DataSource.h"

#include <QDate>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

/// A date typed as "yyyy-MM-dd" or picked from the calendar of its button, as a date cell of the
/// data grid takes one. The text stays as typed: a date edit that corrects as it goes turns a
/// mistyped date into another date without a word. Blank is no date.
class TDBDateEdit : public QWidget {
    Q_OBJECT
public:
    explicit TDBDateEdit(QWidget *parent = nullptr);

    /// The date the text names; a null date when it is blank or names none.
    QDate date() const;
    /// Shows the date ("yyyy-MM-dd"); a null date blanks the editor.
    void setDate(const QDate &date);
    QString text() const;
    void setText(const QString &text);
    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *calendarButton() const { return m_button; }
    /// Opens the calendar under the editor, on the date shown (today's when none is).
    void showCalendar();

signals:
    /// The text changed, by the operator (typing, the calendar) or by setDate / setText.
    void textChanged(const QString &text);

private:
    QLineEdit *m_edit;
    QToolButton *m_button;
};

/// A picture kept in a Binary field (a reader's photo), shown stretched to the control.
class TDBImage : public QLabel {
    Q_OBJECT
public:
    explicit TDBImage(QWidget *parent = nullptr);

    QByteArray pictureData() const { return m_data; }
    /// Shows the picture held in data (nothing for empty or unreadable bytes).
    void setPictureData(const QByteArray &data);
    /// Takes the picture from a file; false, with nothing changed, when the file is not a
    /// picture Qt can read.
    bool loadFromFile(const QString &path);
    void clearPicture();

signals:
    /// The operator changed the picture (loadFromFile, clearPicture), not setPictureData.
    void pictureChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showScaled();
    QByteArray m_data;
    QPixmap m_pixmap;
};

class TDataBinder : public QObject, private qj::db::DataLink {
    Q_OBJECT
public:
    explicit TDataBinder(qj::db::DataSource *source, QObject *parent = nullptr);
    ~TDataBinder() override;

    /// A line edit for a text field (typed text is cut to the column's size) or a number field
    /// (only numbers in the column's range; Currency with at most four decimals, kept exact).
    void bind(QLineEdit *edit, const QString &field);
    /// A combo box: its text (editable) or its chosen item (not editable).
    void bind(QComboBox *combo, const QString &field);
    /// A date editor; blank is null.
    void bind(TDBDateEdit *edit, const QString &field);
    void bind(QCheckBox *box, const QString &field);
    /// A memo; a sized text column cuts the text to its size.
    void bind(QPlainTextEdit *memo, const QString &field);
    void bind(TDBImage *image, const QString &field);

    /// The editor bound to a field (any letter case); nullptr when none is.
    QWidget *editorOf(const QString &field) const;
    /// The bound editors, in the order they were bound.
    QList<QWidget *> editors() const;

    /// Shows the current record's values in every editor again.
    void refresh();
    /// Writes the value every enabled, editable editor shows into the record (for a window
    /// that set an editor's text itself rather than the field).
    void writeAll();

    /// An editor whose text its field cannot read (a date that is none, a number still "-"),
    /// with the field's message.
    struct Unreadable {
        QWidget *editor;
        QString message;
    };
    /// The first enabled, editable editor, in binding order, holding text its field cannot
    /// read; nothing when every one can be saved.
    std::optional<Unreadable> unreadable() const;

protected:
    void activeChanged() override;
    void dataSetChanged() override;
    void recordChanged(qj::db::Field *field) override;
    void updateData() override;

private:
    enum class Kind { Line, Combo, Date, Check, Memo, Picture };
    struct Binding {
        Kind kind;
        QWidget *editor;
        QString field;
        /// The field's value as the editor last showed or wrote it.
        mutable QVariant seen;
    };
    void add(Kind kind, QWidget *editor, const QString &field);
    void configure(const Binding &b);
    void show(const Binding &b);
    void write(const Binding &b);
    void writeEditor(QWidget *editor);
    qj::db::Field *fieldOf(const Binding &b) const;
    /// The text a line, combo or date editor shows (what a field of a non-text kind reads).
    QString typedText(const Binding &b) const;
    bool isEditable(const Binding &b) const;

    QList<Binding> m_bindings;
    bool m_showing = false;
    bool m_writing = false;
};
