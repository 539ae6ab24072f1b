/*
 * Turns a rectangle of a page into the input of a neural net, runs the net and reports the winning
 * classes. Load or Adopt must come first, since they supply the model and size the buffer that
 * Compute fills. Classify sorts all the classes through RankClasses, while ClassifyBest and
 * ClassifyPrepared scan the outputs once for the top two. The model is shared and constant, but
 * the outputs belong to the object and are overwritten by the next Compute.
 */
#include "vantor/LearnedNet.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vantor {

LearnedNet::~LearnedNet() = default;

bool LearnedNet::Load()
{
    // Dropping the old model first means that an exception from Build leaves the net unloaded, not
    // running on its former weights.
    Unload();
    Adopt(NetModel::Build(GetWeights(), GetWeightCount(), GetClassCount()));
    return m_loaded;
}

void LearnedNet::Unload()
{
    // The class count and the outputs stay, so Output still answers with the old values; only
    // Compute refuses to run.
    m_loaded = false;
    m_model.reset();
}

void LearnedNet::Adopt(std::shared_ptr<const NetModel> model)
{
    m_loaded = false;
    m_model = std::move(model);
    m_classes = m_model->Classes();
    // The model writes through a bare pointer, so the buffer must have the padded length;
    // m_classes keeps the true count.
    m_outputs.assign(static_cast<std::size_t>(NetModel::Padded(m_classes)), 0.0f);
    m_ranking.clear();
    m_loaded = true;
}

float LearnedNet::Output(int index) const
{
    // The limit is the class count, not the buffer's length, so the padding is out of reach.
    // Before the first load every index throws.
    if (index < 0 || index >= m_classes)
        throw std::out_of_range("vantor::LearnedNet: no such output");
    return m_outputs[static_cast<std::size_t>(index)];
}

void LearnedNet::Compute(const Image& picture)
{
    if (!m_loaded)
        throw std::logic_error("vantor::LearnedNet: computed before it was loaded");
    // The model receives no dimensions with the pointer, so a picture of the wrong size has to be
    // stopped here.
    if (picture.Width() != shape::kInputSize || picture.Height() != shape::kInputSize
        || picture.Channels() != 1 || picture.Depth() != 1)
        throw std::invalid_argument("vantor::LearnedNet: the input is not a 29 x 29 grey picture");
    m_model->Compute(picture.Data(), m_outputs.data());
}

namespace {

// Rounds towards minus infinity, also for rectangles that start left of or above the page: -5 by 4
// gives -((5 + 3) / 4) = -2, where plain division gives -1.
int FloorDivide(int value, int divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }

// The rectangle's cut with every sample the mean of a square of reduction
// pixels a side; the squares lie on the page's own grid, so that a page
// drawn at twice the scale gives back the cut of the page itself.
Image ReducedCrop(const Image& page, const Rect& rect, int reduction)
{
    // Left and top round down, right and bottom round up, so the squares cover the whole
    // rectangle: x = 5, width = 6 and reduction = 4 give left 1 and right 3, which cuts pixels 4
    // to 11.
    const int left = FloorDivide(rect.x, reduction), top = FloorDivide(rect.y, reduction);
    const int right = FloorDivide(rect.x + rect.width + reduction - 1, reduction);
    const int bottom = FloorDivide(rect.y + rect.height + reduction - 1, reduction);
    const Image cut = page.Crop(left * reduction, top * reduction, (right - left) * reduction,
                                (bottom - top) * reduction);
    Image reduced(right - left, bottom - top);
    const int area = reduction * reduction;
    for (int y = 0; y < reduced.Height(); ++y)
        for (int x = 0; x < reduced.Width(); ++x) {
            int sum = 0;
            for (int dy = 0; dy < reduction; ++dy)
                for (int dx = 0; dx < reduction; ++dx)
                    sum += cut.At(x * reduction + dx, y * reduction + dy);
            reduced.At(x, y) = static_cast<std::uint8_t>(sum / area);
        }
    return reduced;
}

} // namespace

Image LearnedNet::PrepareInput(const Image& page, const Rect& rect, int reduction)
{
    // A reduction of 1 or less takes the plain cut.
    Image input = reduction > 1 ? ReducedCrop(page, rect, reduction) : page.Crop(rect.x, rect.y, rect.width, rect.height);
    if (input.Width() != shape::kInputSize || input.Height() != shape::kInputSize)
        input = input.FitInto(shape::kInputSize, shape::kInputSize, false);
    return input;
}

void LearnedNet::RankClasses(const Image& page, const Rect& rect, int reduction)
{
    Compute(PrepareInput(page, rect, reduction));
    m_ranking.clear();
    for (int i = 0; i < m_classes; ++i)
        m_ranking.push_back({GetClassCode(static_cast<unsigned>(i)), m_outputs[static_cast<std::size_t>(i)]});
    // Equal outputs keep their class order, so that the answer is the same
    // on every run.
    std::stable_sort(m_ranking.begin(), m_ranking.end(),
                     [](const RankedClass& a, const RankedClass& b) { return a.output > b.output; });
}

void LearnedNet::Classify(const Image& page, ComplexSymbolData& symbol)
{
    RankClasses(page, {symbol.x, symbol.y, symbol.width, symbol.height});
    // Entries beyond the class count keep what the caller had in them.
    const std::size_t count = std::min(symbol.results.size(), m_ranking.size());
    for (std::size_t i = 0; i < count; ++i) {
        symbol.results[i].code = m_ranking[i].code;
        // Maps -1 .. 1 onto 0 .. 1, so 0.5 becomes 0.75. Each class is mapped by itself; the
        // values need not add up to 1.
        symbol.results[i].probability = (m_ranking[i].output + 1.0f) * 0.5f;
    }
}

void LearnedNet::ClassifyBest(const Image& page, const Rect& rect, SymbolData& out, int reduction)
{
    ClassifyPrepared(PrepareInput(page, rect, reduction), rect, out);
}

void LearnedNet::ClassifyPrepared(const Image& input, const Rect& rect, SymbolData& out)
{
    Compute(input);
    // The first two of the ranking, without ranking the rest: on equal
    // outputs the earlier class comes first.
    int best = 0;
    // -1 means no runner-up yet, so the first class that does not take the lead is accepted
    // whatever its output. Outputs 0.2, 0.9, 0.5 give best 1 with second 0, then second 2, and a
    // lead of 0.4.
    int second = -1;
    for (int i = 1; i < m_classes; ++i) {
        const float output = m_outputs[static_cast<std::size_t>(i)];
        if (output > m_outputs[static_cast<std::size_t>(best)]) {
            second = best;
            best = i;
        } else if (second < 0 || output > m_outputs[static_cast<std::size_t>(second)]) {
            second = i;
        }
    }
    out.x = rect.x;
    out.y = rect.y;
    out.width = rect.width;
    out.height = rect.height;
    out.code = GetClassCode(static_cast<unsigned>(best));
    const float margin = second >= 0 ? std::fabs(m_outputs[static_cast<std::size_t>(best)]
                                                 - m_outputs[static_cast<std::size_t>(second)])
                                     : 0.0f;
    // A lead of 1.04 is stored as it is, one of 1.2 as 0.95; a net with a single class gets 0.
    out.margin = margin >= 1.05f ? 0.95f : margin;
}

} // namespace vantor
