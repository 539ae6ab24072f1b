/*
 * Takes document options through a full round trip: from an options owner into a document, through
 * the option block in a stream, into a second document and a fresh owner. Numbers and texts travel
 * in separate maps, and booleans go the same way. Each step uses new objects, so a value can
 * arrive only by way of the stream.
 */
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Core/DocumentOptionBlock.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// A document's options written into the score stream's option block and
// read back into another document keep every kind of value.
TEST(DocumentOptionsTest, OptionsTravelThroughTheScoreFileBlock)
{
    IPropertiesOwner options;
    RegisterDocumentOptions(options);
    options.SetPrefInt(optionPartNames, 3);
    options.SetPrefBool(8252, false);
    options.SetPrefString(8268, "Arial");   // "Dynamics" face
    options.SetInt(optionMeasureNumbersWhileOff, 1);
    CScoreDocumentCore document;
    document.SetNumberedOption(9000, 4);   // not the owner's: kept beside its values
    // Copies the owner's values into the document, which must already hold option 9000 to show
    // that it is not wiped.
    StoreDocumentOptions(options, document);
    EXPECT_EQ(document.GetNumberedOption(optionPartNames), 3);

    CLnfWriter writer;
    WriteDocumentOptionBlock(writer, document.GetNumberedOptions(), document.GetTextOptions());
    CLnfReader reader(writer, nullptr);
    std::map<UINT, int> numbers;
    std::map<UINT, CString> texts;
    ReadDocumentOptionBlock(reader, numbers, &texts);
    // The block must be consumed exactly, or whatever follows it in a stream would be misread.
    EXPECT_EQ(reader.GetPosition(), reader.GetLength());
    CScoreDocumentCore opened;
    opened.SetNumberedOptions(numbers);
    opened.SetTextOptions(texts);

    IPropertiesOwner reopened;
    RegisterDocumentOptions(reopened);
    LoadDocumentOptions(opened, reopened);
    EXPECT_EQ(reopened.GetPrefInt(optionPartNames), 3);
    EXPECT_FALSE(reopened.GetPrefBool(8252));
    EXPECT_STREQ(reopened.GetPrefString(8268), "Arial");
    // Option 8256 was not set in this test, so it must still read its default after the trip.
    EXPECT_STREQ(reopened.GetPrefString(8256), "Times New Roman");
    EXPECT_EQ(reopened.GetInt(optionMeasureNumbersWhileOff), 1);
    EXPECT_EQ(opened.GetNumberedOption(9000), 4);
}

} // namespace
} // namespace jx
