// The token file of a run: one page dict per page in the development set
// scorer's format, positions in the input page's pixels. The staves come
// from each page's stave list as recognition left it; the tokens from the
// recognized score; `located` holds what the page locator found.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class QJsonArray;

namespace jx {

class CLocPage;
class CPreparedPage;
class CScore;
class CSystem;
struct TStaveList;

// One finding of the page locator: its kind, stave, box (left, top, right,
// bottom) and value.
struct TTokenLocated {
    std::string kind;
    int stave = 0;
    double box[4] = {0, 0, 0, 0};
    int value = 0;
    // Written as the value instead when not empty.
    std::string text;
};

struct TTokenStave {
    std::vector<double> lines;   // y of each line at the stave's middle
    double left = 0, right = 0, spacing = 0;
};

class CPageTokens {
public:
    // The staves of page (from 1), found on the prepared page when there is
    // one. Called by the recognition threads. turned: the degrees by which
    // the job turned the page (width x height pixels) before its staves were
    // found; they are turned back.
    void AddStaves(int page, const TStaveList& staves, const CPreparedPage* prepared, double turned, int width,
                   int height);
    // What the locator of page (from 1) found before its reset: every
    // stave's barlines and the validated system barlines. turned: the
    // degrees by which the job turned the page before it was recognized.
    void AddLocated(int page, const CLocPage& locator, const CPreparedPage* prepared, double turned);
    // A recognized page of the run with its input size and the measure
    // columns it added to the score, in order (and those that start a
    // system); pages not added write nothing.
    void AddPage(int page, int width, int height, int dpi, std::vector<const CSystem*> columns,
                 std::set<const CSystem*> systemStarts);

    // The page dicts, in page order, with the score's tokens. Each page
    // keeps the columns it added that the finished score still holds:
    // finishing merges some columns away, and a merge on one page must not
    // move the measures of the pages after it.
    QJsonArray ToJson(const CScore& score) const;

private:
    struct Page {
        int width = 0, height = 0, dpi = 0;
        // Compared, never followed: a column merged away is gone.
        std::set<const CSystem*> columns;
        std::set<const CSystem*> systemStarts;
        std::vector<TTokenStave> staves;
        std::vector<TTokenLocated> located;
    };
    mutable std::mutex m_lock;
    std::map<int, Page> m_pages;
};

} // namespace jx
