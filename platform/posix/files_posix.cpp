#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/files.h"
#include "platform/player_folder.h"

namespace platform {

namespace {

// The longest chain of links followed, as the system's own limit.
constexpr int max_links = 40;

// The folder part of path with its final '/', or "" for the current one.
std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// False with errno set when not every byte could be written.
bool write_all(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        if (put == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

bool refuse(std::string& why, const char* reason) {
    why = reason;
    return false;
}

}  // namespace

int open_regular_file(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool replace_file(const std::string& name, const std::string& text, std::string& why) {
    std::string path = name;
    struct stat status;
    bool exists = false;
    for (int links = 0;; ++links) {
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno != ENOENT) return refuse(why, std::strerror(errno));
            break;
        }
        if (!S_ISLNK(status.st_mode)) {
            exists = true;
            break;
        }
        if (links == max_links) return refuse(why, std::strerror(ELOOP));
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error) return refuse(why, std::strerror(error.value()));
        path = next.is_absolute() ? next.string() : folder_of(path) + next.string();
    }
    // A folder, a FIFO or a device of that name is neither opened nor
    // replaced.
    if (exists && !S_ISREG(status.st_mode)) return refuse(why, "not a regular file");

    // The new file lies beside the old one, since a rename cannot cross
    // file systems.
    const std::string folder = folder_of(path);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = folder + "." + path.substr(folder.size()) + "." + std::to_string(::getpid()) + "-" +
                    std::to_string(attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 99)) return refuse(why, std::strerror(errno));
    }
    int error = 0;
    if (!write_all(fd, text) || (exists && ::fchmod(fd, status.st_mode & 07777) != 0) || ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return refuse(why, std::strerror(error));
    }
    keep_player_files();
    return true;
}

}  // namespace platform
