// The table of musical terms the expression dialog offers: Italian, German
// and French terms with a short English gloss each, and the glosses
// themselves as the English terms. Read from a Latin-1 text whose lines are
// "term|definition" under "@Language" headers.
#pragma once

#include "CString.h"

#include <vector>

class QString;

namespace jx {

class CComboBox;

enum ExpressionLanguage { expressionItalian = 0, expressionGerman = 1, expressionFrench = 2, expressionEnglish = 3 };

struct ExpressionRecord {
    int language = expressionItalian;
    CString term;
    CString definition;
};

using ExpressionList = std::vector<ExpressionRecord>;

inline constexpr char kExpressionTablePath[] = ":/expressions.mdt";

// Replaces the list with the file's records, in file order; a file that
// does not open gives an empty list.
void LoadExpressionTable(ExpressionList& list, const QString& path);
// The combo box holds the terms of the language, in list order.
void FillExpressionCombo(const ExpressionList& list, CComboBox& combo, int language);
// The first record over all languages whose term is the text, letter case
// ignored: its definition (empty when none) and its language (Italian
// when none).
CString FindExpressionDefinition(const ExpressionList& list, const CString& text);
int FindExpressionLanguage(const ExpressionList& list, const CString& text);

} // namespace jx
