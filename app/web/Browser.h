// The page around the game: what the browser tells (language, address, network, notch insets, touch) and what
// the game asks of it (the data folder in IndexedDB, the loading indicator, unlocking audio). Every call is
// made on the main thread; the JavaScript side lives in Browser.cpp.
#pragma once

#include <string>

namespace tp::web {

// The phone's preferred language ("de-AT"), "en" when the browser tells none.
std::string Language();
// The page address's query ("?mode=link&seed=3"), empty when there is none.
std::string Query();
// The value of `name` in a query like Query()'s, empty when absent.
std::string QueryValue(const std::string& query, const std::string& name);
// Whether the browser believes it is online.
bool Online();
// Whether the page runs on a touch screen (a phone or tablet).
bool TouchDevice();
// Whether the system asks for reduced motion (the media query prefers-reduced-motion: reduce).
bool PrefersReducedMotion();

// The notch and rounded-corner insets of the page, in CSS pixels.
struct Insets {
    float top = 0, right = 0, bottom = 0, left = 0;
};
Insets SafeAreaInsets();

// Mounts the persistent data folder `path` on IndexedDB and fills it from there; when that is done (or
// failed: the folder then lives in memory for this visit) the page calls tp_web_data_ready(ok).
void MountData(const std::string& path);
// Writes the data folder back to IndexedDB. Calls made while a write runs are merged into one more write.
void SyncData();

// Whether the page has written the files of the first board (the start archive, the start set and the sets
// an earlier visit cached) into the asset folder; once it has, it calls tp_web_assets_written().
bool AssetsWritten();

// Hides the shell page's loading indicator.
void PageReady();
// Marks the moment the first board of the visit takes taps (the page's performance timeline, for tests).
void BoardPlayable();
// Resumes the page's audio on the first touch, click or key (browsers start audio suspended).
void InstallAudioUnlock();

}  // namespace tp::web
