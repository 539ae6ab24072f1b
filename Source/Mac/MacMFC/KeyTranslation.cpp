/*
 * Translates key codes in both directions through two constant tables, each built on the first
 * call that needs it. Both start from the same arithmetic runs and then add their own single keys,
 * so an entry added to one list does not appear in the other direction. A code that is in neither
 * the runs nor the list comes back as 0.
 */
#include "KeyTranslation.h"

#include <Qt>

#include <map>

namespace jx {

namespace {

using KeyTable = std::map<int, int>;

// Digits, letters, F1-F15 and the arrows keep their order in both codes.
void AddCommonRuns(KeyTable& table, bool qtToVirtual)
{
    // One list of runs serves both tables; only the side used as the map key changes. emplace
    // leaves an existing key alone, so the first entry for a key wins.
    const auto add = [&](int qtKey, int virtualKey) {
        if (qtToVirtual)
            table.emplace(qtKey, virtualKey);
        else
            table.emplace(virtualKey, qtKey);
    };
    for (int i = 0; i < 10; ++i)
        add(Qt::Key_0 + i, 0x30 + i);
    for (int i = 0; i < 26; ++i)
        add(Qt::Key_A + i, 0x41 + i);
    for (int i = 0; i < 15; ++i)
        add(Qt::Key_F1 + i, 0x70 + i);
    // The order is left, up, right, down on both sides: i = 2 pairs Qt::Key_Right with 0x27.
    for (int i = 0; i < 4; ++i)
        add(Qt::Key_Left + i, 0x25 + i);
}

const KeyTable& QtToVirtual()
{
    // A function-local static is initialised once, even when threads race for the first call, and
    // the returned reference stays valid afterwards.
    static const KeyTable table = [] {
        KeyTable t;
        AddCommonRuns(t, true);
        t.insert({
            {Qt::Key_Tab, 0x09},        {Qt::Key_CapsLock, 0x14},   {Qt::Key_Shift, 0x10},
            {Qt::Key_Control, 0x11},    {Qt::Key_Backspace, 0x08},  {Qt::Key_Return, 0x0D},
            {Qt::Key_Enter, 0x0D},      {Qt::Key_Space, 0x20},      {Qt::Key_BraceLeft, 0xDB},
            {Qt::Key_BraceRight, 0xDD}, {Qt::Key_Backslash, 0xDC},  {Qt::Key_Semicolon, 0xBA},
            {Qt::Key_QuoteLeft, 0xDE},  {Qt::Key_Comma, 0xBC},      {Qt::Key_Period, 0xBE},
            {Qt::Key_Slash, 0xBF},      {Qt::Key_Escape, 0x1B},     {Qt::Key_Insert, 0x2D},
            {Qt::Key_Delete, 0x2E},     {Qt::Key_Home, 0x24},       {Qt::Key_End, 0x23},
            {Qt::Key_PageUp, 0x21},     {Qt::Key_PageDown, 0x22},   {Qt::Key_NumLock, 0x90},
            {Qt::Key_Equal, 0x92},      {Qt::Key_Asterisk, 0x6A},   {Qt::Key_Minus, 0x6D},
            {Qt::Key_Plus, 0x6B},
        });
        return t;
    }();
    return table;
}

const KeyTable& VirtualToQt()
{
    static const KeyTable table = [] {
        KeyTable t;
        AddCommonRuns(t, false);
        // 0x65 and 0x35 both give Qt::Key_5, so the Qt key alone does not tell the keypad from the
        // main row.
        for (int i = 0; i < 10; ++i)
            t.emplace(0x60 + i, Qt::Key_0 + i);   // keypad digits
        t.insert({
            {0x09, Qt::Key_Tab},         {0x14, Qt::Key_CapsLock},     {0x10, Qt::Key_Shift},
            {0x11, Qt::Key_Control},     {0x08, Qt::Key_Backspace},    {0x0D, Qt::Key_Enter},
            {0x20, Qt::Key_Space},       {0xDB, Qt::Key_BracketLeft},  {0xDD, Qt::Key_BracketRight},
            {0xDC, Qt::Key_Backslash},   {0xBA, Qt::Key_Semicolon},    {0xDE, Qt::Key_QuoteLeft},
            {0xBC, Qt::Key_Comma},       {0xBE, Qt::Key_Period},       {0xBF, Qt::Key_Slash},
            {0x1B, Qt::Key_Escape},      {0x2D, Qt::Key_Insert},       {0x2E, Qt::Key_Delete},
            {0x24, Qt::Key_Home},        {0x23, Qt::Key_End},          {0x21, Qt::Key_PageUp},
            {0x22, Qt::Key_PageDown},    {0x90, Qt::Key_NumLock},      {0x6D, Qt::Key_Minus},
            {0x6B, Qt::Key_Plus},
        });
        return t;
    }();
    return table;
}

// No entry in either table has the value 0, so 0 can stand for a missing key.
int Lookup(const KeyTable& table, int key)
{
    const auto found = table.find(key);
    return found != table.end() ? found->second : 0;
}

} // namespace

int QtKeyToVirtualKey(int qtKey) { return Lookup(QtToVirtual(), qtKey); }

int VirtualKeyToQtKey(int virtualKey) { return Lookup(VirtualToQt(), virtualKey); }

} // namespace jx
