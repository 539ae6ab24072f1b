/*
 * Chooses the text engine for an option value and writes an engine's results out as text. The dump
 * reads through the virtual getters, so it serves each engine that fills those lists, and
 * DumpWithAreas puts the areas in front of it.
 */
#include "TextOcr/TextOcr.h"

#include "TextOcr/JXOcr.h"
#include "TextOcr/TesseractOcr.h"

#include "AppFolders.h"
#include "Job/RecogOptions.h"
#include "base/Logging.h"

#include <sstream>

namespace jx {

std::string CTextOcr::Dump() const
{
    std::ostringstream out;
    const std::vector<TOcrLine>& infos = GetLineInfos();
    out << "Lines info[" << infos.size() << "]:\n";
    for (const TOcrLine& info : infos) {
        std::string line;
        info.Dump(line, 0, false);
        out << "  linfo: " << line << "\n";
    }
    const std::vector<TOcrCharList>& lines = GetLines();
    out << "Lines results[" << lines.size() << "]:\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line;
        DumpCharList(lines[i], line, 0, false);
        // The number printed is the position in the list, from 0, not the line number the records
        // carry.
        out << "  " << i << " lres: " << line << "\n";
    }
    const TOcrCharList& chars = GetChars();
    out << "Symbols results[" << chars.size() << "]:\n";
    for (const TOcrChar& c : chars) {
        std::string line;
        c.Dump(line, 0, false);
        out << "  symb: " << line << "\n";
    }
    out << "\n";
    return out.str();
}

std::string CTextOcr::DumpWithAreas(const std::vector<CRect>& areas) const
{
    std::ostringstream out;
    out << "Rectognition rectangles[" << areas.size() << "]:\n";
    for (const CRect& r : areas)
        out << "rect: [" << r.left << " " << r.top << " " << r.Width() << " " << r.Height() << "]\n";
    // The class name keeps this call from being virtual: CTesseractOcr::Dump calls DumpWithAreas,
    // so a plain Dump() would come back here without end.
    return out.str() + CTextOcr::Dump();
}

CString GetTesseractDataFolder() { return GetResourcesPath() + "/tesseract"; }

std::unique_ptr<CTextOcr> CreateTextOcr(vantor::Vantor* front, CPageResult* pageResult)
{
    return CreateTextOcr(front, pageResult, RecogOptionInt(kOptionTextEngine, 0));
}

std::unique_ptr<CTextOcr> CreateTextOcr(vantor::Vantor* front, CPageResult* pageResult, int option)
{
    switch (option) {
    case 0:
        break;
    case 1:
    case 2:
        // Returned even if its library found no data; it then reads nothing, and the in-house
        // engine does not step in.
        return std::make_unique<CTesseractOcr>(GetTesseractDataFolder(), pageResult, option == 2);
    case 3:
        return std::make_unique<DummyOcr>();
    default:
        // An unknown value is only logged and then falls through to the in-house engine, so
        // callers get an engine for any number.
        LOG(WARNING) << "unknown OCR engine option: " << option;
        break;
    }
    return std::make_unique<CJXOcr>(front, pageResult);
}

} // namespace jx
