// Ids and type tags of score objects.
//
// An id is unsigned 32-bit, unique within its document, 0 meaning none; new
// ids come from the document's counter, pre-incremented. A tag is four ASCII
// characters packed big-endian (the first in the highest byte), the same
// number that frames the object's record in the score stream.
#pragma once

#include "CString.h"

#include <cstdint>

namespace jx {

using ScoreId = std::uint32_t;
constexpr ScoreId kNoScoreId = 0;

constexpr std::uint32_t MakeScoreTag(const char (&text)[5])
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24)
         | (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16)
         | (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8)
         | static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

// The four characters of a tag, for messages and logs.
CString ScoreTagText(std::uint32_t tag);

} // namespace jx
