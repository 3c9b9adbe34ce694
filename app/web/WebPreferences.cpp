/*
 * Turns typed reads and writes into tagged strings and carries them across the JavaScript boundary
 * to localStorage. Reads go through Raw, which copies the stored bytes out of a buffer allocated
 * on the JavaScript side; the getters then check the tag before using the rest. The setters build
 * the tagged text and hand it to Write, which logs a refusal and runs onWrite. Exceptions thrown
 * by localStorage are caught in JavaScript and come back as return codes.
 */
#include "WebPreferences.h"

#include <emscripten.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/Log.h"

namespace {

// Bytes <-> a JavaScript string of char codes 0..255, so nothing (a NUL, invalid UTF-8) is lost on the way.
EM_JS(int, tp_ls_get, (const char* key, int keyLength, char** out), {
    var bytesToString = function (ptr, len) {
        var s = "";
        // Converted in pieces because apply passes each byte as an argument, and engines limit how
        // many a call may take: 10000 bytes go as 4096, 4096 and 1808.
        for (var i = 0; i < len; i += 4096)
            s += String.fromCharCode.apply(null, HEAPU8.subarray(ptr + i, ptr + Math.min(len, i + 4096)));
        return s;
    };
    HEAP32[out >> 2] = 0;
    var v;
    try {
        v = window.localStorage.getItem("tilepath/" + bytesToString(key, keyLength));
    } catch (e) {
        // A store that throws reads like a missing key.
        return -1;
    }
    if (v === null) return -1;
    var p = _malloc(v.length + 1);
    for (var i = 0; i < v.length; i++) HEAPU8[p + i] = v.charCodeAt(i) & 255;
    HEAPU8[p + v.length] = 0;
    HEAP32[out >> 2] = p;
    return v.length;
});

EM_JS(int, tp_ls_set, (const char* key, int keyLength, const char* value, int valueLength), {
    var bytesToString = function (ptr, len) {
        var s = "";
        for (var i = 0; i < len; i += 4096)
            s += String.fromCharCode.apply(null, HEAPU8.subarray(ptr + i, ptr + Math.min(len, i + 4096)));
        return s;
    };
    try {
        window.localStorage.setItem("tilepath/" + bytesToString(key, keyLength), bytesToString(value, valueLength));
        return 1;
    } catch (e) {
        return 0;
    }
});

// The key is built one character per byte, as tp_ls_set does; decoding it as UTF-8 would name a
// different entry for a non-ASCII key.
EM_JS(int, tp_ls_remove, (const char* key, int keyLength), {
    var s = "";
    for (var i = 0; i < keyLength; i++) s += String.fromCharCode(HEAPU8[key + i]);
    try {
        window.localStorage.removeItem("tilepath/" + s);
        return 1;
    } catch (e) {
        return 0;
    }
});

}  // namespace

namespace tp {

std::optional<std::string> WebPreferences::Raw(const std::string& key) {
    char* bytes = nullptr;
    int length = tp_ls_get(key.data(), static_cast<int>(key.size()), &bytes);
    // An empty value still gets a one-byte buffer for its terminator, so length 0 with a pointer
    // is a present entry.
    if (length < 0 || !bytes) return std::nullopt;
    std::string value(bytes, static_cast<size_t>(length));
    // The buffer came from _malloc in tp_ls_get and is owned here.
    std::free(bytes);
    return value;
}

bool WebPreferences::Write(const std::string& key, const std::string& raw) {
    bool ok = tp_ls_set(key.data(), static_cast<int>(key.size()), raw.data(), static_cast<int>(raw.size())) != 0;
    if (!ok) Log::Warning("preferences: the browser's local storage refused a write (full or disabled)");
    // Runs after a refused write too.
    if (onWrite) onWrite();
    return ok;
}

std::optional<std::string> WebPreferences::GetString(const std::string& key) {
    std::optional<std::string> raw = Raw(key);
    // An empty text is stored as "s" alone, so it reads back as "" and not as absent.
    if (!raw || raw->empty() || (*raw)[0] != 's') return std::nullopt;
    return raw->substr(1);
}

std::optional<float> WebPreferences::GetFloat(const std::string& key) {
    std::optional<std::string> raw = Raw(key);
    if (!raw || raw->size() < 2 || (*raw)[0] != 'f') return std::nullopt;
    const char* text = raw->c_str() + 1;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it, so an old ERANGE would reject a
    // good number.
    errno = 0;
    float value = std::strtof(text, &end);
    // Anything but a whole finite number (a hand-edited entry) counts as absent.
    if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool WebPreferences::SetString(const std::string& key, const std::string& value) { return Write(key, "s" + value); }

bool WebPreferences::SetFloat(const std::string& key, float value) {
    char text[32];
    // Nine significant digits bring a float back exactly: 0.1f is stored as "f0.100000001".
    std::snprintf(text, sizeof text, "f%.9g", static_cast<double>(value));
    return Write(key, text);
}

bool WebPreferences::HasKey(const std::string& key) {
    std::optional<std::string> raw = Raw(key);
    return raw && !raw->empty() && ((*raw)[0] == 's' || (*raw)[0] == 'f');
}

bool WebPreferences::DeleteKey(const std::string& key) {
    const bool ok = tp_ls_remove(key.data(), static_cast<int>(key.size())) != 0;
    if (onWrite) onWrite();
    return ok;
}

}  // namespace tp
