#include "CharacterLimit.h"

#include <QLineEdit>
#include <QValidator>

namespace qj::controls {

namespace {

bool pairEndsAt(const QString &text, int end)
{
    return end >= 2 && text[end - 1].isLowSurrogate() && text[end - 2].isHighSurrogate();
}

/// The limit as a validator: a validator may change the text, which maxLength's counting in
/// units cannot be made to do.
class CharacterLimitValidator final : public QValidator {
public:
    CharacterLimitValidator(int limit, QObject *parent)
        : QValidator(parent)
        , m_limit(limit)
    {
    }
    void setLimit(int limit) { m_limit = limit; }

    State validate(QString &input, int &pos) const override
    {
        int excess = characterCount(input) - m_limit;
        if (excess <= 0)
            return Acceptable;
        // What was just typed or pasted ends at the cursor: it loses its end, as maxLength
        // cuts it, and the text before and after it stays.
        int start = int(qBound(qsizetype(0), qsizetype(pos), input.size()));
        const int end = start;
        for (; excess > 0 && start > 0; --excess)
            start -= pairEndsAt(input, start) ? 2 : 1;
        input.remove(start, end - start);
        pos = start;
        if (excess > 0) { // more than stands before the cursor: the text loses its end
            input = leftCharacters(input, m_limit);
            pos = int(qMin(qsizetype(pos), input.size()));
        }
        return Acceptable;
    }

private:
    int m_limit;
};

} // namespace

int characterCount(const QString &text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return count;
}

QString leftCharacters(const QString &text, int limit)
{
    if (limit <= 0)
        return text;
    qsizetype end = 0;
    for (int n = 0; n < limit && end < text.size(); ++n)
        end += text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate() ? 2 : 1;
    return text.left(end);
}

void setCharacterLimit(QLineEdit *edit, int limit)
{
    auto *own = const_cast<CharacterLimitValidator *>(
        dynamic_cast<const CharacterLimitValidator *>(edit->validator()));
    if (edit->validator() && !own) {
        edit->setMaxLength(limit > 0 ? limit : 32767);
        return;
    }
    edit->setMaxLength(32767);
    if (limit <= 0) {
        if (own) {
            edit->setValidator(nullptr);
            delete own;
        }
        return;
    }
    if (own)
        own->setLimit(limit);
    else
        edit->setValidator(new CharacterLimitValidator(limit, edit));
    // A limit takes effect on the text there already, as maxLength's does.
    if (characterCount(edit->text()) > limit)
        edit->setText(leftCharacters(edit->text(), limit));
}

} // namespace qj::controls
