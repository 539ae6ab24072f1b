/*
 * Fills a caller's vector with the installed Latin font families in byte order.
 */
#include "FontFamilies.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace jx {

void FillFontFamilyList(std::vector<CString>& list)
{
    list.clear();
    const QStringList families = QFontDatabase::families(QFontDatabase::Latin);
    for (const QString& family : families)
        list.push_back(CString(family));
    // strcmp knows no locale or case rules, so "Z" sorts before "a".
    std::stable_sort(list.begin(), list.end(),
        [](const CString& a, const CString& b) { return std::strcmp(a, b) < 0; });
}

} // namespace jx
