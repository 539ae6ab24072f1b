#include "TextOcr/TesseractApi.h"

#include "TextOcr/JXPix.h"
#include "base/Logging.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/capi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include <dlfcn.h>

namespace jx::tesseract_ocr {

namespace {

// The library runs its networks on OpenMP threads, as many as there are
// cores, in every engine; with an engine on every recognition thread they
// would oversubscribe the machine many times over, and OpenMP's waiting
// threads spin. OpenMP reads OMP_THREAD_LIMIT only when it is loaded, with
// the program, so setting it later changes nothing: instead its parallel
// regions are made inactive, and each runs on the thread that enters it.
// The setting belongs to the calling thread alone, so every thread that
// starts an engine makes it. A limit the user set is left in force.
void LimitLibraryThreads()
{
    thread_local bool limited = false;
    if (limited)
        return;
    limited = true;
    if (std::getenv("OMP_THREAD_LIMIT") != nullptr)
        return;
    using SetLevels = void (*)(int);
    static const auto set = reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (set)
        set(0);
}

bool ApiInside(const TBox& box, const TBox& clip)
{
    return box.x >= clip.x && box.Right() <= clip.Right() && box.y >= clip.y && box.Bottom() <= clip.Bottom();
}

TBox ApiUnion(const TBox& a, const TBox& b)
{
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.Right(), b.Right()) - x, std::max(a.Bottom(), b.Bottom()) - y};
}

// The two boxes share a row: one's centre row lies in the other.
bool ApiShareRows(const TBox& a, const TBox& b)
{
    const int ac = (2 * a.y + a.height - 1) / 2;
    const int bc = (2 * b.y + b.height - 1) / 2;
    return (ac >= b.y && ac < b.Bottom()) || (bc >= a.y && bc < a.Bottom());
}

TBox ApiBoxAt(const tesseract::PageIterator& it, tesseract::PageIteratorLevel level, int dx, int dy)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!it.BoundingBox(level, &left, &top, &right, &bottom))
        return {dx, dy, 0, 0};
    return {left + dx, top + dy, right - left, bottom - top};
}

CRect ApiRect(const TBox& box) { return CRect(box.x, box.y, box.Right(), box.Bottom()); }

// The library's text, released at once.
CString ApiText(const tesseract::ResultIterator& it, tesseract::PageIteratorLevel level)
{
    char* text = it.GetUTF8Text(level);
    if (text == nullptr)
        return CString();
    CString copy(text);
    TessDeleteText(text);
    return copy;
}

bool ApiWordItalic(const tesseract::ResultIterator& it)
{
    bool bold = false, italic = false, underlined = false, monospace = false, serif = false, smallCaps = false;
    int pointSize = 0, fontId = 0;
    return it.WordFontAttributes(&bold, &italic, &underlined, &monospace, &serif, &smallCaps, &pointSize, &fontId)
               != nullptr
           && italic;
}

// Appends the word's characters with line n; false when the iterator ran
// out.
bool ApiReadWordSymbols(tesseract::ResultIterator& it, int n, bool italic, int dx, int dy, COcrResults& results)
{
    do {
        TOcrChar c;
        c.Rect = ApiRect(ApiBoxAt(it, tesseract::RIL_SYMBOL, dx, dy));
        c.Recognized = ApiText(it, tesseract::RIL_SYMBOL);
        c.Group = 1;
        c.Line = n;
        c.iItalic = italic ? 1 : 0;
        c.countBlack = 0;
        results.chars.push_back(c);
        if (!it.Next(tesseract::RIL_SYMBOL))
            return false;
    } while (!it.Empty(tesseract::RIL_TEXTLINE) && !it.IsAtBeginningOf(tesseract::RIL_WORD));
    return true;
}

} // namespace

BaseAPI::BaseAPI(const CString& dataFolder, bool fullMode) : m_strDataFolder(dataFolder), m_bFullMode(fullMode)
{
    LimitLibraryThreads();
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(dataFolder.ToStdString().c_str(), "eng+deu", tesseract::OEM_DEFAULT) != 0) {
        // The library's own lines name a data file; this one says what it
        // costs, since recognition goes on without the engine.
        LOG(ERROR) << "The text engine found no language data in " << dataFolder.ToStdString()
                   << ": text on the pages is not read.";
        return;
    }
    // The library would report its findings on each page ("Detected N
    // diacritics") among the program's own messages. The setting holds for
    // every instance; a later one that fails to start still says so above.
    api->SetVariable("debug_file", "/dev/null");
    api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    m_api = std::move(api);
}

