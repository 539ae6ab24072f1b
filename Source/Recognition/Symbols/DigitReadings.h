// The digits the text reader gave for crops during one pass over a page.
// The tuplet readings beside and over neighbouring beams crop the same
// shapes again and again; a crop read once is not handed to a new engine
// a second time while the page's image stays the same.
#pragma once

#include "Geometry.h"

#include <vector>

namespace jx {

struct TDigitReading {
    CRect asked;
    int digit = -1;  // -1 for none
    CRect found;     // the digit's box; the crop asked when there is none
};

class CDigitReadings {
public:
    void Clear() { m_readings.clear(); }
    // The reading of the crop, or null when it has not been read.
    const TDigitReading* Find(const CRect& asked) const;
    void Add(const CRect& asked, int digit, const CRect& found);

private:
    std::vector<TDigitReading> m_readings;
};

} // namespace jx
