#pragma once
// The candidates that the tests and the gallery put on a candidate pad: the characters of the
// shipped "Ime.DCT" whose pinyin initial (byte 37 of a line) is that of the last character typed
// (a letter stands for itself; a Chinese character for its own initial).
#include <QFile>
#include <QStringList>
#include <QTextCodec>

#include <vector>

inline const std::vector<QByteArray> &imeDictionaryLines()
{
    static const std::vector<QByteArray> lines = [] {
        std::vector<QByteArray> out;
        QFile file(QStringLiteral(KELPO_SOURCE_DIR "/resources/Ime.DCT"));
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (line.size() >= 37)
                    out.push_back(line);
        return out;
    }();
    return lines;
}

inline QStringList charactersOfInitial(QChar letter)
{
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    QStringList out;
    char initial = char(letter.toLower().toLatin1());
    if (!letter.isNull() && letter.unicode() > 0x7F) {
        const QByteArray bytes = gbk->fromUnicode(QString(letter));
        initial = 0;
        for (const QByteArray &line : imeDictionaryLines())
            if (line.startsWith(bytes)) {
                initial = char(QChar::fromLatin1(line[36]).toLower().toLatin1());
                break;
            }
    }
    if (!initial)
        return out;
    for (const QByteArray &line : imeDictionaryLines())
        if (QChar::fromLatin1(line[36]).toLower().toLatin1() == initial)
            out << gbk->toUnicode(line.left(2));
    return out;
}
