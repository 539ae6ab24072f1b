// The crop dump of a run: every crop the symbol nets were asked about on
// each recognized page, labelled with the page's input file and placed in
// that input page's pixels, so that the nets can be retrained on the passes'
// own crops against the page's truth.
#pragma once

#include "vantor/CropDump.h"

#include <map>
#include <mutex>
#include <string>

namespace jx {

class CPreparedPage;

class CPageCropDumps {
public:
    // Keeps the crops of page (from 1) that one recognition of it recorded,
    // in place of an earlier attempt's; their rectangles are moved from the
    // prepared page (when there is one) back to the input page. Called by
    // the recognition threads.
    void Keep(int page, const std::string& label, const vantor::CropDump& dump, const CPreparedPage* prepared);
    // Every kept crop in page order; false with the line to print when the
    // file cannot be written.
    bool Save(const std::string& path, std::string& error) const;

private:
    mutable std::mutex m_lock;
    std::map<int, vantor::CropDump> m_pages;
};

} // namespace jx
