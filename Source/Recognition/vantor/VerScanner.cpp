/*
 * Splits the ink of a page region into connected objects. Each sample is first judged ink or
 * white, and the ink of every column is stored as vertical runs with inclusive first and last
 * rows. A sweep from left to right then attaches each run to the objects it touches in the column
 * before, uniting objects that meet and setting aside those that end. The sweep reads the runs of
 * the first step, so the order in Run matters. Runs within a column stay sorted by first row,
 * which merging and the bounding box rely on.
 */
#include "vantor/VerScanner.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace vantor {

namespace {

constexpr std::uint8_t kDarkestLight = 170;   // samples up to this are ink

// Inserts before the first run whose first row is not smaller.
void InsertByFirstRow(std::vector<VerRun>& runs, VerRun run)
{
    auto at = std::find_if(runs.begin(), runs.end(),
                           [&](VerRun r) { return VerRunFirst(r) >= VerRunFirst(run); });
    runs.insert(at, run);
}

// Unites two objects column by column; on equal first rows the receiver's
// run comes first.
void MergeInto(VerObject& into, const VerObject& from)
{
    for (const auto& [column, runs] : from.columns) {
        // A column the receiver lacks is created empty here, and the merge then simply copies the
        // other object's runs.
        auto& target = into.columns[column];
        std::vector<VerRun> merged;
        merged.reserve(target.size() + runs.size());
        std::merge(target.begin(), target.end(), runs.begin(), runs.end(), std::back_inserter(merged),
                   [](VerRun a, VerRun b) { return VerRunFirst(a) < VerRunFirst(b); });
        target = std::move(merged);
    }
}

bool Touches(const VerObject& object, std::uint32_t column, VerRun run)
{
    // Column 0 has no left neighbour, and the unsigned subtraction below would wrap around.
    if (column == 0)
        return false;
    auto it = object.columns.find(column - 1);
    if (it == object.columns.end())
        return false;
    const std::int32_t first = VerRunFirst(run);
    const std::int32_t last = VerRunLast(run);
    return std::any_of(it->second.begin(), it->second.end(), [&](VerRun p) {
        // The slack of one row lets runs that meet only at a corner count as touching. Beside a
        // run of rows 10 to 14, one starting at row 15 touches (14 >= 14), while one starting at
        // row 16 does not (14 < 15).
        return VerRunLast(p) >= first - 1 && last >= VerRunFirst(p) - 1;
    });
}

} // namespace

Rect VerObject::GetBoundingBox() const
{
    if (columns.empty())
        return {};
    std::int32_t top = INT32_MAX;
    std::int32_t bottom = INT32_MIN;
    for (const auto& [column, runs] : columns) {
        if (runs.empty())
            continue;
        // Runs of a column are sorted and do not overlap, so the first holds the top row and the
        // last the bottom row.
        top = std::min(top, VerRunFirst(runs.front()));
        bottom = std::max(bottom, VerRunLast(runs.back()));
    }
    const auto firstColumn = static_cast<std::int32_t>(columns.begin()->first);
    const auto lastColumn = static_cast<std::int32_t>(columns.rbegin()->first);
    // Both ends are inclusive, hence the added one: rows 10 to 14 give a height of 5.
    return {firstColumn, top, lastColumn - firstColumn + 1, bottom - top + 1};
}

VerScanner::VerScanner(std::shared_ptr<Image> page, const Rect& rect)
    : RecogTask(std::move(page)), m_rect(rect)
{
    // An all-zero rectangle stands for the whole page. The test reads m_page because the parameter
    // has already been moved into the base class.
    if (m_rect == Rect{} && m_page) {
        m_rect.width = m_page->Width();
        m_rect.height = m_page->Height();
    }
}

bool VerScanner::Run()
{
    // Clearing comes before the resize in BuildColumnRuns, which by itself would keep the runs of
    // an earlier scan.
    m_columns.clear();
    m_objects = {};
    BuildColumnRuns();
    BuildObjects();
    return true;
}

