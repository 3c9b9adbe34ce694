/*
 * Connects vibration, sharing and link opening to the browser's own calls. Sharing is the
 * asynchronous one: Share files the callback under a number, the JavaScript side reports the
 * outcome with that number to tp_web_share_finished, and the registered sheet posts the callback
 * to the executor. The bundle needs its executor before InstallWebServices runs, because the sheet
 * is built on it.
 */
#include "WebServices.h"

#include <emscripten.h>

#include <memory>

#include "platform/Log.h"

namespace {

EM_JS(int, tp_js_can_vibrate, (), {
    return (typeof navigator.vibrate === "function") ? 1 : 0;
});

EM_JS(int, tp_js_touch_screen, (), {
    return ((navigator.maxTouchPoints || 0) > 0 || ("ontouchstart" in window)) ? 1 : 0;
});

// `pattern` holds `count` durations in milliseconds: on, off, on...
EM_JS(void, tp_js_vibrate, (const int* pattern, int count), {
    if (typeof navigator.vibrate !== "function") return;
    var p = [];
    for (var i = 0; i < count; i++) p.push(HEAP32[(pattern >> 2) + i]);
    try {
        navigator.vibrate(p.length === 1 ? p[0] : p);
    } catch (e) {
    }
});

// Results: 0 Unknown, 1 Shared, 2 NotShared; targets: 0 none, 1 the clipboard.
EM_JS(void, tp_js_share, (int id, const char* titlePtr, const char* textPtr, const char* urlPtr), {
    var title = UTF8ToString(titlePtr), text = UTF8ToString(textPtr), url = UTF8ToString(urlPtr);
    var finish = function (result, target) {
        Module["ccall"]("tp_web_share_finished", null, ["number", "number", "number"], [id, result, target]);
    };
    var clipboard = function () {
        // Text "Hi" with a link gives two lines; with either one missing, the other is copied
        // alone.
        var whole = url ? (text ? text + "\n" + url : url) : text;
        if (navigator.clipboard && navigator.clipboard.writeText) {
            navigator.clipboard.writeText(whole).then(function () { finish(0, 1); }, function () { finish(2, 0); });
        } else {
            finish(2, 0);
        }
    };
    var data = { title: title, text: text };
    if (url) data.url = url;
    if (typeof navigator.share === "function" && (!navigator.canShare || navigator.canShare(data))) {
        navigator.share(data).then(function () { finish(1, 0); }, function (e) {
            // The player closed the sheet: not shared. Any other refusal falls back to the clipboard.
            if (e && e.name === "AbortError") finish(2, 0); else clipboard();
        });
    } else {
        clipboard();
    }
});

EM_JS(int, tp_js_open_url, (const char* urlPtr), {
    try {
        // With noopener, window.open returns null even when the tab opens, so 1 means only that
        // the call did not throw.
        var w = window.open(UTF8ToString(urlPtr), "_blank", "noopener,noreferrer");
        return 1;
    } catch (e) {
        return 0;
    }
});

// Not owned: the sheet registers itself in its constructor and withdraws in its destructor, giving
// the C entry point below a way to reach it.
tp::WebShareSheet* gShareSheet = nullptr;

}  // namespace

// Called by name from tp_js_share, so it needs the unmangled C name and must be kept by the
// linker.
extern "C" EMSCRIPTEN_KEEPALIVE void tp_web_share_finished(int id, int result, int target) {
    // A share can end after its sheet is gone; the result is then dropped.
    if (!gShareSheet) return;
    tp::ShareResult r = result == 1 ? tp::ShareResult::Shared
                        : result == 2 ? tp::ShareResult::NotShared
                                      : tp::ShareResult::Unknown;
    gShareSheet->Finished(id, r, target == 1 ? "clipboard" : "");
}

namespace tp {

void WebVibration::Init() {
    // Until this has run, supported_ is false and every pulse is skipped.
    supported_ = tp_js_can_vibrate() != 0;
    mobile_ = supported_ && tp_js_touch_screen() != 0;
}

void WebVibration::Pop() {
    const int pattern[] = {15};
    if (supported_) tp_js_vibrate(pattern, 1);
}

void WebVibration::Peek() {
    const int pattern[] = {35};
    if (supported_) tp_js_vibrate(pattern, 1);
}

void WebVibration::Nope() {
    // Three buzzes of 40 ms with 60 ms gaps, 240 ms in all.
    const int pattern[] = {40, 60, 40, 60, 40};
    if (supported_) tp_js_vibrate(pattern, 5);
}

void WebVibration::Vibrate(int milliseconds) {
    // A duration of 0 would make navigator.vibrate cancel a running pulse instead of starting one.
    if (!supported_ || milliseconds < 1) return;
    tp_js_vibrate(&milliseconds, 1);
}

WebShareSheet::WebShareSheet(MainThreadExecutor& executor) : executor_(executor) { gShareSheet = this; }

WebShareSheet::~WebShareSheet() {
    // When one sheet replaces another, the new one may register before the old one is destroyed;
    // the check keeps that newer registration.
    if (gShareSheet == this) gShareSheet = nullptr;
}

void WebShareSheet::Share(const ShareRequest& request, ShareCallback done) {
    int id = nextId_++;
    // Filed before the JavaScript call, since without a share sheet or clipboard the result
    // arrives while tp_js_share is still running.
    pending_[id] = std::move(done);
    // The subject has no place in the browser's share data; the title carries the heading.
    tp_js_share(id, request.title.c_str(), request.text.c_str(), request.url.c_str());
}

void WebShareSheet::Finished(int id, ShareResult result, const std::string& target) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    ShareCallback done = std::move(it->second);
    // Erased before posting, so a second report for the same id finds nothing and the callback is
    // posted at most once.
    pending_.erase(it);
    if (done) executor_.Post([done = std::move(done), result, target] { done(result, target); });
}

bool WebUrlOpener::Open(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("url opener: refused an address that is not a plain http(s) link");
        return false;
    }
    return tp_js_open_url(url.c_str()) != 0;
}

void InstallWebServices(Services& services) {
    services.vibration = std::make_unique<WebVibration>();
    // Without an executor the bundle keeps the share sheet it already had.
    if (services.executor) services.shareSheet = std::make_unique<WebShareSheet>(*services.executor);
    services.urlOpener = std::make_unique<WebUrlOpener>();
}

}  // namespace tp
