/*
 * Ties editor widgets to fields of a data source's dataset and keeps the two in step both ways.
 * Each bind() records a Binding and connects the widget's signal to writeEditor, and write() then
 * turns the widget's content into a field value. show() goes the other way, from field to widget,
 * with the widget's signals blocked and m_showing set, so showing never writes back.
 * activeChanged, dataSetChanged and recordChanged re-limit and refill the editors, except while
 * m_writing marks a change the binder itself made. TDBImage holds a picture's raw bytes and shows
 * them scaled, and FieldNumberValidator keeps numeric line edits within what their field can hold.
 */
#include "uDataBinder.h"

#include "platform/db/Currency.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QValidator>

using qj::db::Field;
using qj::db::FieldKind;

namespace {

// The earliest date of a date edit stands for "no date".
const QDate kNullDate(1900, 1, 1);

/// Accepts only numbers a field of this kind can hold: whole numbers in the column's range,
/// decimals, money with at most four decimals. A keystroke that would leave the field's range
/// is refused rather than saved wrong.
class FieldNumberValidator : public QValidator {
public:
    FieldNumberValidator(FieldKind kind, QObject *parent) : QValidator(parent), m_kind(kind) {}

    // The text is trimmed before it is tested, and an empty field is Acceptable; write() then
    // stores NULL for a number field. A lone "-" is Intermediate so a negative number can be
    // started.
    State validate(QString &input, int &) const override
    {
        const QString t = input.trimmed();
        if (t.isEmpty())
            return Acceptable;
        if (t == QLatin1String("-"))
            return Intermediate;
        switch (m_kind) {
        case FieldKind::Long:
        case FieldKind::Short:
        case FieldKind::AutoNumber: {
            static const QRegularExpression whole(QStringLiteral("^-?\\d+$"));
            if (!whole.match(t).hasMatch())
                return Invalid;
            bool ok = false;
            const qlonglong v = t.toLongLong(&ok);
            // Short covers -32768..32767, and Long and AutoNumber cover the 32-bit range, so
            // "40000" is refused in a Short field and accepted in a Long one. The pattern is
            // tested first, so "+5" or inner spaces never get past it.
            const qlonglong lo = m_kind == FieldKind::Short ? -32768 : -2147483648LL;
            const qlonglong hi = m_kind == FieldKind::Short ? 32767 : 2147483647LL;
            return ok && v >= lo && v <= hi ? Acceptable : Invalid;
        }
        case FieldKind::Currency: {
            // The exact four decimals of money; fifteen whole digits fit the fixed point.
            static const QRegularExpression money(QStringLiteral("^-?\\d{0,15}(\\.\\d{0,4})?$"));
            if (!money.match(t).hasMatch())
                return Invalid;
            // "." or "-." match the pattern but hold no digit, so they stay Intermediate.
            // "12.3456" is Acceptable; "12.34567" is Invalid.
            return t.contains(QRegularExpression(QStringLiteral("\\d"))) ? Acceptable : Intermediate;
        }
        default: {
            // Double and any other kind: up to fifteen digits on each side of the point, with the
            // same digit rule as money.
            static const QRegularExpression number(QStringLiteral("^-?\\d{0,15}(\\.\\d{0,15})?$"));
            if (!number.match(t).hasMatch())
                return Invalid;
            return t.contains(QRegularExpression(QStringLiteral("\\d"))) ? Acceptable : Intermediate;
        }
        }
    }

private:
    FieldKind m_kind;
};

bool isNumber(FieldKind k)
{
    return k == FieldKind::Long || k == FieldKind::Short || k == FieldKind::AutoNumber
           || k == FieldKind::Double || k == FieldKind::Currency;
}

// NULL shows as empty text. A Double keeps up to 15 significant digits, so 0.1 stays "0.1"; a date
// shows as yyyy-MM-dd, and money as Currency's own text.
QString textOf(const Field &f)
{
    const QVariant v = f.value();
    if (v.isNull() || !v.isValid())
        return {};
    switch (f.kind()) {
    case FieldKind::Currency: return v.value<qj::db::Currency>().toString();
    case FieldKind::Double: return QString::number(v.toDouble(), 'g', 15);
    case FieldKind::Date: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default: return v.toString();
    }
}

} // namespace