BaseAPI::~BaseAPI() = default;

void BaseAPI::SetPageSegMode(int mode)
{
    if (m_api)
        m_api->SetPageSegMode(static_cast<tesseract::PageSegMode>(mode));
}

int BaseAPI::Recognize() { return m_api ? m_api->Recognize(nullptr) : -1; }

void BaseAPI::Clear()
{
    if (m_api)
        m_api->Clear();
}

std::vector<TBox> LayoutAnalysisAPI::FindTextBlocks()
{
    std::vector<TBox> lines;
    if (!m_api)
        return lines;
    tesseract::PageIterator* it = m_api->AnalyseLayout();
    if (it == nullptr)
        return lines;
    if (!it->Empty(tesseract::RIL_TEXTLINE))
        do {
            const TBox box = ApiBoxAt(*it, tesseract::RIL_TEXTLINE, m_originX, m_originY);
            if (ApiInside(box, m_clip))
                lines.push_back(box);
        } while (it->Next(tesseract::RIL_TEXTLINE));
    delete it;
    std::stable_sort(lines.begin(), lines.end(), [](const TBox& a, const TBox& b) { return a.y < b.y; });
    std::vector<TBox> blocks;
    if (lines.empty())
        return blocks;
    blocks.emplace_back();
    for (const TBox& line : lines) {
        TBox& last = blocks.back();
        if (last.width == 0 || last.height == 0)
            last = line;
        else if (ApiShareRows(line, last))
            last = ApiUnion(last, line);
        else
            blocks.push_back(line);
    }
    return blocks;
}

RecognitionAPI& RecognitionAPI::ForThisThread(const CString& dataFolder, bool fullMode)
{
    thread_local std::vector<std::unique_ptr<RecognitionAPI>> instances;
    for (const std::unique_ptr<RecognitionAPI>& api : instances)
        if (api->IsFullMode() == fullMode && api->GetDataFolder() == dataFolder)
            return *api;
    instances.push_back(std::make_unique<RecognitionAPI>(dataFolder, fullMode));
    return *instances.back();
}

namespace {

using SharedPools = std::map<std::pair<std::string, bool>, EnginePool<RecognitionAPI>>;

std::mutex& SharedPoolsGuard()
{
    static std::mutex guard;
    return guard;
}

// Made on first use and ended by EndSharedInstances: as a static the pools
// would end after the library's own static data, which their instances use
// as they end.
SharedPools& SharedInstancePools()
{
    static auto* const pools = new SharedPools;
    return *pools;
}

// At exit, when no lease is out.
void EndSharedInstances()
{
    const std::lock_guard lock(SharedPoolsGuard());
    SharedInstancePools().clear();
}

} // namespace

EnginePool<RecognitionAPI>::Lease RecognitionAPI::BorrowShared(const CString& dataFolder, bool fullMode)
{
    EnginePool<RecognitionAPI>* pool = nullptr;
    {
        const std::lock_guard lock(SharedPoolsGuard());
        auto made = [dataFolder, fullMode] {
            auto api = std::make_unique<RecognitionAPI>(dataFolder, fullMode);
            // The library makes its static data as the first instance
            // starts; registered after that, the pools end before it does.
            static std::once_flag ending;
            if (api->IsReady())
                std::call_once(ending, [] { std::atexit(EndSharedInstances); });
            return api;
        };
        pool = &SharedInstancePools().try_emplace({dataFolder.ToStdString(), fullMode}, std::move(made)).first->second;
    }
    // The instance may have been started on another thread.
    LimitLibraryThreads();
    return pool->Borrow();
}

