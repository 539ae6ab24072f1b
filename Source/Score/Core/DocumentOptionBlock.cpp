/*
 * Moves document options between the option owner's property sets, the two maps kept by the
 * document, and a run of items in the score stream. Storing fills the maps from the owner and
 * loading hands them back, while the write and read functions work on maps alone. An item's kind
 * byte tells the reader how many bytes to take, whereas the owner's own item type decides which
 * setter a loaded number reaches.
 */
#include "Core/DocumentOptionBlock.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Core/LnfTextEncoding.h"
#include "Options/CPropertyItem.h"
#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"

namespace jx {

namespace {

// Files before this version store "i" and "d" values in one byte.
constexpr std::uint16_t kOptionWideIntVersion = 528;
// Files before this version store a font's face name as a plain blob.
constexpr std::uint16_t kOptionFontNameVersion = 526;

} // namespace

void WriteDocumentOptionBlock(CLnfWriter& writer, const std::map<UINT, int>& options,
                              const std::map<UINT, CString>& texts)
{
    for (const auto& [id, value] : options) {
        // Id 0 ends the block, so an option written under it would make the reader stop there and
        // leave the rest of the item unread.
        if (id == 0)
            continue;
        writer.WriteU32(id);
        // Booleans and '2' values go out as 'i' too. Nothing is lost, since they share one int map
        // and the owner's item type picks the setter on loading.
        writer.WriteU8('i');
        writer.WriteI32(value);
    }
    for (const auto& [id, text] : texts) {
        if (id == 0)
            continue;
        writer.WriteU32(id);
        writer.WriteU8('s');
        writer.WriteString(text, kLnfEncodingUtf8);
    }
    writer.WriteU32(0);
}

void ReadDocumentOptionBlock(CLnfReader& reader, std::map<UINT, int>& options, std::map<UINT, CString>* texts)
{
    const bool wide = reader.GetVersion() >= kOptionWideIntVersion;
    for (;;) {
        const UINT id = reader.ReadU32();
        if (id == 0)
            return;
        const std::uint8_t kind = reader.ReadU8();
        switch (kind) {
        case 'b': options[id] = reader.ReadU8() != 0 ? 1 : 0; break;
        // The narrow form is unsigned, so a file of version 527 yields 0 to 255, while version 528
        // takes four bytes and can hold negative values.
        case 'i': options[id] = wide ? reader.ReadI32() : reader.ReadU8(); break;
        case '2': options[id] = reader.ReadI32(); break;
        case 'd': reader.Skip(wide ? 4 : 1); break;
        case 's':
        case 'p': {
            CString text;
            reader.ReadString(text, kLnfEncodingUtf8);
            // The text has been read by now in either case, so a caller without a text map still
            // leaves the reader at the next id.
            if (texts != nullptr)
                (*texts)[id] = text;
            break;
        }
        case 'f': {
            reader.Skip(5 * 4 + 8);
            if (reader.GetVersion() >= kOptionFontNameVersion) {
                CString face;
                reader.ReadString(face, kLnfEncodingUtf8);
            } else {
                // The old name is a 16-bit byte count followed by that many bytes.
                reader.Skip(reader.ReadU16());
            }
            break;
        }
        // 'b' has its own case, so no byte arriving here can pass. Without a known kind the
        // value's length, and so the place of the next id, is unknown.
        default: reader.CheckValue(kind, 'b', 'b', "option kind"); break;
        }
    }
}

namespace {

void DocumentOptionsStoreSet(const IPropertiesOwner& owner, const CPropertySet* set, bool pref,
                             std::map<UINT, int>& numbers, std::map<UINT, CString>& texts)
{
    if (set == nullptr)
        return;
    for (const auto& [id, item] : set->m_items) {
        switch (item->GetType()) {
        case 'b': numbers[id] = (pref ? owner.GetPrefBool(id) : owner.GetBool(id)) ? 1 : 0; break;
        case 'i': numbers[id] = pref ? owner.GetPrefInt(id) : owner.GetInt(id); break;
        case '2':
            // The bits survive the signed map: 0xFFFFFFFF is held as -1, and the cast on loading
            // turns it back.
            numbers[id] = static_cast<int>(pref ? owner.GetPrefDWord(id) : owner.GetDWord(id));
            break;
        case 's': texts[id] = pref ? owner.GetPrefString(id) : owner.GetString(id); break;
        default: break;   // commands carry no value
        }
    }
}

void DocumentOptionsLoadSet(const CScoreDocumentCore& document, IPropertiesOwner& owner, const CPropertySet* set,
                            bool pref)
{
    if (set == nullptr)
        return;
    const std::map<UINT, int>& numbers = document.GetNumberedOptions();
    const std::map<UINT, CString>& texts = document.GetTextOptions();
    for (const auto& [id, item] : set->m_items) {
        const int type = item->GetType();
        if (type == 's') {
            const auto text = texts.find(id);
            if (text != texts.end() && !pref)
                owner.SetString(id, text->second);
            else if (text != texts.end())
                owner.SetPrefString(id, text->second);
            continue;
        }
        const auto number = numbers.find(id);
        // An option the document lacks keeps the value the owner already has.
        if (number == numbers.end())
            continue;
        switch (type) {
        case 'b': pref ? owner.SetPrefBool(id, number->second != 0) : owner.SetBool(id, number->second != 0); break;
        case 'i': pref ? owner.SetPrefInt(id, number->second) : owner.SetInt(id, number->second); break;
        case '2':
            pref ? owner.SetPrefDWord(id, static_cast<DWORD>(number->second))
                 : owner.SetDWord(id, static_cast<DWORD>(number->second));
            break;
        default: break;
        }
    }
}

} // namespace

void StoreDocumentOptions(const IPropertiesOwner& owner, CScoreDocumentCore& document)
{
    std::map<UINT, int> numbers = document.GetNumberedOptions();
    std::map<UINT, CString> texts = document.GetTextOptions();
    DocumentOptionsStoreSet(owner, owner.GetPrefSet(), true, numbers, texts);
    // The main set goes second, so a number or text whose id is in both sets ends up with the main
    // value.
    DocumentOptionsStoreSet(owner, owner.GetMainSet(), false, numbers, texts);
    document.SetNumberedOptions(std::move(numbers));
    document.SetTextOptions(std::move(texts));
}

void LoadDocumentOptions(const CScoreDocumentCore& document, IPropertiesOwner& owner)
{
    DocumentOptionsLoadSet(document, owner, owner.GetPrefSet(), true);
    DocumentOptionsLoadSet(document, owner, owner.GetMainSet(), false);
}

} // namespace jx