// ---- TDBImage ---------------------------------------------------------------------------------

TDBImage::TDBImage(QWidget *parent) : QLabel(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(60, 60);
}

// An empty array clears the picture. Bytes that fail to load as an image are still kept in m_data
// while the label shows nothing.
void TDBImage::setPictureData(const QByteArray &data)
{
    m_data = data;
    m_pixmap = QPixmap();
    if (!data.isEmpty())
        m_pixmap.loadFromData(data);
    showScaled();
}

// The file is decoded only to prove it is an image. An unreadable image or file returns false and
// leaves the current picture, and the field, as they were.
bool TDBImage::loadFromFile(const QString &path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    // Kept as the file's own bytes: a photo stays the picture the operator chose.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    setPictureData(file.readAll());
    emit pictureChanged();
    return true;
}

// Emits pictureChanged so a binder writes the empty picture, which write() stores as NULL.
void TDBImage::clearPicture()
{
    setPictureData({});
    emit pictureChanged();
}

void TDBImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showScaled();
}

void TDBImage::showScaled()
{
    if (m_pixmap.isNull()) {
        clear();
        return;
    }
    // The picture is stretched to the label's whole contents area without keeping its proportions;
    // resizeEvent repeats this at each new size.
    setPixmap(m_pixmap.scaled(contentsRect().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// ---- TDataBinder ------------------------------------------------------------------------------

TDataBinder::TDataBinder(qj::db::DataSource *source, QObject *parent) : QObject(parent)
{
    setDataSource(source);
}

TDataBinder::~TDataBinder() { setDataSource(nullptr); }

void TDataBinder::add(Kind kind, QWidget *editor, const QString &field)
{
    // The Binding is appended before configure and show run, so they can find it. A widget bound
    // twice gets two bindings and writes to both fields.
    m_bindings.append({kind, editor, field});
    const Binding &b = m_bindings.last();
    // Removes every binding of a destroyed widget so no later show or write reaches it. The i--
    // keeps the index on the element that moved into the removed slot.
    connect(editor, &QObject::destroyed, this, [this, editor] {
        for (int i = 0; i < m_bindings.size(); ++i)
            if (m_bindings[i].editor == editor)
                m_bindings.removeAt(i--);
    });
    // On an active dataset a new binding is limited and filled at once; otherwise activeChanged
    // does both later.
    if (active()) {
        configure(b);
        show(b);
    }
}

void TDataBinder::bind(QLineEdit *edit, const QString &field)
{
    add(Kind::Line, edit, field);
    // textEdited fires only for the operator's typing, not for the setText in show(), so filling
    // the edit never writes back.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { writeEditor(edit); });
}

void TDataBinder::bind(QComboBox *combo, const QString &field)
{
    add(Kind::Combo, combo, field);
    // Only the operator's choices and typing are written: a window filling the list must not
    // change the record.
    auto written = [this, combo] { writeEditor(combo); };
    connect(combo, &QComboBox::activated, this, written);
    if (QLineEdit *line = combo->lineEdit())
        connect(line, &QLineEdit::textEdited, this, written);
}

void TDataBinder::bind(QDateEdit *edit, const QString &field)
{
    // kNullDate is the edit's minimum and shows the special text " ", so a NULL field appears
    // blank, and choosing that date writes NULL.
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    edit->setMinimumDate(kNullDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    add(Kind::Date, edit, field);
    // dateChanged also fires for changes made in code. show() blocks the edit's signals and sets
    // m_showing, so only the operator's changes reach the field.
    connect(edit, &QDateEdit::dateChanged, this, [this, edit] { writeEditor(edit); });
}

void TDataBinder::bind(QCheckBox *box, const QString &field)
{
    add(Kind::Check, box, field);
    connect(box, &QCheckBox::toggled, this, [this, box] { writeEditor(box); });
}

void TDataBinder::bind(QPlainTextEdit *memo, const QString &field)
{
    add(Kind::Memo, memo, field);
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] { writeEditor(memo); });
}

void TDataBinder::bind(TDBImage *image, const QString &field)
{
    add(Kind::Picture, image, field);
    connect(image, &TDBImage::pictureChanged, this, [this, image] { writeEditor(image); });
}

void TDataBinder::writeEditor(QWidget *editor)
{
    for (const Binding &b : std::as_const(m_bindings))
        if (b.editor == editor)
            write(b);
}

// Field names match without regard to case, and the first binding of a field is the one returned.
QWidget *TDataBinder::editorOf(const QString &field) const
{
    for (const Binding &b : m_bindings)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.editor;
    return nullptr;
}

QList<QWidget *> TDataBinder::editors() const
{
    QList<QWidget *> list;
    for (const Binding &b : m_bindings)
        list << b.editor;
    return list;
}

// Null when there is no dataset, the dataset is not active, or the name is not one of its fields;
// callers then skip the field or show empty.
Field *TDataBinder::fieldOf(const Binding &b) const
{
    qj::db::Dataset *ds = dataset();
    return ds && ds->isActive() ? ds->findField(b.field) : nullptr;
}

// Number fields get a range validator and right alignment; an editor that already has a validator
// keeps it. Text fields with a known size cap typing there: a 20-character column stops at 20.
// Other field kinds and other editor kinds are left as they are.
void TDataBinder::configure(const Binding &b)
{
    Field *f = fieldOf(b);
    if (!f)
        return;
    auto limit = [f](QLineEdit *edit) {
        if (isNumber(f->kind())) {
            if (!edit->validator())
                edit->setValidator(new FieldNumberValidator(f->kind(), edit));
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else if (f->kind() == FieldKind::Text && f->size() > 0) {
            edit->setMaxLength(f->size());
        }
    };
    if (b.kind == Kind::Line)
        limit(static_cast<QLineEdit *>(b.editor));
    else if (b.kind == Kind::Combo)
        if (QLineEdit *line = static_cast<QComboBox *>(b.editor)->lineEdit())
            limit(line);
}

void TDataBinder::show(const Binding &b)
{
    Field *f = fieldOf(b);
    // m_showing is saved and restored rather than cleared, so a show nested inside another still
    // blocks writes until the outer one ends.
    const bool had = m_showing;
    m_showing = true;
    const QSignalBlocker block(b.editor);
    switch (b.kind) {
    case Kind::Line:
        static_cast<QLineEdit *>(b.editor)->setText(f ? textOf(*f) : QString());
        break;
    case Kind::Combo: {
        auto *combo = static_cast<QComboBox *>(b.editor);
        const QString text = f ? textOf(*f) : QString();
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            // A text missing from a fixed list gives index -1, so no choice is shown.
            combo->setCurrentIndex(combo->findText(text));
        }
        break;
    }
    case Kind::Date: {
        const QDate d = f ? f->asDate() : QDate();
        // An invalid or NULL date shows as kNullDate, the blank special value.
        static_cast<QDateEdit *>(b.editor)->setDate(d.isValid() ? d : kNullDate);
        break;
    }
    case Kind::Check:
        static_cast<QCheckBox *>(b.editor)->setChecked(f && f->asBoolean());
        break;
    case Kind::Memo:
        static_cast<QPlainTextEdit *>(b.editor)->setPlainText(f ? textOf(*f) : QString());
        break;
    case Kind::Picture:
        static_cast<TDBImage *>(b.editor)->setPictureData(f ? f->asBytes() : QByteArray());
        break;
    }
    m_showing = had;
}

void TDataBinder::write(const Binding &b)
{
    // Nothing is written while the binder itself is filling editors, nor to a missing or read-only
    // field.
    if (m_showing)
        return;
    Field *f = fieldOf(b);
    if (!f || f->isReadOnly())
        return;
    QVariant value;
    switch (b.kind) {
    case Kind::Line:
    case Kind::Combo: {
        QLineEdit *line = b.kind == Kind::Line ? static_cast<QLineEdit *>(b.editor)
                                                : static_cast<QComboBox *>(b.editor)->lineEdit();
        QString text = line ? line->text() : static_cast<QComboBox *>(b.editor)->currentText();
        if (line && line->validator()) {
            int pos = 0;
            // A number still being typed ("-") is no value yet.
            if (line->validator()->validate(text, pos) != QValidator::Acceptable)
                text.clear();
        }
        // Text is cut to the column's size before it is stored: 25 characters in a 20-character
        // column store the first 20.
        if (f->kind() == FieldKind::Text && f->size() > 0)
            text = text.left(f->size());
        // Blank text becomes NULL for every kind except Text and Memo, so an emptied number field
        // is cleared rather than given an empty string. Text and Memo keep the text as it is.
        value = text.trimmed().isEmpty() && f->kind() != FieldKind::Text && f->kind() != FieldKind::Memo
                    ? QVariant()
                    : QVariant(text);
        break;
    }
    case Kind::Date: {
        const QDate d = static_cast<QDateEdit *>(b.editor)->date();
        value = d == kNullDate ? QVariant() : QVariant(d);
        break;
    }
    case Kind::Check:
        value = static_cast<QCheckBox *>(b.editor)->isChecked();
        break;
    case Kind::Memo: {
        auto *memo = static_cast<QPlainTextEdit *>(b.editor);
        QString text = memo->toPlainText();
        if (f->kind() == FieldKind::Text && f->size() > 0 && text.size() > f->size()) {
            // Typed past the column's size: the memo keeps what the column can hold.
            text = text.left(f->size());
            const QSignalBlocker block(memo);
            memo->setPlainText(text);
            memo->moveCursor(QTextCursor::End);
        }
        value = text;
        break;
    }
    case Kind::Picture: {
        const QByteArray bytes = static_cast<TDBImage *>(b.editor)->pictureData();
        // An emptied picture writes NULL, not an empty value.
        value = bytes.isEmpty() ? QVariant() : QVariant(bytes);
        break;
    }
    }
    // m_writing marks the change as the binder's own, so the dataset's notifications do not refill
    // the editor being typed in. It is restored on both paths, and the catch passes on whatever
    // setValue threw.
    const bool had = m_writing;
    m_writing = true;
    try {
        f->setValue(value);
    } catch (...) {
        m_writing = had;
        throw;
    }
    m_writing = had;
}

void TDataBinder::refresh()
{
    for (const Binding &b : std::as_const(m_bindings))
        show(b);
}

void TDataBinder::writeAll()
{
    qj::db::Dataset *ds = dataset();
    // Only a record in Edit or Insert state takes the editors' values; in any other state the call
    // does nothing.
    if (!ds || (ds->state() != qj::db::Dataset::State::Edit && ds->state() != qj::db::Dataset::State::Insert))
        return;
    for (const Binding &b : std::as_const(m_bindings)) {
        // Disabled editors, and read-only line and memo editors, are skipped, so a display-only
        // editor does not write its text back over the field.
        const bool editable = b.editor->isEnabled()
                              && !(b.kind == Kind::Line && static_cast<QLineEdit *>(b.editor)->isReadOnly())
                              && !(b.kind == Kind::Memo && static_cast<QPlainTextEdit *>(b.editor)->isReadOnly());
        if (editable)
            write(b);
    }
}

void TDataBinder::activeChanged()
{
    // Limits depend on the field's kind and size, so they are set again when activity changes,
    // before every editor is refilled.
    for (const Binding &b : std::as_const(m_bindings))
        configure(b);
    refresh();
}

void TDataBinder::dataSetChanged()
{
    // A change caused by the binder's own write is skipped. Any other change refills every editor
    // from the current record.
    if (!m_writing)
        refresh();
}

void TDataBinder::recordChanged(Field *)
{
    if (!m_writing)
        refresh();
}

void TDataBinder::updateData()
{
    // Every editor writes as the operator changes it: nothing is pending when the record posts.
}
