// The pages melvane-recognize reads: every page of its TIFF, BMP and PDF
// inputs (a PDF converted into a TIFF file of the run's folder first), each
// prepared at another resolution or degraded when asked, into a page file of
// that folder.
#pragma once

#include "PreparedPage.h"

#include <memory>
#include <string>
#include <vector>

namespace jx {

struct TPagePreparation {
    int dpi = 0;            // 0 keeps each page's own
    bool degrade = false;
    unsigned seed = 0;
};

struct TRecognizePage {
    std::string source;     // the input file, as named in messages
    int sourcePage = 0;     // from 1 within it
    std::string file;       // what recognition reads, and its page
    int filePage = 0;
    // The input page; of a page read as it is, set once it is read.
    int width = 0, height = 0, dpi = 0;
    // What was done to the page, for positions back on the input page; null
    // for a page read as it is.
    std::unique_ptr<CPreparedPage> prepared;
    // Why the page cannot be recognized; empty when it can.
    std::string failure;
};

// The pages of the inputs in order, read and prepared on up to `threads`
// threads; false with the line to print when an input cannot be read
// (missing, unreadable, not an image or a PDF that does not convert), the
// first such input's. Pages that cannot be prepared carry their failure.
bool CollectPages(const std::vector<std::string>& inputs, const TPagePreparation& preparation,
                  const std::string& folder, int threads, std::vector<TRecognizePage>& pages, std::string& error);

} // namespace jx
