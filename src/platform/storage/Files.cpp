/*
 * Reads, replaces and manages files by path, reporting failure through return values. WriteAtomic
 * asks Step before each of its stages, so a test hook can make one stage fail; with no hook
 * installed the stages just run. The hook is shared, unguarded state, to be set while no write is
 * running on another thread.
 */
#include "platform/storage/Files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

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

// C stdio rather than file streams here: streams would bring the C++ library's locale code into the web build.
std::optional<std::string> ReadAll(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return std::nullopt;
    std::string content;
    char chunk[16384];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) content.append(chunk, n);
    // fread returns 0 at the end and on an error alike; only ferror tells them apart, and it must
    // be asked before the file is closed.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) return std::nullopt;
    return content;
}

bool WriteAtomic(const std::string& path, const std::string& content) {
    // The same folder keeps the rename within one file system, where it can replace the old file
    // in one step.
    const std::string temp = path + ".tmp";
    if (!Step("open")) return false;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    size_t written = 0;
    if (!Step("write")) ok = false;
    while (ok && written < content.size()) {
        // write may take fewer bytes than asked, so the loop goes on from the count reached.
        ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n <= 0)
            ok = false;
        else
            written += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the new name on
    // incomplete content.
    if (ok && (!Step("flush") || ::fsync(fd) != 0)) ok = false;
    // Runs after a failure too, so that the descriptor is closed on each path.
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
    // A bare name such as "save.json" has no parent path; its folder is the working directory.
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool AppendLine(const std::string& path, const std::string& line) {
    std::FILE* out = std::fopen(path.c_str(), "ab");
    if (!out) return false;
    bool ok = std::fwrite(line.data(), 1, line.size(), out) == line.size() && std::fputc('\n', out) != EOF;
    // Buffered bytes may be written only at the close, so its result counts too.
    if (std::fclose(out) != 0) ok = false;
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
