/*
 * Loads musical terms from a text resource into a flat list and answers lookups on it. Loading
 * tags each record with the language of the last header seen; the combo box filter uses that tag,
 * while the definition and language lookups share one search across all languages. Strings are
 * kept as UTF-8 in CString and turned back into QString for comparison, so that letter case is
 * ignored for accented letters too.
 */
#include "ExpressionTable.h"

#include "Controls/CComboBox.h"

#include <QFile>
#include <QString>
#include <QStringList>

// Outside the namespace: the resource initialiser is a global function.
static void ExpressionTableInitResources()
{
    Q_INIT_RESOURCE(Expressions);
}

namespace jx {

namespace {

// Lines are read through a buffer of this many bytes, its last for the
// terminating zero.
constexpr int kExpressionLineBuffer = 1024;
constexpr int kExpressionShortestLine = 4;
constexpr const char* kExpressionHeaders[] = {"@italian", "@german", "@french", "@english"};

// The result points into the list and holds only until the list is changed.
const ExpressionRecord* FindExpressionRecord(const ExpressionList& list, const CString& text)
{
    const QString wanted = QString::fromUtf8(static_cast<const char*>(text));
    for (const ExpressionRecord& record : list)
        if (QString::fromUtf8(static_cast<const char*>(record.term)).compare(wanted, Qt::CaseInsensitive) == 0)
            return &record;
    return nullptr;
}

CString ExpressionText(const QString& text)
{
    return CString(text.toUtf8().constData());
}

} // namespace

void LoadExpressionTable(ExpressionList& list, const QString& path)
{
    // The static makes the registration run once, before the first file is opened.
    static const bool registered = (ExpressionTableInitResources(), true);
    (void)registered;
    list.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromLatin1(file.readAll());
    // Records ahead of any header count as Italian.
    int language = expressionItalian;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        // Cuts a line to 1023 characters; trimming also drops the carriage return of CRLF files.
        const QString line = raw.left(kExpressionLineBuffer - 1).trimmed();
        if (line.size() < kExpressionShortestLine)
            continue;
        if (line.startsWith(QLatin1Char('@'))) {
            const QString header = line.toLower();
            // An unknown header matches nothing and leaves the current language in force.
            for (int i = 0; i < 4; ++i)
                if (header == QLatin1String(kExpressionHeaders[i]))
                    language = i;
            continue;
        }
        ExpressionRecord record;
        record.language = language;
        // Only the first bar splits: "a|b|c" gives the term "a" and the definition "b|c". A line
        // without a bar becomes a definition with an empty term.
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        record.term = ExpressionText(bar < 0 ? QString() : line.left(bar));
        record.definition = ExpressionText(bar < 0 ? line : line.mid(bar + 1));
        list.push_back(std::move(record));
    }
}

void FillExpressionCombo(const ExpressionList& list, CComboBox& combo, int language)
{
    combo.ResetContent();
    for (const ExpressionRecord& record : list)
        if (record.language == language)
            combo.AddString(record.term);
}

CString FindExpressionDefinition(const ExpressionList& list, const CString& text)
{
    const ExpressionRecord* record = FindExpressionRecord(list, text);
    return record != nullptr ? record->definition : CString();
}

int FindExpressionLanguage(const ExpressionList& list, const CString& text)
{
    const ExpressionRecord* record = FindExpressionRecord(list, text);
    return record != nullptr ? record->language : expressionItalian;
}

} // namespace jx
