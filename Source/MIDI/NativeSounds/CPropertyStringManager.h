// A structure kept as the text of one numbered program option: the
// subclasses parse the text and join it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jx {

class CPropertyStringManager {
public:
    explicit CPropertyStringManager(std::int32_t option) : m_nOption(option) {}

    // Replaces the content with the option's text.
    void Load();
    // Writes the content to the option, which stores it at once.
    void Save() const;

    // The fields of a ";"-joined text: empty fields count, a ";" at the very
    // end makes no extra field.
    static std::vector<std::string> Split(const std::string& text, char separator);
    static std::string Join(const std::vector<std::string>& fields, char separator);

    virtual void FromString(const std::string& text) = 0;
    virtual std::string ToString() const = 0;

    std::int32_t GetOption() const { return m_nOption; }

protected:
    ~CPropertyStringManager() = default;

private:
    std::int32_t m_nOption;
};

} // namespace jx
