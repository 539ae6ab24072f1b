// The export fixture with the means to place chords, rests, spans and the
// items that stand beside the notes, for the notation and direction tests.
#pragma once

#include "MusicXmlExportFixture.h"

#include "Items/CLongChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Operations/COpLongChunk.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace jx::test {

// A note pitch of the own staff: the anchor bits and the step (0x8000 the
// bottom line).
constexpr std::int32_t kItemExportBottomLine = kNoteAnchorOwn | 0x8000;

class MusicXmlItemExportTest : public MusicXmlExportTest {
protected:
    MusicXmlItemExportTest() { Clef(0, 0, clefTreble); }

    CVerticalEventChunk& Event(CMeasure& measure, std::int32_t position)
    {
        CVerticalEventChunk* event = measure.FindEventAtPosition(position, false, false);
        return event ? *event : *CVerticalEventChunk::Insert(transaction, measure, position);
    }
    // A chord of the code with one note per step, in voice slot 0.
    CStemChunk& Chord(CMeasure& measure, std::int32_t position, int code, std::initializer_list<int> steps)
    {
        CStemChunk* chord = nullptr;
        Step([&] {
            chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, Event(measure, position), 0, code));
            for (int step : steps)
                CNoteChunk::Insert(transaction, *chord, kItemExportBottomLine + step);
        });
        return *chord;
    }
    // Chords of the code, one note each, at 0x1000 and every 0x2000 after.
    std::vector<CStemChunk*> Chords(CMeasure& measure, int count, int code)
    {
        std::vector<CStemChunk*> chords;
        for (int i = 0; i < count; ++i)
            chords.push_back(&Chord(measure, 0x1000 + 0x2000 * i, code, {4}));
        return chords;
    }
    // A span of the tag on the staff with its markers in the measures.
    template <class Data>
    Data& Line(std::uint32_t tag, CMeasure& from, std::int32_t begin, CMeasure& to, std::int32_t end,
               std::int32_t subtype = 0, int staff = 0)
    {
        Data* data = nullptr;
        Step([&] {
            const ScoreId id = transaction.NextId();
            transaction.Execute(std::make_unique<COpLongChunkCreate>(score, Staff(staff), tag, id, subtype));
            data = dynamic_cast<Data*>(Staff(staff).FindLongChunkData(id));
            transaction.Execute(std::make_unique<COpLongChunkEndCreate>(score, *data, from, data->GetBeginTag(),
                                                                         transaction.NextId(), begin));
            transaction.Execute(std::make_unique<COpLongChunkEndCreate>(score, *data, to, data->GetEndTag(),
                                                                         transaction.NextId(), end));
        });
        return *data;
    }
    // A span without markers of the tag joining the members.
    template <class Data>
    Data& Join(std::uint32_t tag, std::initializer_list<CChunk*> members, int staff = 0)
    {
        Data* data = nullptr;
        Step([&] {
            const ScoreId id = transaction.NextId();
            transaction.Execute(std::make_unique<COpLongChunkCreate>(score, Staff(staff), tag, id, 0));
            data = dynamic_cast<Data*>(Staff(staff).FindLongChunkData(id));
            for (CChunk* member : members)
                transaction.Execute(std::make_unique<COpLongChunkAssociate>(score, *data, *member));
        });
        return *data;
    }

    // The exported file's text, as the writer wrote it.
    std::string ExportedText(const char* name = "song.xml")
    {
        Export(name);
        return ReadXmlTestFile(folder.Path(name));
    }
};

// An element's attributes and text as "name[a=1,b=2]:text", its children
// after it in braces; the compact form the tables compare.
inline std::string ItemExportShape(const CJXXmlElement* element)
{
    std::string shape = std::string(element->GetName());
    std::string attributes;
    for (const CJXXmlAttribute* attribute = element->GetFirstAttribute(); attribute;
         attribute = attribute->GetNextAttribute())
        attributes += (attributes.empty() ? "" : ",") + std::string(attribute->GetName()) + "=" +
                      std::string(attribute->GetValue());
    if (!attributes.empty())
        shape += "[" + attributes + "]";
    if (!element->GetFirstChild() && !element->GetText().IsEmpty())
        shape += ":" + std::string(element->GetText());
    std::string children;
    for (const CJXXmlElement* child = element->GetFirstChild(); child; child = child->GetNextSibling())
        children += (children.empty() ? "" : " ") + ItemExportShape(child);
    if (!children.empty())
        shape += "{" + children + "}";
    return shape;
}

// The shape of each note's "notations" ("-" for a note without), in order.
inline std::vector<std::string> NotationShapes(const CJXXmlElement* root)
{
    std::vector<std::string> shapes;
    for (const CJXXmlElement* note : ExportAll(root, "note")) {
        const auto notations = ExportAll(note, "notations");
        shapes.push_back(notations.empty() ? "-" : ItemExportShape(notations.front()));
    }
    return shapes;
}

} // namespace jx::test
