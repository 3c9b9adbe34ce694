#include "Browser.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// A JavaScript string handed to C++: UTF-8 in memory from malloc, freed by TakeString.
EM_JS(char*, tp_js_language, (), {
    var lang = (navigator.languages && navigator.languages.length) ? navigator.languages[0] : navigator.language;
    lang = (typeof lang === "string" && lang.length) ? lang : "en";
    var n = lengthBytesUTF8(lang) + 1;
    var p = _malloc(n);
    stringToUTF8(lang, p, n);
    return p;
});

EM_JS(char*, tp_js_query, (), {
    var q = (typeof location !== "undefined" && location.search) ? location.search : "";
    var n = lengthBytesUTF8(q) + 1;
    var p = _malloc(n);
    stringToUTF8(q, p, n);
    return p;
});

// Only an explicit false counts as offline; a browser that does not tell is taken as online.
EM_JS(int, tp_js_online, (), { return (typeof navigator.onLine === "boolean" && !navigator.onLine) ? 0 : 1; });

EM_JS(int, tp_js_reduced_motion, (), {
    return (window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches) ? 1 : 0;
});

EM_JS(int, tp_js_touch, (), {
    return ((navigator.maxTouchPoints || 0) > 0 || ("ontouchstart" in window)) ? 1 : 0;
});

// The insets are read from a hidden probe element padded by the page's env(safe-area-inset-*).
EM_JS(void, tp_js_insets, (float* out), {
    var probe = document.getElementById("tp-safe-area");
    if (!probe) {
        // Created on the first call and found by its id afterwards. Computed padding comes back in
        // pixels, which is how the env() values become readable numbers.
        probe = document.createElement("div");
        probe.id = "tp-safe-area";
        probe.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;" +
            "padding-top:env(safe-area-inset-top,0px);padding-right:env(safe-area-inset-right,0px);" +
            "padding-bottom:env(safe-area-inset-bottom,0px);padding-left:env(safe-area-inset-left,0px)";
        document.body.appendChild(probe);
    }
    var s = getComputedStyle(probe);
    var v = [s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft];
    for (var i = 0; i < 4; i++) {
        var x = parseFloat(v[i]);
        // The pointer is a byte address while HEAPF32 counts four-byte floats, hence the shift:
        // address 1024 is index 256.
        HEAPF32[(out >> 2) + i] = isFinite(x) && x > 0 ? x : 0;
    }
});

EM_JS(void, tp_js_mount_data, (const char* pathPtr), {
    var path = UTF8ToString(pathPtr);
    var sync = { busy: false, again: false, kept: false };
    Module["tpSyncData"] = function () {
        if (!sync.kept) return;
        if (sync.busy) { sync.again = true; return; }
        sync.busy = true;
        try {
            FS.syncfs(false, function (err) {
                sync.busy = false;
                if (err) console.warn("tilepath: saving the data folder to IndexedDB failed: " + err);
                if (sync.again) { sync.again = false; Module["tpSyncData"](); }
            });
        } catch (e) {
            sync.busy = false;
            console.warn("tilepath: saving the data folder to IndexedDB failed: " + e);
        }
    };
    // Hiding the page (another tab, the home screen) or leaving it (a reload, a link, closing it) pauses the
    // game at once, which saves the record, and writes the folder out: inside the event, since a page being
    // left runs no timer afterwards. Showing it again resumes the game.
    document.addEventListener("visibilitychange", function () {
        Module["ccall"](document.visibilityState === "hidden" ? "tp_web_page_hidden" : "tp_web_page_shown", null, [], []);
    });
    window.addEventListener("pagehide", function () { Module["ccall"]("tp_web_page_hidden", null, [], []); });
    // Without IndexedDB (absent, or denied: reading the property throws) the folder lives in memory for this
    // visit; so it does when mounting it or reading it back fails.
    var inMemory = function (why) {
        console.warn("tilepath: no IndexedDB data folder (" + why + "); saves last for this visit only");
        setTimeout(function () { Module["ccall"]("tp_web_data_ready", null, ["number"], [0]); }, 0);
    };
    var idb = null;
    try { idb = window.indexedDB; } catch (e) { return inMemory(e); }
    if (!idb) return inMemory("this browser has none");
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
        FS.syncfs(true, function (err) {
            if (err) console.warn("tilepath: reading the data folder from IndexedDB failed: " + err);
            sync.kept = !err;
            Module["ccall"]("tp_web_data_ready", null, ["number"], [err ? 0 : 1]);
        });
    } catch (e) {
        inMemory(e);
    }
});

