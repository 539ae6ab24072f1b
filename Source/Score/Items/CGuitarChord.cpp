/*
 * Moves a chord record to and from the score file and turns its coded parts into text. Read and
 * Write mirror each other field by field, so a change to one must be made in the other. The two
 * free functions build parts of the chord's name and keep no state.
 */
#include "Items/CGuitarChord.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"

#include <cstring>

namespace jx {

void CGuitarChord::Read(CLnfReader& reader)
{
    Root = reader.ReadU8();
    Bass = reader.ReadU8();
    reader.ReadFixedString(KindText, sizeof(KindText), kLnfEncodingUtf8);
    reader.ReadFixedString(ExtensionText, sizeof(ExtensionText), kLnfEncodingUtf8);
    reader.ReadFixedString(AlterationText, sizeof(AlterationText), kLnfEncodingUtf8);
    // Read before the string words, since its high nibble sets how many follow: 0x65 gives six.
    Frame = reader.ReadU8();
    BaseFret = reader.ReadU8();
    // The frame's high nibble can name all 16 words the record holds.
    for (int i = 0; i < GetStringCount(); ++i)
        Strings[i] = reader.ReadU16();
}

void CGuitarChord::Write(CLnfWriter& writer) const
{
    writer.WriteU8(Root);
    writer.WriteU8(Bass);
    writer.WriteFixedString(KindText, sizeof(KindText), kLnfEncodingUtf8);
    writer.WriteFixedString(ExtensionText, sizeof(ExtensionText), kLnfEncodingUtf8);
    writer.WriteFixedString(AlterationText, sizeof(AlterationText), kLnfEncodingUtf8);
    writer.WriteU8(Frame);
    writer.WriteU8(BaseFret);
    for (int i = 0; i < GetStringCount(); ++i)
        writer.WriteU16(Strings[i]);
}

CString NormalizeChordKind(const CString& kind, bool longNames)
{
    const char* text = kind;
    // The comparison is case-sensitive, which is all that tells "M" (major) from "m" (minor).
    if (std::strcmp(text, "maj") == 0 || std::strcmp(text, "ma") == 0 || std::strcmp(text, "M") == 0)
        return longNames ? "maj" : "M";
    if (std::strcmp(text, "min") == 0 || std::strcmp(text, "mi") == 0 || std::strcmp(text, "m") == 0)
        return longNames ? "min" : "m";
    return kind;
}

CString ChordNoteName(std::uint8_t note)
{
    static constexpr char kLetters[] = " CDEFGAB";
    const int letter = note & 0x3F;
    // Indices past B are not made by the editor; they show as no letter.
    CString name(letter <= 7 ? kLetters[letter] : ' ', 1);
    // 0x44 is letter 4 with the sharp mark, so it gives "F#".
    if (note & kChordNoteSharp)
        name += "#";
    if (note & kChordNoteFlat)
        name += "b";
    return name;
}

} // namespace jx