Pix* RecognitionAPI::CropWithPadding(Pix* page, const TBox& r)
{
    if (page == nullptr || r.IsEmpty())
        return nullptr;
    const int x = std::max(0, r.x), y = std::max(0, r.y);
    const int width = r.width - (x - r.x), height = r.height - (y - r.y);
    if (width <= 0 || height <= 0)
        return nullptr;
    Pix* cut = JXPix::Clip(page, x, y, width, height);
    if (r.x >= 0 && r.y >= 0)
        return cut;
    JXPix padded(JXPix::NewLike(page, r.width, r.height));
    if (!padded.IsValid()) {
        pixDestroy(&cut);
        return nullptr;
    }
    pixSetBlackOrWhite(padded.Get(), L_SET_WHITE);
    if (cut != nullptr) {
        padded.Paste(cut, std::max(0, -r.x), std::max(0, -r.y));
        pixDestroy(&cut);
    }
    // The caller's reference outlives the holder's.
    return pixClone(padded.Get());
}

void RecognitionAPI::SetImage(Pix* page, const CRect& area)
{
    const int dx = m_marginX + 5, dy = m_marginY + 5;
    const TBox r{area.left - dx, area.top - dy, area.Width() + 2 * dx, area.Height() + 2 * dy};
    m_clip = {area.left, area.top, area.Width(), area.Height()};
    JXPix cut(CropWithPadding(page, r));
    if (cut.IsValid()) {
        // A white frame keeps ink cut at the edge from being read.
        const int w = pixGetWidth(cut.Get()), h = pixGetHeight(cut.Get());
        Boxa* frame = boxaCreate(4);
        for (const TBox& b : {TBox{0, 0, 5, h}, TBox{0, 0, w, 5}, TBox{w - 5, 0, 5, h}, TBox{0, h - 5, w, 5}})
            boxaAddBox(frame, boxCreate(b.x, b.y, b.width, b.height), L_INSERT);
        cut.Reset(pixSetBlackOrWhiteBoxa(cut.Get(), frame, L_SET_WHITE));
        boxaDestroy(&frame);
    }
    if (cut.IsValid()) {
        m_originX = r.x;
        m_originY = r.y;
        if (m_api)
            m_api->SetImage(cut.Get());
    } else {
        m_originX = m_originY = 0;
        if (m_api && page != nullptr)
            m_api->SetImage(page);
    }
}

void RecognitionAPI::RecognizeAndRead(COcrResults& results)
{
    if (Recognize() == 0)
        ReadResults(results);
}

void RecognitionAPI::ReadResults(COcrResults& results)
{
    if (!m_api)
        return;
    std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
    if (!it)
        return;
    int n = 1;
    TBox line;
    bool more = true;
    while (more && !it->Empty(tesseract::RIL_TEXTLINE)) {
        const TBox box = ApiBoxAt(*it, tesseract::RIL_WORD, m_originX, m_originY);
        if (!ApiInside(box, m_clip)) {
            more = it->Next(tesseract::RIL_WORD);
            continue;
        }
        if (line.width != 0 && line.height != 0) {
            if (ApiShareRows(box, line)) {
                line = ApiUnion(line, box);
            } else {
                ++n;
                line = box;
            }
        } else {
            line = box;
        }
        const CString text = ApiText(*it, tesseract::RIL_WORD);
        const bool italic = ApiWordItalic(*it);
        TOcrChar word;
        word.Rect = ApiRect(box);
        word.Recognized = text;
        word.Recognized.TrimLeft(' ');
        word.Recognized.TrimRight(' ');
        word.Alternative = "";
        word.Group = 1;
        word.Line = n;
        word.countBlack = 0;
        word.iItalic = italic ? text.GetLength() : 0;
        if (!word.Recognized.IsEmpty())
            results.words.push_back(word);
        more = ApiReadWordSymbols(*it, n, italic, m_originX, m_originY, results);
    }
}

void RecognitionAPI::ReadSymbolsOnly(COcrResults& results)
{
    if (!m_api)
        return;
    std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
    if (!it)
        return;
    int n = 0;
    bool more = true;
    while (more && !it->Empty(tesseract::RIL_TEXTLINE)) {
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE) || n == 0)
            ++n;
        more = ApiReadWordSymbols(*it, n, ApiWordItalic(*it), m_originX, m_originY, results);
    }
}

} // namespace jx::tesseract_ocr
