/*
 * Reads and replaces whole files through POSIX calls, keeping no state between calls. Each failure
 * becomes a false return with a text built from errno, and once a descriptor is open, the later
 * paths close it before returning.
 */
#include "engine/platform/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Engine {
namespace {

// Reads errno, so it must run right after the failing call, before a close or unlink can overwrite
// it.
std::string Failure(const std::filesystem::path& file, const char* what) {
    return file.string() + ": " + what + " (" + std::strerror(errno) + ")";
}

} // namespace

bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::string& error) {
    out.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Failure(file, "cannot open");
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so nothing is lost by
            // repeating it.
            if (errno == EINTR)
                continue;
            error = Failure(file, "cannot read");
            ::close(fd);
            out.clear();
            return false;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view content, std::string& error) {
    const std::filesystem::path temporary = file.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Failure(temporary, "cannot create");
        return false;
    }
    const char* data = content.data();
    size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = Failure(temporary, "cannot write");
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        // A write may take fewer bytes than asked: with 100 left and 60 written, the next round
        // sends the remaining 40.
        data += n;
        left -= static_cast<size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    // The close runs even after a failed sync, to release the descriptor. Both must succeed before
    // the rename exposes the new content.
    if (::close(fd) != 0 || !synced) {
        error = Failure(temporary, "cannot sync");
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        error = Failure(file, "cannot replace");
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace Engine
