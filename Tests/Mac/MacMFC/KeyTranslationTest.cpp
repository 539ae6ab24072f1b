/*
 * Checks the two lookup functions between Qt keys and Windows virtual key codes, first by counting
 * their entries and then by sample pairs. A result of 0 means that no entry exists. The directions
 * are separate mappings, so translating there and back need not return the starting key.
 */
#include "KeyTranslation.h"

#include <Qt>

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(KeyTranslation, TablesHoldTheirEntries)
{
    // Every Qt key of the first table is a Latin-1 code or a special key.
    int qtKeys = 0;
    // Covers the codes 0 to 0xFF and the 256 codes from 0x01000000, where Qt's special keys begin.
    for (int base : {0, 0x01000000})
        for (int key = base; key < base + 0x100; ++key)
            qtKeys += QtKeyToVirtualKey(key) != 0;
    EXPECT_EQ(qtKeys, 83);

    int virtualKeys = 0;
    for (int key = 0; key < 0x100; ++key)
        virtualKeys += VirtualKeyToQtKey(key) != 0;
    EXPECT_EQ(virtualKeys, 90);
}

TEST(KeyTranslation, QtKeyToVirtualKey)
{
    struct Case {
        int qtKey;
        int virtualKey;
    };
    // Several keys may share a code: Return and Enter both give 0x0D. BraceLeft has an entry while
    // BracketLeft has none.
    const Case cases[] = {
        {Qt::Key_0, 0x30},        {Qt::Key_9, 0x39},         {Qt::Key_A, 0x41},
        {Qt::Key_Z, 0x5A},        {Qt::Key_F1, 0x70},        {Qt::Key_F15, 0x7E},
        {Qt::Key_F16, 0},         {Qt::Key_Left, 0x25},      {Qt::Key_Down, 0x28},
        {Qt::Key_BraceLeft, 0xDB}, {Qt::Key_BracketLeft, 0},  {Qt::Key_BraceRight, 0xDD},
        {Qt::Key_Return, 0x0D},   {Qt::Key_Enter, 0x0D},     {Qt::Key_Equal, 0x92},
        {Qt::Key_Asterisk, 0x6A}, {Qt::Key_QuoteLeft, 0xDE}, {Qt::Key_NumLock, 0x90},
        {Qt::Key_Escape, 0x1B},   {Qt::Key_Alt, 0},          {0x61 /* a */, 0},
        // Codes with modifier bits or beyond the key range have no entry.
        {Qt::Key_unknown, 0},     {(Qt::SHIFT | Qt::Key_A).toCombined(), 0}, {-1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtKeyToVirtualKey(c.qtKey), c.virtualKey) << std::hex << c.qtKey;
}

TEST(KeyTranslation, VirtualKeyToQtKey)
{
    struct Case {
        int virtualKey;
        int qtKey;
    };
    // 0x30 and 0x60 both give Key_0, and 0xDB gives BracketLeft although BraceLeft is what maps to
    // it. 0x141 must not be cut to its low byte 0x41, the code of A.
    const Case cases[] = {
        {0x30, Qt::Key_0},          {0x5A, Qt::Key_Z},           {0x70, Qt::Key_F1},
        {0x7E, Qt::Key_F15},        {0x7F, 0},                   {0x26, Qt::Key_Up},
        {0x60, Qt::Key_0},          {0x69, Qt::Key_9},           {0xDB, Qt::Key_BracketLeft},
        {0xDD, Qt::Key_BracketRight}, {0x0D, Qt::Key_Enter},     {0xDE, Qt::Key_QuoteLeft},
        {0x6D, Qt::Key_Minus},      {0x6B, Qt::Key_Plus},        {0x92, 0},
        {0x6A, 0},                  {0x12, 0},                   {0x100 + 0x41, 0},
        {-1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyToQtKey(c.virtualKey), c.qtKey) << std::hex << c.virtualKey;
}

} // namespace
} // namespace jx
