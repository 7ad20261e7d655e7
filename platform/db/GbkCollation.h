#pragma once
// The file's collation "GBK": text compared as its GBK bytes, the order of the national code
// table, which puts Chinese in pinyin order for the common characters, as the library's staff
// expect of sorted lists. Internal to the data layer (the server compares convert_to(x,'GB18030')).

namespace qj::db::detail {

/// SQLite's collation callback: a negative, zero or positive number as the UTF-8 text s1 orders
/// before, with or after s2 in GBK bytes.
int gbkCompare(void *, int len1, const void *s1, int len2, const void *s2);

} // namespace qj::db::detail
