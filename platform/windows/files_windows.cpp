#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/files.h"

namespace platform {

namespace {

// Names come in UTF-8 and go to the system's wide calls: the ANSI code
// page cannot spell most names of other scripts.
std::wstring wide(const std::string& name) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), out.data(), n);
    return out;
}

bool refuse(std::string& why, DWORD error) {
    char* text = nullptr;
    const DWORD n =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    why = n > 0 ? std::string(text, n) : "system error " + std::to_string(error);
    if (text) LocalFree(text);
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == '.')) why.pop_back();
    return false;
}

// The folder part of path with its final separator, or "" for the current
// one.
std::wstring folder_of(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/:");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

}  // namespace

// Binary mode, or the C library would turn CR LF into LF and stop at a
// Ctrl-Z. Windows has no FIFOs, and a device name such as NUL opens as a
// character device.
int open_regular_file(const char* name) {
    const int fd = ::_wopen(wide(name).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return -1;
    struct _stat64 status;
    if (::_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        ::_close(fd);
        return -1;
    }
    return fd;
}

// Windows keeps no symbolic links in the game's folders, so the name is
// the file. The new content is written through the handle and flushed
// before the move, which replaces the old file in one step on the same
// volume; a file open elsewhere without sharing, or a read-only one, makes
// the move fail and stays as it was.
bool replace_file(const std::string& name, const std::string& text, std::string& why) {
    const std::wstring path = wide(name);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        why = "not a regular file";
        return false;
    }
    const std::wstring folder = folder_of(path);
    const std::wstring base = path.substr(folder.size());
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary =
            folder + L"." + base + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error != ERROR_FILE_EXISTS || attempt == 99) return refuse(why, error);
        }
    }
    DWORD error = 0;
    for (size_t done = 0; done < text.size() && error == 0;) {
        DWORD put = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 20));
        if (!WriteFile(file, text.data() + done, chunk, &put, nullptr))
            error = GetLastError();
        else if (put == 0)
            error = ERROR_WRITE_FAULT;
        done += put;
    }
    if (error == 0 && !FlushFileBuffers(file)) error = GetLastError();
    if (!CloseHandle(file) && error == 0) error = GetLastError();
    if (error == 0 && !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0) {
        DeleteFileW(temporary.c_str());
        return refuse(why, error);
    }
    return true;
}

}  // namespace platform
