// The document's numbered options inside the score file: a run of items,
// each a 32-bit option id, a kind byte and the value, ended by the id 0.
#pragma once

#include "CString.h"
#include "WinTypes.h"

#include <map>

namespace jx {

class CLnfReader;
class CLnfWriter;
class CScoreDocumentCore;
class IPropertiesOwner;

// Every whole-number option as an int item ("i"), then every text option as
// a text item ("s").
void WriteDocumentOptionBlock(CLnfWriter& writer, const std::map<UINT, int>& options,
                              const std::map<UINT, CString>& texts = {});
// Items of every kind are read; whole numbers ("b", "i", "2") and texts
// ("s", "p") are kept, scaled numbers and fonts are read past and dropped,
// as no document option is of their kinds. An unknown kind byte refuses the
// file.
void ReadDocumentOptionBlock(CLnfReader& reader, std::map<UINT, int>& options,
                             std::map<UINT, CString>* texts = nullptr);

// The document's options owner and the values its score file carries: the
// owner's bool, int and text items of both sets into the document, and the
// document's values back into the items of the same id and kind (values of
// ids the owner does not have are left in the document).
void StoreDocumentOptions(const IPropertiesOwner& owner, CScoreDocumentCore& document);
void LoadDocumentOptions(const CScoreDocumentCore& document, IPropertiesOwner& owner);

} // namespace jx
