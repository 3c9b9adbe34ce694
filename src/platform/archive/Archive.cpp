/*
 * Reads zip entries through libzip from data that begin part way into a file or buffer. Open and
 * OpenMemory each create a libzip source at the offset, and OpenSource turns it into the handle
 * that an Archive then owns. Names, Contains and Read all use raw, undecoded names, so a name
 * taken from Names can be passed to the other two unchanged. Failures are logged where they are
 * found and reach the caller as an empty result.
 */
#include "platform/archive/Archive.h"

#include <zip.h>

#include "platform/Log.h"

namespace tp {
namespace {

std::string ErrorText(zip_error_t* error) {
    if (zip_error_code_zip(error) == ZIP_ER_OK) return "unreadable file";
    // The text belongs to the error object, so it is copied into the result before the caller
    // finishes that object.
    const char* text = zip_error_strerror(error);
    return text ? text : "unknown error";
}

// Opens a zip over an already created source; takes ownership of the source either way.
zip* OpenSource(zip_source_t* source, const std::string& label) {
    zip_error_t error;
    zip_error_init(&error);
    // ZIP_CHECKCONS makes libzip compare its directory records and refuse an archive where they
    // disagree, rather than fail later on one entry.
    zip* handle = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!handle) {
        Log::Warning("archive " + label + ": cannot open (" + ErrorText(&error) + ")");
        // libzip takes over the source only when opening succeeds; after a failure it must be
        // freed here. Callers must not touch it again in either case.
        zip_source_free(source);
    }
    zip_error_fini(&error);
    return handle;
}

}  // namespace

Archive::Archive(zip* handle, std::string label, std::shared_ptr<const std::string> buffer)
    : handle_(handle), label_(std::move(label)), buffer_(std::move(buffer)) {}

Archive::~Archive() {
    // Closes without writing anything back. It runs before the members are destroyed, so buffer_
    // outlives the handle that reads from it.
    if (handle_) zip_discard(handle_);
}

std::unique_ptr<Archive> Archive::Open(const std::string& path, uint64_t byteOffset) {
    // libzip counts positions in signed 64-bit numbers.
    if (byteOffset > static_cast<uint64_t>(INT64_MAX)) {
        Log::Warning("archive " + path + ": offset out of range");
        return nullptr;
    }
    zip_error_t error;
    zip_error_init(&error);
    // Length -1: from the offset to the end of the file.
    zip_source_t* source = zip_source_file_create(path.c_str(), byteOffset, -1, &error);
    if (!source) {
        Log::Warning("archive " + path + ": cannot read (" + ErrorText(&error) + ")");
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);
    zip* handle = OpenSource(source, path);
    if (!handle) return nullptr;
    return std::unique_ptr<Archive>(new Archive(handle, path, nullptr));
}

std::unique_ptr<Archive> Archive::OpenMemory(std::string bytes, uint64_t byteOffset,
                                             const std::string& label) {
    if (byteOffset >= bytes.size()) {  // no zip data at all (libzip would take that for an empty archive)
        Log::Warning("archive " + label + ": no data after its header");
        return nullptr;
    }
    // The source keeps a raw pointer into these bytes. Behind a shared pointer they stay at one
    // address while ownership moves into the Archive; moving a short std::string itself could
    // change its address.
    auto buffer = std::make_shared<const std::string>(std::move(bytes));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(buffer->data() + byteOffset, buffer->size() - byteOffset, 0, &error);
    if (!source) {
        Log::Warning("archive " + label + ": cannot read (" + ErrorText(&error) + ")");
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);
    zip* handle = OpenSource(source, label);
    if (!handle) return nullptr;
    return std::unique_ptr<Archive>(new Archive(handle, label, std::move(buffer)));
}

std::vector<std::string> Archive::Names() const {
    std::vector<std::string> names;
    zip_int64_t count = zip_get_num_entries(handle_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(handle_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        // An entry whose name can't be had is left out, so positions in the result needn't match
        // archive indexes.
        if (name) names.emplace_back(name);
    }
    return names;
}

bool Archive::Contains(const std::string& name) const {
    return zip_name_locate(handle_, name.c_str(), ZIP_FL_ENC_RAW) >= 0;
}

std::optional<std::string> Archive::Read(const std::string& name) const {
    zip_int64_t index = zip_name_locate(handle_, name.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) {
        Log::Warning("archive " + label_ + ": no entry " + name);
        return std::nullopt;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // libzip marks which fields it filled in; size means nothing unless its flag is set.
    if (zip_stat_index(handle_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE)) {
        Log::Warning("archive " + label_ + ": cannot stat " + name + " (" + zip_strerror(handle_) + ")");
        return std::nullopt;
    }
    // Tested before the buffer is allocated, so a huge recorded size costs no memory. An entry of
    // exactly kMaxEntryBytes still passes.
    if (stat.size > kMaxEntryBytes) {
        Log::Warning("archive " + label_ + ": entry " + name + " too large (" + std::to_string(stat.size) +
                     " bytes)");
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(handle_, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        Log::Warning("archive " + label_ + ": cannot open " + name + " (" + zip_strerror(handle_) + ")");
        return std::nullopt;
    }
    std::string data(static_cast<size_t>(stat.size), '\0');
    uint64_t done = 0;
    bool ok = true;
    // One zip_fread may deliver less than was asked for, so it is repeated. If 100 bytes are
    // recorded and 60 have come, a result of 0 means that the entry ends early, and a negative one
    // is a read or inflate error; both count as damage.
    while (done < stat.size) {
        zip_int64_t got = zip_fread(file, data.data() + done, stat.size - done);
        if (got <= 0) {
            ok = false;
            break;
        }
        done += static_cast<uint64_t>(got);
    }
    // One more read must find the end: that is where the checksum is checked, and it catches an
    // entry longer than its recorded size.
    char extra = 0;
    // An entry of size 0 skips the loop but still goes through this check.
    if (ok && zip_fread(file, &extra, 1) != 0) ok = false;
    // Copied before zip_fclose, which frees the text along with the file.
    std::string why = ok ? std::string() : std::string(zip_file_strerror(file));
    zip_fclose(file);
    if (!ok) {
        Log::Warning("archive " + label_ + ": damaged entry " + name + (why.empty() ? "" : " (" + why + ")"));
        return std::nullopt;
    }
    return data;
}

}  // namespace tp
