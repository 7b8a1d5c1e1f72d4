/*
 * Creates owner-only folders and files through POSIX calls and reports a failure as false plus a
 * text naming the path. Folders are made one path component at a time, from the top down. A file
 * is opened first, then checked and narrowed through its descriptor, so every step acts on the
 * file that was opened.
 */
#include "platform/store/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace ah {

bool MakePrivateDirs(const std::string& dir, std::string& error) {
    std::filesystem::path current;
    for (const std::filesystem::path& part : std::filesystem::path(dir)) {
        current /= part;
        if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create the folder " + current.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

bool MakePrivateFile(const std::string& path, std::string& error) {
    // O_NONBLOCK: a FIFO planted under the name must not hang the open.
    const int fd =
        ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + " is not a regular file";
        return false;
    }
    // Mode 0644 becomes 0600, while 0400 has no group or other bits and stays.
    if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, st.st_mode & 0700) == 0;
    // close may overwrite errno, which the message below still needs.
    const int saved = errno;
    ::close(fd);
    if (!ok) error = "cannot make " + path + " private: " + std::strerror(saved);
    return ok;
}

}  // namespace ah
