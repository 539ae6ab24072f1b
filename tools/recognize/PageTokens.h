// The token file of a run: one page dict per page in the development set
// scorer's format, positions in the input page's pixels. The staves come
// from each page's stave list as recognition left it; the tokens from the
// recognized score; `located` holds what the page locator found.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

class QJsonArray;

namespace jx {

class CPreparedPage;
class CScore;
struct TStaveList;

struct TTokenStave {
    std::vector<double> lines;   // y of each line at the stave's middle
    double left = 0, right = 0, spacing = 0;
};

class CPageTokens {
public:
    // The staves of page (from 1), found on the prepared page when there is
    // one. Called by the recognition threads.
    void AddStaves(int page, const TStaveList& staves, const CPreparedPage* prepared);
    // A page of the run with its input size; pages not added write nothing.
    void AddPage(int page, int width, int height, int dpi);

    // The page dicts, in page order, with the score's tokens.
    QJsonArray ToJson(const CScore& score) const;

private:
    struct Page {
        int width = 0, height = 0, dpi = 0;
        std::vector<TTokenStave> staves;
    };
    mutable std::mutex m_lock;
    std::map<int, Page> m_pages;
};

} // namespace jx