void VerScanner::BuildColumnRuns()
{
    // Indexed by page column, not by offset in the rectangle: x 100 and width 50 give 150 entries,
    // the first 100 of them empty. Objects therefore carry page coordinates.
    m_columns.resize(static_cast<std::size_t>(std::max(0, m_rect.x + m_rect.width)));
    if (!m_page)
        return;
    const Image& page = *m_page;
    // Callers pass rectangles inside the page; one reaching outside is clipped.
    const int left = std::max(0, m_rect.x);
    const int right = std::min(page.Width(), m_rect.x + m_rect.width);
    const int top = std::max(0, m_rect.y);
    const int bottom = std::min(page.Height(), m_rect.y + m_rect.height);
    if (left >= right)
        return;
    // Row by row, for the cache: each column keeps the start of its open run.
    // A row is first reduced to one ink flag per column; where eight flags
    // match the row above, no run starts or ends and the columns are passed
    // over together. The flag rows are padded to whole words with white.
    const std::size_t columns = static_cast<std::size_t>(right - left);
    // Rounds up to a multiple of eight, so 13 columns take 16 flags and the last comparison stays
    // inside the buffers.
    const std::size_t padded = (columns + 7) / 8 * 8;
    // The row above the region counts as white, so ink in the top row opens a run there.
    std::vector<std::uint8_t> dark(padded, 0), wasDark(padded, 0);
    std::vector<int> start(columns, -1);
    for (int row = top; row < bottom; ++row) {
        const std::uint8_t* samples = page.Data() + static_cast<std::size_t>(row) * page.Width() + left;
        for (std::size_t c = 0; c < columns; ++c)
            dark[c] = samples[c] <= kDarkestLight ? 1 : 0;
        for (std::size_t word = 0; word < padded; word += 8) {
            if (std::memcmp(dark.data() + word, wasDark.data() + word, 8) == 0)
                continue;
            // The padding has no entry in start or m_columns, so the last word stops at the real
            // columns.
            for (std::size_t c = word; c < std::min(word + 8, columns); ++c) {
                if (dark[c] == wasDark[c])
                    continue;
                if (dark[c] != 0) {
                    start[c] = row;
                } else {
                    // The current row is already white, so the run ended one row earlier. Rows are
                    // read downwards, which leaves each column's runs sorted.
                    m_columns[static_cast<std::size_t>(left) + c].push_back(MakeVerRun(start[c], row - 1));
                    start[c] = -1;
                }
            }
        }
        dark.swap(wasDark);
    }
    // Ink reaching the bottom edge never met a white row, so its run is still open and is closed
    // at the last row read.
    for (std::size_t c = 0; c < columns; ++c) {
        if (start[c] >= 0)
            m_columns[static_cast<std::size_t>(left) + c].push_back(MakeVerRun(start[c], bottom - 1));
    }
}

void VerScanner::BuildObjects()
{
    struct Active {
        std::shared_ptr<VerObject> object;
        bool touched = false;
    };
    // Between columns, active holds the objects with a run in the column just passed, the only
    // ones the next column can touch.
    std::vector<Active> active;
    std::vector<Active> fresh;
    for (std::size_t col = 0; col < m_columns.size(); ++col) {
        const auto column = static_cast<std::uint32_t>(col);
        for (VerRun run : m_columns[col]) {
            Active* receiver = nullptr;
            for (std::size_t i = 0; i < active.size();) {
                if (!Touches(*active[i].object, column, run)) {
                    ++i;
                    continue;
                }
                if (!receiver) {
                    InsertByFirstRow(active[i].object->columns[column], run);
                    active[i].touched = true;
                    receiver = &active[i];
                    ++i;
                    continue;
                }
                // This run bridges two objects. Two strokes at rows 0 to 2 and 10 to 12 stay apart
                // until a run of rows 0 to 12 touches both; the first takes the run and absorbs
                // the second. The erased entry lies behind the receiver, so that pointer stays
                // valid, and i stays put because the next entry has moved into its place.
                MergeInto(*receiver->object, *active[i].object);
                active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
            }
            if (!receiver) {
                auto object = std::make_shared<VerObject>();
                object->columns[column].push_back(run);
                fresh.push_back({std::move(object), false});
            }
        }
        // An object without a run in this column cannot be touched by the next one, so it is
        // finished. Going backwards keeps an erase from shifting entries still to be visited.
        for (std::size_t i = active.size(); i-- > 0;) {
            if (!active[i].touched) {
                m_objects.push_back(std::move(active[i].object));
                active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        for (auto& entry : active)
            entry.touched = false;
        // New objects join only now; added earlier, they would look untouched and be closed in the
        // column where they began.
        for (auto& entry : fresh)
            active.push_back(std::move(entry));
        fresh.clear();
    }
    // What remains reaches the last column, so no later column was there to close it.
    for (std::size_t i = active.size(); i-- > 0;)
        m_objects.push_back(std::move(active[i].object));
}

} // namespace vantor
