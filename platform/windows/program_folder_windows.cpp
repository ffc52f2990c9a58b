/*
 * Asks Windows for the running executable's full path, doubling the buffer until it fits, then
 * cuts the file name.
 */
#include "platform/windows/program_folder_windows.h"

#include <windows.h>

namespace platform {

std::wstring program_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return std::wstring();
        // A truncated path returns the whole buffer size, so only a smaller count, which excludes
        // the terminator, is complete.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace platform
