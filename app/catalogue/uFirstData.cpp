/*
 * Builds the profile for the catalogue's word-list window: its component name, its caption and
 * seven lists, each tying a button name to a caption and a table. TFrmFirstData hands this profile
 * to TFrmWordList.
 */
#include "app/catalogue/uFirstData.h"

namespace {

WordListProfile bookWordLists()
{
    WordListProfile p;
    p.componentName = QStringLiteral("FrmFirstData");
    p.caption = QStringLiteral("图书词库");
    // Button and table names are read as Latin-1 and captions as UTF-8; the caption fills both the
    // second and the fourth member of the entry.
    auto list = [](const char *button, const char *caption, const char *table) {
        return WordListEntry{QString::fromLatin1(button), QString::fromUtf8(caption),
                             QString::fromLatin1(table), QString::fromUtf8(caption)};
    };
    p.lists = {list("SBtSupplier", "代理商", "Booksupplier"),
               list("SBtAttach", "附件", "Bookattch"),
               list("SBtPosition", "架位", "Bookposi"),
               list("SBtGrade", "分级", "Bookgrade"),
               list("SBtLanguage", "语系", "BookLang"),
               list("SbtPrint", "印刷", "BookPrint"),
               list("SbtSize", "尺寸", "BookSize")};
    return p;
}

} // namespace

TFrmFirstData::TFrmFirstData(qj::db::Connection &connection, QWidget *parent)
    : TFrmWordList(connection, bookWordLists(), parent)
{
}
