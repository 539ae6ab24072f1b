// A record of every crop the front classifies: which net's operation asked,
// on which page, where, and the picture the net was given. Attached to a
// front only when crops are wanted for retraining the nets on the passes'
// own crops; a front without one pays nothing.
#pragma once

#include "vantor/Image.h"
#include "vantor/SymbolData.h"

#include <string>
#include <vector>

namespace vantor {

struct DumpedCrop {
    std::string consumer;   // the name of the net that classified it
    std::string page;       // the dump's page label at the time
    Rect rect;              // in page pixels, as the caller gave it
    Image picture;          // the net's 29 x 29 input
};

class CropDump {
public:
    // Labels the crops recorded from now on (the owner names the page).
    void SetPage(std::string page) { m_page = std::move(page); }
    void Record(const char* consumer, const Rect& rect, Image picture);
    const std::vector<DumpedCrop>& Crops() const { return m_crops; }

    // File: "MVDUMP01", then per crop the consumer and the page (each a
    // 16-bit length and its bytes), the rectangle (four 32-bit integers) and
    // the picture's samples, all little-endian. Save writes a temporary file
    // and renames it; both throw std::runtime_error naming the file.
    void Save(const std::string& path) const;
    static std::vector<DumpedCrop> Load(const std::string& path);

private:
    std::string m_page;
    std::vector<DumpedCrop> m_crops;
};

} // namespace vantor
