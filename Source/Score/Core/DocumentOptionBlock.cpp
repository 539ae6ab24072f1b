#include "Core/DocumentOptionBlock.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"

namespace jx {

namespace {

// Files before this version store "i" and "d" values in one byte.
constexpr std::uint16_t kOptionWideIntVersion = 528;
// Files before this version store a font's face name as a plain blob.
constexpr std::uint16_t kOptionFontNameVersion = 526;

} // namespace

void WriteDocumentOptionBlock(CLnfWriter& writer, const std::map<UINT, int>& options)
{
    for (const auto& [id, value] : options) {
        if (id == 0)
            continue;
        writer.WriteU32(id);
        writer.WriteU8('i');
        writer.WriteI32(value);
    }
    writer.WriteU32(0);
}

void ReadDocumentOptionBlock(CLnfReader& reader, std::map<UINT, int>& options)
{
    const bool wide = reader.GetVersion() >= kOptionWideIntVersion;
    for (;;) {
        const UINT id = reader.ReadU32();
        if (id == 0)
            return;
        const std::uint8_t kind = reader.ReadU8();
        switch (kind) {
        case 'b': options[id] = reader.ReadU8() != 0 ? 1 : 0; break;
        case 'i': options[id] = wide ? reader.ReadI32() : reader.ReadU8(); break;
        case '2': options[id] = reader.ReadI32(); break;
        case 'd': reader.Skip(wide ? 4 : 1); break;
        case 's':
        case 'p': {
            CString text;
            reader.ReadString(text, kLnfEncodingUtf8);
            break;
        }
        case 'f': {
            reader.Skip(5 * 4 + 8);
            if (reader.GetVersion() >= kOptionFontNameVersion) {
                CString face;
                reader.ReadString(face, kLnfEncodingUtf8);
            } else {
                reader.Skip(reader.ReadU16());
            }
            break;
        }
        default: reader.CheckValue(kind, 'b', 'b', "option kind"); break;
        }
    }
}

} // namespace jx
