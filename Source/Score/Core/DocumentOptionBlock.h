// The document's numbered options inside the score file: a run of items,
// each a 32-bit option id, a kind byte and the value, ended by the id 0.
#pragma once

#include "WinTypes.h"

#include <map>

namespace jx {

class CLnfReader;
class CLnfWriter;

// Every option as an int item ("i").
void WriteDocumentOptionBlock(CLnfWriter& writer, const std::map<UINT, int>& options);
// Items of every kind are read; whole numbers ("b", "i", "2") are kept,
// scaled numbers, texts and fonts are read past and dropped, as the score
// model keeps no option of theirs. An unknown kind byte refuses the file.
void ReadDocumentOptionBlock(CLnfReader& reader, std::map<UINT, int>& options);

} // namespace jx
