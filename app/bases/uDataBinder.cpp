/*
 * Binds editor widgets to fields of a data source's dataset: each editor shows its field and
 * writes the operator's changes back as they happen. The bind overloads record a Binding and
 * connect the editor's change signal to writeEditor; show fills an editor from its field under a
 * signal blocker, and write turns the editor's content into a value and sets the field. The flag
 * m_showing makes write ignore changes while show fills an editor, and m_writing stops refreshes
 * while the binder's own setValue runs. Typed numbers and dates the field cannot read stay in the
 * editor, and unreadable() names them so a save can refuse them.
 */
#include "uDataBinder.h"

#include "lib/controls/CharacterLimit.h"
#include "platform/db/Currency.h"
#include "platform/ui/Clock.h"

#include <QBuffer>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QValidator>

using qj::db::Field;
using qj::db::FieldKind;

namespace {

/// Accepts only numbers a field of this kind can hold: whole numbers in the column's range,
/// decimals, money with at most four decimals. A keystroke that would leave the field's range
/// is refused rather than saved wrong.
class FieldNumberValidator : public QValidator {
public:
    FieldNumberValidator(FieldKind kind, QObject *parent)
        : QValidator(parent)
        , m_kind(kind)
    {
    }

    // Blank text is acceptable because it stands for null; a lone "-" may still become a number.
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
            // Short takes the 16-bit signed range, Long and AutoNumber the 32-bit one: "40000" in
            // a Short field is Invalid, so the keystroke is refused, while "-32768" is accepted.
            const qlonglong lo = m_kind == FieldKind::Short ? -32768 : -2147483648LL;
            const qlonglong hi = m_kind == FieldKind::Short ? 32767 : 2147483647LL;
            return ok && v >= lo && v <= hi ? Acceptable : Invalid;
        }
        case FieldKind::Currency: {
            // The exact four decimals of money; fifteen whole digits fit the fixed point.
            static const QRegularExpression money(QStringLiteral("^-?\\d{0,15}(\\.\\d{0,4})?$"));
            if (!money.match(t).hasMatch())
                return Invalid;
            // "." or "-." fit the pattern but hold no digit, so they stay Intermediate while
            // typing goes on; "12." is Acceptable.
            return t.contains(QRegularExpression(QStringLiteral("\\d"))) ? Acceptable : Intermediate;
        }
        default: {
            // configure attaches this validator only to number kinds, so this branch takes Double:
            // up to fifteen digits before and after the point.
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
    return k == FieldKind::Long || k == FieldKind::Short || k == FieldKind::AutoNumber ||
           k == FieldKind::Double || k == FieldKind::Currency;
}

/// Kinds whose typed text is read as a value (a number, a date) rather than kept as text.
bool isReadFromText(FieldKind k) { return isNumber(k) || k == FieldKind::Date; }

/// The value of a field of such a kind that the typed text names: null for blank text, nothing
/// when the field cannot read it (the field's message in why).
std::optional<QVariant> readTyped(const QString &typed, FieldKind kind, QString *why = nullptr)
{
    // A blank gives a present but null value, kept apart from nullopt, which means the field could
    // not read the text.
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QVariant();
    try {
        return qj::db::coerceToKind(text, kind);
    } catch (const qj::db::DbError &e) {
        if (why)
            *why = e.message();
        return std::nullopt;
    }
}

// Null or invalid values show as empty text.
QString textOf(const Field &f)
{
    const QVariant v = f.value();
    if (v.isNull() || !v.isValid())
        return {};
    switch (f.kind()) {
    case FieldKind::Currency:
        return v.value<qj::db::Currency>().toString();
    case FieldKind::Double:
        // Fifteen significant digits show 0.1 as "0.1" instead of its full binary expansion.
        return QString::number(v.toDouble(), 'g', 15);
    case FieldKind::Date:
        // The same year-month-day form TDBDateEdit writes with setDate.
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return v.toString();
    }
}

} // namespace

// ---- TDBImage ---------------------------------------------------------------------------------

