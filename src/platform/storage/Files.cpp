#include "platform/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace tp::Files {

namespace {
// A function-local static is built on first use, so the hook exists however early it is asked for.
std::function<bool(const std::string&)>& FaultHook() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}
bool Step(const char* name) {
    return !FaultHook() || FaultHook()(name);
}
}  // namespace

void SetWriteFaultHook(std::function<bool(const std::string& step)> hook) {
    FaultHook() = std::move(hook);
}

// POSIX calls rather than file streams here: streams would bring the C++ library's locale code into the web
// build. The file is opened without blocking (a FIFO would wait for a writer forever) and read only when it
// is a regular file no larger than the cap, checked on the open descriptor (a link to /dev/zero is a device).
std::optional<std::string> ReadAll(const std::string& path, uintmax_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string content;
    content.reserve(static_cast<size_t>(info.st_size));
    char chunk[16384];
    bool failed = false;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        content.append(chunk, static_cast<size_t>(n));
        if (content.size() > maxBytes) {  // it grew while being read
            failed = true;
            break;
        }
    }
    ::close(fd);
    if (failed) return std::nullopt;
    return content;
}

bool WriteAtomic(const std::string& path, const std::string& content) {
    if (!Step("open")) return false;
    // A fresh name, created exclusively (O_EXCL): a link or file planted under any name is never opened.
    std::string temp = path + kTempSuffix + "XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    ::fchmod(fd, 0644);
    bool ok = true;
    size_t written = 0;
    if (!Step("write")) ok = false;
    while (ok && written < content.size()) {
        ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n <= 0)
            ok = false;
        else
            written += static_cast<size_t>(n);
    }
    if (ok && (!Step("flush") || ::fsync(fd) != 0)) ok = false;
    if (!Step("close")) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && (!Step("rename") || std::rename(temp.c_str(), path.c_str()) != 0)) ok = false;
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return false;
    }
    // Make the rename itself durable.
    std::string dir = std::filesystem::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool AppendLine(const std::string& path, const std::string& line) {
    // Never through a link, never blocking on a FIFO, and only onto a regular file.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const std::string text = line + "\n";
    size_t written = 0;
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            written += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) ok = false;
    return ok;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::optional<uintmax_t> Size(const std::string& path) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    return size;
}

bool Remove(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    // Removing a missing file is not an error, so success is judged by whether the file is gone.
    return !ec && !std::filesystem::exists(path, ec);
}

bool Rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool CreateDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so the error code decides
    // instead.
    return !ec;
}

}  // namespace tp::Files
