#include <shlobj.h>
#include <windows.h>

#include <string>

#include "platform/player_folder.h"
#include "platform/windows/program_folder_windows.h"

namespace platform {

namespace {

std::wstring known_folder(REFKNOWNFOLDERID id) {
    wchar_t* path = nullptr;
    std::wstring out;
    if (SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path) == S_OK) out = path;
    CoTaskMemFree(path);
    return out;
}

// Whether path lies inside folder; Windows compares names without case.
bool inside(const std::wstring& path, const std::wstring& folder) {
    if (folder.empty() || path.size() <= folder.size()) return false;
    if (path[folder.size()] != L'\\' && folder.back() != L'\\') return false;
    return CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                                static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

bool fail(const wchar_t* what, const std::wstring& folder) {
    const std::wstring text = std::wstring(what) + L"\n" + folder;
    MessageBoxW(nullptr, text.c_str(), L"Error", MB_OK | MB_ICONERROR);
    return false;
}

}  // namespace

// The installer puts the game under Program Files, where only
// administrators may write; a copy unpacked anywhere else is portable and
// keeps its files beside it, in the folder it is started in.
bool enter_player_folder() {
    const std::wstring program = program_folder();
    if (!inside(program, known_folder(FOLDERID_ProgramFiles)) &&
        !inside(program, known_folder(FOLDERID_ProgramFilesX86)))
        return true;
    const std::wstring local = known_folder(FOLDERID_LocalAppData);
    if (local.empty()) return fail(L"Cannot find the folder for the game's files", L"%LOCALAPPDATA%");
    const std::wstring folder = local + L"\\Dudovado Dozuruv";
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return fail(L"Cannot make the folder for the game's files", folder);
    if (!SetCurrentDirectoryW(folder.c_str())) return fail(L"Cannot enter the folder for the game's files", folder);
    // A picture of the player's own, once there, is never overwritten;
    // without the shipped one the game draws a white background.
    CopyFileW((program + L"\\backgr.tga").c_str(), L"backgr.tga", TRUE);
    return true;
}

}  // namespace platform
