// The record of one handed-out page, which every step of the page reads,
// the statistics a page result keeps, and the context a recognition thread
// shares with its page recognizer.
#pragma once

#include "WinTypes.h"

#include <climits>
#include <cstdint>

struct Pix;

namespace jx {

class CPageResult;
class CRecogItem;
class CScore;
struct ImageBuffer;

struct TRecogPageInfo {
    char fileName[256];                 // UTF-8, zero-terminated
    int page;                           // from 1 inside the file
    BITMAPINFOHEADER* bilevelHeader;    // the item's one-bit page (header, palette, bits)
    ImageBuffer* greyPage;              // its pixels are let go once the symbol nets hold their copy
    Pix* textPage;
    std::int16_t paperClass;            // 0 to 3 from the list's largest page
    std::int16_t landscape;
    double paperWidth;                  // inches
    double paperHeight;
    int preset;                         // always 4
    int recognizeText;
    int recognizeTuplets;
    int skewTest;                       // 1: skewed staves fail the page
    int skew;                           // the skew that failed it, else 0
    CRecogItem* item;
    BYTE newPart;                       // items were passed over before this page
};

// Systems found, pages, the largest staves per system with its count and
// page, the smallest likewise.
struct TRecogStatistics {
    int systems = 0;
    int pages = 0;
    int largest = 0;
    int largestCount = 0;
    int largestPage = 0;
    int smallest = INT_MAX;
    int smallestCount = 0;
    int smallestPage = 0;
};

// What a recognition thread holds of its current page.
struct TRecogThreadContext {
    BITMAPINFOHEADER* bilevelHeader = nullptr;
    ImageBuffer* greyPage = nullptr;
    Pix* textPage = nullptr;
    CScore* pageScore = nullptr;
    CPageResult* pageResult = nullptr;
};

} // namespace jx
