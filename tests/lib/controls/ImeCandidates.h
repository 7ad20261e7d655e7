#pragma once
// The candidates that the tests and the gallery put on a candidate pad: the characters of the
// shipped "Ime.DCT" whose pinyin initial (byte 37 of a line) is a letter.
#include <QFile>
#include <QStringList>
#include <QTextCodec>

inline QStringList charactersOfInitial(QChar letter)
{
    QFile file(QStringLiteral(KELPO_SOURCE_DIR "/resources/Ime.DCT"));
    QStringList out;
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    const char initial = char(letter.toLower().toLatin1());
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.size() >= 37 && QChar::fromLatin1(line[36]).toLower().toLatin1() == initial)
            out << gbk->toUnicode(line.left(2));
    return out;
}
