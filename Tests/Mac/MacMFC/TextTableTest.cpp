/*
 * Looks up texts by numeric id and checks their content, their translation and their use as format
 * strings. Load goes through CString::LoadString, the path that applies the installed translator,
 * while GetTextTableSource gives the raw English text or null. That English text is also the key
 * for translations, so the tests pass it to FakeTranslator, which is active just for the scope it
 * lives in.
 */
#include "CString.h"
#include "TextTable.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace jx {
namespace {

// A translator that knows a handful of texts, installed for one test.
class FakeTranslator : public QTranslator {
public:
    using Texts = std::map<std::string, QString>;
    // The map is filled before the body installs the translator, so lookups can be answered from
    // that moment on.
    explicit FakeTranslator(Texts texts) : m_texts(std::move(texts))
    {
        QCoreApplication::installTranslator(this);
    }
    ~FakeTranslator() override { QCoreApplication::removeTranslator(this); }

    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (std::string(context) != "QObject")
            return {};
        // A null QString tells Qt that there is no translation, and the source text is used
        // instead.
        auto it = m_texts.find(source);
        return it == m_texts.end() ? QString() : it->second;
    }
    // No translation file is loaded, so the base class would report this translator as empty.
    bool isEmpty() const override { return false; }

private:
    std::map<std::string, QString> m_texts;
};

CString Load(UINT id)
{
    // Starts with other text to show that LoadString replaces it, even with nothing. It is
    // expected to return true for an id without an entry too.
    CString s("previous text");
    EXPECT_TRUE(s.LoadString(id)) << id;
    return s;
}

TEST(TextTable, EntriesAreFoundByIdWithTheirEscapes)
{
    struct Case {
        UINT id;
        const char* text;
    } const cases[] = {
        {0, "NULL"},
        {11, "Software\\Halvorn"},
        {13, "Settings\nImageDocument\n0"},
        {57600, "Create a new Melvane document\nNew"},
        {22001, "Grand Piano"},
        {25129, "and"},
        {61446, "The file is unnamed"},
        {61869, "The disk is full"},
        {63020, "Reduce tempo for the duration of this note\u2019s value."},
        {64752, "GeneralUser GS"},
        {64778, nullptr}, // the last id: only checked for presence below
    };
    for (const Case& c : cases) {
        if (c.text != nullptr)
            EXPECT_STREQ(Load(c.id), c.text) << c.id;
        else
            EXPECT_FALSE(Load(c.id).IsEmpty()) << c.id;
    }
    // Compares just the start: a tab, 20 characters and a tab make 22.
    EXPECT_EQ(std::string(Load(24)).substr(0, 22), "\tApplication version:\t");
}

// A command's text is its status-bar prompt, a line break, and its tooltip:
// every palette tool's text has both, and so has Default Tempo's.
TEST(TextTable, ToolTextsHoldAPromptAndATooltip)
{
    for (UINT id = 16400; id <= 16578; ++id) {
        const char* source = GetTextTableSource(id);
        // The id range has gaps, and an unused id gives null.
        if (source == nullptr)
            continue;
        const std::string text = source;
        const std::size_t brk = text.find('\n');
        ASSERT_NE(brk, std::string::npos) << id << " \"" << text << "\"";
        // The break may be neither the first nor the last character, or the prompt or the tooltip
        // would be empty.
        EXPECT_GT(brk, 0u) << id;
        EXPECT_LT(brk + 1, text.size()) << id;
    }
    EXPECT_STREQ(Load(16576), "Program change\nProgram change");
    EXPECT_STREQ(Load(16544), "Rehearsal mark\nRehearsal");
    EXPECT_STREQ(Load(32889), "Set Default Tempo\nDefault Tempo");
}

TEST(TextTable, IdsWithoutEntryGiveTheEmptyText)
{
    // 64779 is one past the last id, and 0xFFFFFFFF is the largest UINT.
    for (UINT id : {1u, 12u, 1300u, 1303u, 64779u, 0xFFFFFFFFu}) {
        EXPECT_TRUE(Load(id).IsEmpty()) << id;
        EXPECT_EQ(GetTextTableSource(id), nullptr) << id;
    }
}

TEST(TextTable, ProductTitleIsNotPartOfTheTable)
{
    EXPECT_STREQ(Load(128), "Melvane");
    // LoadString still answers 128, so the title must reach it by another way than the table.
    EXPECT_TRUE(GetTextTableEntry(128).IsEmpty());
}

TEST(TextTable, FrameworkMessagesHaveTexts)
{
    for (UINT id : {61441u, 61444u, 61700u, 61704u, 61705u, 61719u, 61728u, 61729u, 61730u, 61731u, 61732u})
        EXPECT_FALSE(Load(id).IsEmpty()) << id;
    // Filled with the file title as %1 by the document's error report.
    for (UINT id : {61728u, 61729u, 61730u, 61731u, 61732u})
        EXPECT_NE(std::string(Load(id)).find("%1"), std::string::npos) << id;
}

TEST(TextTable, RangeMessageUsesTheMarkersItsCallerFills)
{
    EXPECT_STREQ(Load(61714), "Please enter an integer between %1 and %2.");
}

TEST(TextTable, TextsFollowTheInstalledTranslation)
{
    EXPECT_STREQ(Load(25129), "and");
    {
        // Offers a translation for the SoundFont name as well, to prove that it is ignored; the
        // text of id 34 is left out to test the fallback.
        FakeTranslator translator(FakeTranslator::Texts{{"and", "und"}, {"GeneralUser GS", "Allgemein"}});
        EXPECT_STREQ(Load(25129), "und");
        EXPECT_STREQ(Load(64752), "GeneralUser GS") << "the SoundFont name is never translated";
        EXPECT_STREQ(Load(34), "Incorrect file format") << "untranslated texts stay English";
    }
    EXPECT_STREQ(Load(25129), "and") << "looked up anew after the translator is gone";
}

TEST(TextTable, FormatByIdFillsTheConversions)
{
    CString s;
    s.Format(25100, "triplets", 3, "quarter notes");
    EXPECT_STREQ(s, "It appears you are adding triplets to groups of 3 symbols containing quarter notes.\n\n"
                    "Do you want to apply this tuplet to similar beamed groupings?");

    s.Format(1u); // no entry: empty format, empty result
    EXPECT_TRUE(s.IsEmpty());
}

TEST(TextTable, FormatByIdFallsBackToEnglishWhenATranslationAsksForOtherArguments)
{
    const char* source = GetTextTableSource(25100);
    ASSERT_NE(source, nullptr);
    CString s;
    {
        // The conversions match the English ones in kind and order (string, integer, string), so
        // this text is used.
        FakeTranslator good(FakeTranslator::Texts{{source, "Triolen: %s, %i, %s"}});
        s.Format(25100, "a", 3, "b");
        EXPECT_STREQ(s, "Triolen: a, 3, b");
    }
    {
        // %s where the caller passes an integer would read garbage or crash.
        FakeTranslator bad(FakeTranslator::Texts{{source, "Triolen: %s, %s, %s %d"}});
        s.Format(25100, "a", 3, "b");
        // rfind with position 0 matches at the start only, so this checks that the result begins
        // with the English text.
        EXPECT_EQ(std::string(s).rfind("It appears you are adding a to groups of 3", 0), 0u);
    }
}

} // namespace
} // namespace jx
