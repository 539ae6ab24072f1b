// The user's personal library of text styles, kept in "Melvanex.tsl"
// between runs: "MTSL", the bytes 00 00 00 01, then 356-byte styles.
//
// The library is written back on destruction only when it was read whole, or
// no file existed yet, and its styles changed since: a file that could not be
// read (another version, a damaged file) is never replaced.
#pragma once

#include "Tables/ETextStyle.h"

namespace jx {

class CETextStyleLib : public CETextStyleMgr {
public:
    // Empty, then Load from the application-data folder.
    CETextStyleLib();
    // Empty, then Load from the given folder (tests, other set-ups).
    explicit CETextStyleLib(const CString& folder);
    ~CETextStyleLib() override;
    CETextStyleLib(const CETextStyleLib&) = delete;
    CETextStyleLib& operator=(const CETextStyleLib&) = delete;

    // TRUE when a library file was read whole. FALSE when none opened, when
    // its head is wrong (nothing read), or when it ends inside a style or
    // holds one of a size no text can have (the styles before are kept).
    BOOL Load();
    // Writes every style through a temporary file; FALSE, the old file
    // untouched, on any failure.
    BOOL Save();

    // Whether destruction will write the file.
    bool NeedsSave() const;

private:
    enum class LoadState { noFile, loaded, unreadable };

    CString LibraryPath() const;

    CString m_strFolder;
    LoadState m_loadState = LoadState::noFile;
    std::vector<tagETextStyle> m_saved;   // the styles as the file holds them
};

constexpr char kETextStyleLibFileName[] = "Melvanex.tsl";

} // namespace jx