TDBImage::TDBImage(QWidget *parent)
    : QLabel(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(60, 60);
}

void TDBImage::setPictureData(const QByteArray &data)
{
    m_data = data;
    // The old pixmap is dropped first, so bytes that do not decode show nothing instead of the
    // previous picture; m_data still keeps those bytes.
    m_pixmap = QPixmap();
    if (!data.isEmpty())
        m_pixmap.loadFromData(data);
    showScaled();
}

bool TDBImage::loadFromFile(const QString &path)
{
    // The file is decoded only to check that it holds an image; on either failure the picture and
    // the field stay as they were.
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
    // Scaled from the kept m_pixmap on each resize, filling the frame without keeping the aspect
    // ratio, so repeated resizes do not compound scaling.
    setPixmap(m_pixmap.scaled(contentsRect().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// ---- TDBDateEdit -----------------------------------------------------------------------------

TDBDateEdit::TDBDateEdit(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("DateText"));
    m_edit->setPlaceholderText(QStringLiteral("年-月-日"));
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("DateButton"));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(QStringLiteral("选择日期"));
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    // Focus on the widget goes to the text; the NoFocus button is skipped by Tab.
    setFocusProxy(m_edit);
    // textChanged also fires for setText, so a date picked from the calendar reaches the binder
    // too.
    connect(m_edit, &QLineEdit::textChanged, this, &TDBDateEdit::textChanged);
    connect(m_button, &QToolButton::clicked, this, &TDBDateEdit::showCalendar);
}

QDate TDBDateEdit::date() const
{
    // Blank or unreadable text gives an invalid QDate.
    const std::optional<QVariant> v = readTyped(m_edit->text(), FieldKind::Date);
    return v ? v->toDate() : QDate();
}

void TDBDateEdit::setDate(const QDate &date)
{
    m_edit->setText(date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
}

QString TDBDateEdit::text() const { return m_edit->text(); }

void TDBDateEdit::setText(const QString &text) { m_edit->setText(text); }

void TDBDateEdit::showCalendar()
{
    auto *calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("DateCalendar"));
    calendar->setWindowFlags(Qt::Popup);
    // The popup deletes itself when closed, so each opening builds a new calendar.
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    const QDate shown = date();
    // Opens on the typed date, or on today when the text holds none.
    calendar->setSelectedDate(shown.isValid() ? shown : qj::clockToday());
    auto take = [this, calendar](QDate picked) {
        // setDate raises textChanged, so the bound field is written with the picked date.
        setDate(picked);
        calendar->close();
        m_edit->setFocus();
    };
    connect(calendar, &QCalendarWidget::clicked, this, take);
    connect(calendar, &QCalendarWidget::activated, this, take);
    // Placed just below the widget, in screen coordinates.
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
}

// ---- TDataBinder ------------------------------------------------------------------------------

TDataBinder::TDataBinder(qj::db::DataSource *source, QObject *parent)
    : QObject(parent)
{
    setDataSource(source);
}

TDataBinder::~TDataBinder() { setDataSource(nullptr); }

void TDataBinder::add(Kind kind, QWidget *editor, const QString &field)
{
    // seen starts empty; show fills it with the field's value.
    m_bindings.append({kind, editor, field, {}});
    const Binding &b = m_bindings.last();
    // Removes every binding of a destroyed editor; i-- rechecks the index a removal shifted, for
    // an editor bound twice.
    connect(editor, &QObject::destroyed, this, [this, editor] {
        for (int i = 0; i < m_bindings.size(); ++i)
            if (m_bindings[i].editor == editor)
                m_bindings.removeAt(i--);
    });
    // An already active dataset configures and shows the new editor at once; otherwise
    // activeChanged does it later.
    if (active()) {
        configure(b);
        show(b);
    }
}

void TDataBinder::bind(QLineEdit *edit, const QString &field)
{
    add(Kind::Line, edit, field);
    // textEdited fires only for the operator's typing, not for setText, so show never writes back
    // through it.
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

void TDataBinder::bind(TDBDateEdit *edit, const QString &field)
{
    add(Kind::Date, edit, field);
    connect(edit, &TDBDateEdit::textChanged, this, [this, edit] { writeEditor(edit); });
}

void TDataBinder::bind(QCheckBox *box, const QString &field)
{
    add(Kind::Check, box, field);
    // toggled also fires for setChecked, which show's signal blocker holds back.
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
    // An editor bound to more than one field writes each of them.
    for (const Binding &b : std::as_const(m_bindings))
        if (b.editor == editor)
            write(b);
}

QWidget *TDataBinder::editorOf(const QString &field) const
{
    // The first binding whose field matches, letter case aside.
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

Field *TDataBinder::fieldOf(const Binding &b) const
{
    qj::db::Dataset *ds = dataset();
    // Null without a dataset, while it is closed, or when it has no such field; every caller then
    // skips the binding.
    return ds && ds->isActive() ? ds->findField(b.field) : nullptr;
}

void TDataBinder::configure(const Binding &b)
{
    Field *f = fieldOf(b);
    if (!f)
        return;
    auto limit = [f](QLineEdit *edit) {
        // A number field gets its validator only once, so later configure calls keep it, and its
        // text is right-aligned. A text field with a size gets a character limit; size 0 sets
        // none.
        if (isNumber(f->kind())) {
            if (!edit->validator())
                edit->setValidator(new FieldNumberValidator(f->kind(), edit));
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else if (f->kind() == FieldKind::Text && f->size() > 0) {
            qj::controls::setCharacterLimit(edit, f->size());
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
    // seen records what the editor shows, so recordChanged can tell which fields the program
    // changed since.
    b.seen = f ? f->value() : QVariant();
    // The flag is restored, not cleared, so a show nested in another leaves the outer one still
    // guarded.
    const bool had = m_showing;
    m_showing = true;
    // Filling the editor under a blocker keeps its change signals from starting a write.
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
            // Text not in the list gives index -1 and clears the selection.
            combo->setCurrentIndex(combo->findText(text));
        }
        break;
    }
    case Kind::Date:
        static_cast<TDBDateEdit *>(b.editor)->setDate(f ? f->asDate() : QDate());
        break;
    case Kind::Check:
        // A null or missing field shows unchecked.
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
    if (m_showing)
        return;
    Field *f = fieldOf(b);
    // Read-only fields are never written.
    if (!f || f->isReadOnly())
        return;
    QVariant value;
    switch (b.kind) {
    case Kind::Line:
    case Kind::Combo:
    case Kind::Date: {
        QString text = typedText(b);
        if (isReadFromText(f->kind())) {
            // A number still being typed ("-") or a date half typed is no value yet: the record
            // keeps what it had, the editor what was typed, and the save names it.
            const std::optional<QVariant> read = readTyped(text, f->kind());
            if (!read)
                return;
            value = *read;
            break;
        }
        // Text is cut to the column's size in characters.
        if (f->kind() == FieldKind::Text)
            text = qj::controls::leftCharacters(text, f->size());
        // Blank text becomes null for kinds other than Text and Memo; those two store the empty
        // string.
        value = text.trimmed().isEmpty() && f->kind() != FieldKind::Text && f->kind() != FieldKind::Memo
                    ? QVariant()
                    : QVariant(text);
        break;
    }
    case Kind::Check:
        value = static_cast<QCheckBox *>(b.editor)->isChecked();
        break;
    case Kind::Memo: {
        auto *memo = static_cast<QPlainTextEdit *>(b.editor);
        QString text = memo->toPlainText();
        // Only a Text column with a size is cut; a Memo column keeps all the text.
        if (f->kind() == FieldKind::Text && f->size() > 0 && qj::controls::characterCount(text) > f->size()) {
            // Typed past the column's size: the memo keeps what the column can hold.
            text = qj::controls::leftCharacters(text, f->size());
            // Replacing the memo's text under a blocker keeps it from starting this write again.
            const QSignalBlocker block(memo);
            memo->setPlainText(text);
            memo->moveCursor(QTextCursor::End);
        }
        value = text;
        break;
    }
    case Kind::Picture: {
        const QByteArray bytes = static_cast<TDBImage *>(b.editor)->pictureData();
        value = bytes.isEmpty() ? QVariant() : QVariant(bytes);
        break;
    }
    }
    // m_writing holds during setValue so the refresh it may raise does not redisplay editors; it
    // is restored before an exception goes on.
    const bool had = m_writing;
    m_writing = true;
    try {
        f->setValue(value);
    } catch (...) {
        m_writing = had;
        throw;
    }
    m_writing = had;
    // seen takes the value the field holds after setValue, which the field may have converted.
    b.seen = f->value();
}

QString TDataBinder::typedText(const Binding &b) const
{
    switch (b.kind) {
    case Kind::Line:
        return static_cast<QLineEdit *>(b.editor)->text();
    case Kind::Combo: {
        auto *combo = static_cast<QComboBox *>(b.editor);
        return combo->lineEdit() ? combo->lineEdit()->text() : combo->currentText();
    }
    case Kind::Date:
        return static_cast<TDBDateEdit *>(b.editor)->text();
    default:
        return {};
    }
}

bool TDataBinder::isEditable(const Binding &b) const
{
    // Disabled or read-only editors count as not editable, so writeAll and unreadable pass them
    // by.
    return b.editor->isEnabled() &&
           !(b.kind == Kind::Line && static_cast<QLineEdit *>(b.editor)->isReadOnly()) &&
           !(b.kind == Kind::Memo && static_cast<QPlainTextEdit *>(b.editor)->isReadOnly()) &&
           !(b.kind == Kind::Date && static_cast<TDBDateEdit *>(b.editor)->lineEdit()->isReadOnly());
}

// Answers the first such editor in bind order, with the field's message from coerceToKind.
std::optional<TDataBinder::Unreadable> TDataBinder::unreadable() const
{
    for (const Binding &b : m_bindings) {
        if (b.kind != Kind::Line && b.kind != Kind::Combo && b.kind != Kind::Date)
            continue;
        const Field *f = fieldOf(b);
        if (!f || f->isReadOnly() || !isReadFromText(f->kind()) || !isEditable(b))
            continue;
        QString why;
        if (!readTyped(typedText(b), f->kind(), &why))
            return Unreadable{b.editor, why};
    }
    return std::nullopt;
}

void TDataBinder::refresh()
{
    for (const Binding &b : std::as_const(m_bindings))
        show(b);
}

void TDataBinder::writeAll()
{
    qj::db::Dataset *ds = dataset();
    // Writes only while the dataset is being edited or inserted.
    if (!ds || (ds->state() != qj::db::Dataset::State::Edit && ds->state() != qj::db::Dataset::State::Insert))
        return;
    for (const Binding &b : std::as_const(m_bindings))
        if (isEditable(b))
            write(b);
}

void TDataBinder::activeChanged()
{
    // Limits are set again for the fields of the newly opened dataset before the values are shown.
    for (const Binding &b : std::as_const(m_bindings))
        configure(b);
    refresh();
}

void TDataBinder::dataSetChanged()
{
    // A refresh raised by the binder's own write is skipped, so editors keep what the operator
    // typed.
    if (!m_writing)
        refresh();
}

void TDataBinder::recordChanged(Field *)
{
    if (m_writing)
        return;
    // Only the editors whose field the program changed show it again: another editor may hold
    // text its field could not read, which stays as typed until the operator corrects it.
    for (const Binding &b : std::as_const(m_bindings)) {
        const Field *f = fieldOf(b);
        const QVariant now = f ? f->value() : QVariant();
        // A switch between null and a non-null value counts as a change as well.
        if (now != b.seen || now.isNull() != b.seen.isNull())
            show(b);
    }
}

void TDataBinder::updateData()
{
    // Every editor writes as the operator changes it: nothing is pending when the record posts.
}