EM_JS(int, tp_js_assets_written, (), { return Module["tpAssetsWritten"] ? 1 : 0; });

EM_JS(void, tp_js_sync_data, (), {
    if (Module["tpSyncData"]) Module["tpSyncData"]();
});

EM_JS(void, tp_js_page_ready, (), {
    if (typeof Module["onGameReady"] === "function") Module["onGameReady"]();
});

EM_JS(void, tp_js_board_playable, (), {
    if (performance.mark) performance.mark("tilepath-board-playable");
    document.documentElement.setAttribute("data-board-playable", "1");
});

EM_JS(void, tp_js_audio_unlock, (), {
    var events = ["touchstart", "touchend", "pointerdown", "mousedown", "keydown"];
    var unlock = function () {
        // The game makes no audio context in its start (its first sound does): made here, inside the
        // player's first touch, it may sound at once in every browser. SDL takes the one it finds.
        var sdl = Module["SDL2"] = Module["SDL2"] || {};
        if (!sdl.audioContext) {
            var Context = window.AudioContext || window.webkitAudioContext;
            if (!Context) return;
            sdl.audioContext = new Context();
        }
        var ctx = sdl.audioContext;
        if (ctx.state === "suspended" && ctx.resume) ctx.resume();
        if (ctx.state !== "running") return;
        events.forEach(function (e) { document.removeEventListener(e, unlock, true); });
    };
    events.forEach(function (e) { document.addEventListener(e, unlock, true); });
});

// Takes ownership of the buffer: the text is copied before the free, and null gives an empty
// string.
std::string TakeString(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace

namespace tp::web {

std::string Language() { return TakeString(tp_js_language()); }
bool PrefersReducedMotion() { return tp_js_reduced_motion() != 0; }

std::string Query() { return TakeString(tp_js_query()); }

// Walks the pairs between ampersands, and the first match wins. For "seed" in "?mode=link&seed=3"
// it skips the question mark, passes "mode=link" and returns "3". Values are returned as written,
// without percent decoding.
std::string QueryValue(const std::string& query, const std::string& name) {
    size_t pos = (!query.empty() && query[0] == '?') ? 1 : 0;
    while (pos <= query.size()) {
        size_t end = query.find('&', pos);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(pos, end - pos);
        size_t eq = pair.find('=');
        // A name without an equals sign matches as a whole pair but returns empty, the same as an
        // absent one. Only the first equals sign splits, so "a=b=c" gives "b=c".
        if (pair.substr(0, eq) == name) return eq == std::string::npos ? std::string() : pair.substr(eq + 1);
        pos = end + 1;
    }
    return {};
}

bool Online() { return tp_js_online() != 0; }

bool TouchDevice() { return tp_js_touch() != 0; }

Insets SafeAreaInsets() {
    float v[4] = {0, 0, 0, 0};
    tp_js_insets(v);
    // The order top, right, bottom, left must match both the script's array and the fields of
    // Insets.
    return Insets{v[0], v[1], v[2], v[3]};
}

void MountData(const std::string& path) { tp_js_mount_data(path.c_str()); }

void SyncData() { tp_js_sync_data(); }

bool AssetsWritten() { return tp_js_assets_written() != 0; }

void PageReady() { tp_js_page_ready(); }

void BoardPlayable() { tp_js_board_playable(); }

void InstallAudioUnlock() { tp_js_audio_unlock(); }

}  // namespace tp::web
