/*
 * Moves a structure between memory and the text of a program option, and cuts or joins such text
 * at a separator. Load and Save reach the option through the settings application's owner and
 * leave the format to the subclass's FromString and ToString.
 */
#include "CPropertyStringManager.h"

#include "Options/IPropertiesOwner.h"

namespace jx {

void CPropertyStringManager::Load()
{
    IPropertiesOwner* owner = *GetSettingsApp();
    // Without an owner FromString still runs, on an empty text.
    FromString(owner ? std::string(static_cast<const char*>(owner->GetString(m_nOption))) : std::string());
}

void CPropertyStringManager::Save() const
{
    if (IPropertiesOwner* owner = *GetSettingsApp())
        owner->SetString(m_nOption, CString(ToString().c_str()));
}

std::vector<std::string> CPropertyStringManager::Split(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // "a;;b" gives "a", "" and "b"; "a;" gives only "a", because start then equals the text's
    // size; an empty text gives no fields.
    while (start < text.size()) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

std::string CPropertyStringManager::Join(const std::vector<std::string>& fields, char separator)
{
    std::string text;
    // A separator goes before an element only once the text has begun, so
    // leading empty elements leave no trace.
    for (const std::string& field : fields) {
        if (!text.empty())
            text += separator;
        text += field;
    }
    return text;
}

} // namespace jx
