// The phrases that name a direction, searched in this order; the first
// matching row wins.
#include "TextOcr/OcrInterpreter.h"

#include <iterator>

namespace jx {

namespace {

// Matching covers the whole text, so "pp" never finds the row of "p". Misread spellings such as
// "cresc," or "D S. Al C da" have rows of their own, with the same values as the proper phrase.
constexpr TOcrMark kOcrMarks[] = {
    {"p", "dyns", 5, false, ""},
    {"(p)", "dyns", 5, false, ""},
    {"pp", "dyns", 4, false, ""},
    {"ppp", "dyns", 3, false, ""},
    {"pppp", "dyns", 13, false, ""},
    {"f", "dyns", 8, true, ""},
    {"(f)", "dyns", 8, true, ""},
    {"ff", "dyns", 9, true, ""},
    {"fff", "dyns", 10, true, ""},
    {"ffff", "dyns", 14, true, ""},
    {"fp", "dyns", 15, true, ""},
    {"mf", "dyns", 7, true, ""},
    {"mp", "dyns", 6, true, ""},
    {"sf", "dyns", 11, false, ""},
    {"sfz", "dyns", 12, false, ""},
    {"cresc", "cre-", 1, true, "cresc."},
    {"cresc.", "cre-", 1, true, "cresc."},
    {"cresc,", "cre-", 1, true, "cresc."},
    {"crescendo", "cre-", 1, true, ""},
    {"decrescendo", "cre-", 2, true, ""},
    {"decr", "cre-", 2, true, ""},
    {"decr.", "cre-", 2, true, ""},
    {"dim.", "cre-", 2, true, "dim."},
    {"dim", "cre-", 2, true, "dim."},
    {"decresc.", "cre-", 2, true, ""},
    {"decresc", "cre-", 2, true, ""},
    {"accel", "acc-", 3, false, ""},
    {"accel.", "acc-", 3, false, ""},
    {"accelerando", "acc-", 3, false, ""},
    {"descel", "acc-", 4, false, ""},
    {"descel.", "acc-", 4, false, ""},
    {"descelerando", "acc-", 4, false, ""},
    {"poco ritard", "acc-", 9, false, "poco ritard."},
    {"poco rit", "acc-", 9, false, "poco rit."},
    {"poco rit.", "acc-", 9, false, "poco rit."},
    {"rit", "acc-", 9, false, ""},
    {"rit.", "acc-", 9, false, ""},
    {"rit,", "acc-", 9, false, ""},
    {"rit_", "acc-", 9, false, ""},
    {"ritard.", "acc-", 9, false, "ritard."},
    {"ritard", "acc-", 9, false, "ritard."},
    {"Lento", "temp", 1, false, ""},
    {"Largo", "temp", 2, false, ""},
    {"Adagio", "temp", 3, false, ""},
    {"Andante", "temp", 4, false, ""},
    {"Allegro", "temp", 5, false, ""},
    {"Allegretto", "temp", 6, false, ""},
    {"Presto", "temp", 7, false, ""},
    {"Prestissimo", "temp", 8, false, ""},
    {"atempo", "temp", 9, false, ""},
    {"a tempo", "temp", 9, false, ""},
    {"fine", "repe", 5, false, ""},
    {"DC", "repe", 11, false, ""},
    {"D.C.", "repe", 11, false, ""},
    {"D. C.", "repe", 11, false, ""},
    {"DS", "repe", 12, false, ""},
    {"D.S.", "repe", 12, false, ""},
    {"D. S.", "repe", 12, false, ""},
    {"To Coda", "repe", 9, false, ""},
    {"To Coda -", "repe", 9, false, ""},
    {"ToCoda", "repe", 9, false, ""},
    {"(l)- Coda", "repe", 8, false, ""},
    {"(1)- Coda", "repe", 8, false, ""},
    {"(I)- Coda", "repe", 8, false, ""},
    {"Coda", "repe", 8, false, ""},
    {"D.S. Al Coda", "repe", 2, false, ""},
    {"D.X. Al Coda", "repe", 2, false, ""},
    {"D.X Al Coda", "repe", 2, false, ""},
    {"D S Al Coda", "repe", 2, false, ""},
    {"S al Coda", "repe", 2, false, ""},
    {"D S. Al C da", "repe", 2, false, ""},
    {"D. C. Al Coda", "repe", 1, false, ""},
    {"tr", "tri-", 0, true, ""},
    {"Tr", "tri-", 0, true, ""},
    {"8va", "al8-", 5, true, ""},
    {"8 a", "al8-", 5, true, ""},
    {"8a", "al8-", 5, true, ""},
    {"8vb", "al8-", 6, true, ""},
};
// The rows are counted at compile time, so adding or removing one needs this number changed as
// well.
static_assert(std::size(kOcrMarks) == 78);

const TOcrMark* MarkTableFind(const CString& text)
{
    // Exact rows respect case: "F" finds nothing, while "PP" still finds "pp". The result points
    // into the constant table, so it stays valid and needs no release.
    for (const TOcrMark& mark : kOcrMarks)
        if (mark.exact ? text == mark.key : text.CompareNoCase(mark.key) == 0)
            return &mark;
    return nullptr;
}

void MarkTableTrim(CString& text)
{
    text.TrimRight();
    text.TrimLeft();
}

} // namespace

// Searches twice, first with the punctuation kept and then without it, working on a copy so that
// the caller's text stays unchanged. Returns null when both searches fail, as they do for an empty
// text, since no key is empty.
const TOcrMark* COcrInterpreter::LookUpMark(const CString& text)
{
    CString key = text;
    MarkTableTrim(key);
    // The asterisk is the reject marker, so a word with one unnamed glyph can still match by its
    // remaining letters: "rit*" becomes "rit".
    for (const char* doubtful : {"~", "*", "@", "^", "$"})
        key.Replace(doubtful, "");
    key.Replace("  ", " ");
    // This search has to come before the points are removed: "D.S. Al Coda" has a row, but "DS Al
    // Coda" has none.
    if (const TOcrMark* mark = MarkTableFind(key))
        return mark;
    for (const char* point : {".", "-", ",", "_"})
        key.Replace(point, "");
    // Removing a point can leave two blanks together or one at the end. "To - Coda" turns into "To
    // Coda" and needs this step to match "To Coda"; "To Coda ." needs the trim after it.
    key.Replace("  ", " ");
    MarkTableTrim(key);
    return MarkTableFind(key);
}

} // namespace jx
