#include <shlobj.h>
#include <windows.h>

#include <string>

#include "platform/font_file.h"
#include "platform/windows/program_folder_windows.h"

namespace platform {

namespace {

// The bundled face beside the program, the same one the Linux build finds
// through fontconfig, so that both draw the same picture.
constexpr const wchar_t* bundled_face = L"ComicNeue-Bold.otf";

bool is_file(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring fonts_folder() {
    wchar_t* path = nullptr;
    std::wstring out;
    if (SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &path) == S_OK) out = path;
    CoTaskMemFree(path);
    return out;
}

// The file that the fonts key of the machine, or of the player (fonts
// installed for one user), names for the face; a bare name lies in the
// fonts folder.
std::wstring registered_face(const std::wstring& fonts) {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        wchar_t value[MAX_PATH];
        DWORD size = sizeof value;
        if (RegGetValueW(root, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
                         L"Comic Sans MS Bold (TrueType)", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
            continue;
        std::wstring file = value;
        if (file.find_first_of(L"\\/:") == std::wstring::npos) file = fonts + L"\\" + file;
        if (is_file(file)) return file;
    }
    return std::wstring();
}

// FreeType opens names in the system's code page; a path that the code page
// cannot spell is given by its short form.
std::string narrow(const std::wstring& path) {
    for (const bool short_form : {false, true}) {
        std::wstring name = path;
        if (short_form) {
            const DWORD n = GetShortPathNameW(path.c_str(), nullptr, 0);
            if (n == 0) break;
            name.assign(n, L'\0');
            name.resize(GetShortPathNameW(path.c_str(), name.data(), n));
        }
        BOOL lossy = FALSE;
        const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, nullptr, 0, nullptr, &lossy);
        if (n <= 0 || lossy) continue;
        std::string out(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, out.data(), n, nullptr, nullptr);
        out.resize(static_cast<size_t>(n - 1));
        return out;
    }
    return std::string();
}

}  // namespace

FontFile find_font_file() {
    const std::wstring fonts = fonts_folder();
    std::wstring file = registered_face(fonts);
    if (file.empty() && !fonts.empty() && is_file(fonts + L"\\comicbd.ttf")) file = fonts + L"\\comicbd.ttf";
    if (file.empty()) {
        const std::wstring program = program_folder();
        if (!program.empty() && is_file(program + L"\\" + bundled_face)) file = program + L"\\" + bundled_face;
    }
    FontFile found;
    if (!file.empty()) found.path = narrow(file);
    return found;
}

}  // namespace platform
