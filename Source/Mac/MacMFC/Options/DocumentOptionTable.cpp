#include "Options/OptionTables.h"

#include "Options/IPropertiesOwner.h"
#include "TextTable.h"

namespace jx {

namespace {

// One row of the text-symbol page: face, bold, italic, underline, size.
struct DocumentTextSymbolRow {
    UINT firstId;
    const char* face;
    bool bold;
    bool italic;
};

constexpr DocumentTextSymbolRow kDocumentTextSymbolRows[] = {
    {8256, "Times New Roman", true, true},    // multimeasure rests
    {8262, "Times New Roman", true, true},    // tuplets
    {8268, "Times New Roman", true, true},    // dynamics
    {8274, "Times New Roman", true, true},    // coda markings
    {8280, "Times New Roman", true, true},    // tempo
    {8286, "Times New Roman", false, true},   // expression
    {8293, "Arial", false, false},            // measure numbers
};

constexpr int kDocumentTextStylesCommand = 33212;

void RegisterDocumentTextSymbols(IPropertiesOwner& owner)
{
    for (const DocumentTextSymbolRow& row : kDocumentTextSymbolRows) {
        owner.AddString(row.firstId, false, row.face, false);
        owner.AddBool(row.firstId + 1, false, row.bold);
        owner.AddBool(row.firstId + 2, false, row.italic);
        owner.AddBool(row.firstId + 3, false, false);
        owner.AddInt(row.firstId + 4, false, 100);
    }
    owner.AddCommand(8292, kDocumentTextStylesCommand);
}

void RegisterDocumentPlayback(IPropertiesOwner& owner)
{
    owner.AddInt(8321, false, 0);
    owner.AddBool(optionSwing, false, false);
    owner.AddBool(optionRandomizer, false, false);
    owner.AddInt(optionRandomStart, false, 5);
    owner.AddInt(optionRandomVelocity, false, 15);
    owner.AddBool(8388, false, false);
}

} // namespace

void RegisterSharedDocumentPages(IPropertiesOwner& owner)
{
    // Systems
    owner.AddInt(optionPartNames, true, 5);
    owner.AddBool(8241, true, true);
    owner.AddInt(8242, true, 1);
    owner.AddInt(optionMeasureNumberAppearance, true, 2);
    owner.AddInt(8254, true, 0);
    owner.AddInt(8247, true, 0);
    owner.AddInt(8248, true, 0);
    owner.AddBool(8352, true, true);
    owner.AddBool(8251, true, true);
    owner.AddBool(8252, true, true);
    owner.AddBool(8253, true, true);
    // Score symbols
    owner.AddInt(8208, true, 0);
    owner.AddBool(8209, true, false);
    owner.AddString(8213, true, "Times New Roman", false);
    owner.AddInt(8214, true, 100);
    owner.AddBool(8225, true, true);
    // Page numbers
    owner.AddInt(8244, true, 2);
    owner.AddInt(8245, true, 2);
    owner.AddInt(8246, true, 1);
    owner.AddInt(8300, true, 1);
}

void RegisterDocumentOptions(IPropertiesOwner& owner)
{
    // A document's changes travel in its file, never to the program's
    // profile.
    owner.CreatePrefSet(false);
    owner.SetPrefTitle(GetTextTableEntry(54016));
    RegisterDocumentOptionItems(owner);
    owner.CreateMainSet(false);
    owner.AddInt(optionMeasureNumbersWhileOff, false, 2);
}

void RegisterDocumentOptionItems(IPropertiesOwner& owner)
{
    RegisterDocumentTextSymbols(owner);
    RegisterSharedDocumentPages(owner);
    RegisterDocumentPlayback(owner);
}

} // namespace jx
