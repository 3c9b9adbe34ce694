#include "render/TexturePages.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Log.h"

namespace tp::render {

namespace {
// Repeated edge pixels around each picture on the page: linear filtering reads up to one texel past a
// picture's edge (more when drawn smaller), and must find the picture's own edge there, as it does at the
// clamped edge of a texture of its own.
constexpr int kGutter = 2;
// Packing again re-uploads the whole page: at most this often, even when pictures keep being left out.
constexpr uint64_t kFramesBetweenRepacks = 30;
// Pixels of the upload scratch kept between uploads (a 128 x 128 picture with its gutter).
constexpr size_t kScratchKept = 132 * 132;

bool Usable(const Texture& t) {
    return t.width > 0 && t.height > 0 && t.rgba.size() >= static_cast<size_t>(t.width) * t.height * 4;
}

bool Opaque(const Texture& t) {
    const size_t n = static_cast<size_t>(t.width) * t.height;
    for (size_t i = 0; i < n; ++i)
        if (t.rgba[i * 4 + 3] != 255) return false;
    return true;
}
}  // namespace

TexturePages::TexturePages(RenderDevice& device, int pageSide)
    : device_(device), side_(pageSide > 0 ? std::max(64, pageSide) : 0) {}

TexturePages::~TexturePages() {
    for (auto& [id, entry] : entries_)
        device_.DestroyTexture(entry.loose);
    device_.DestroyTexture(page_);
}

size_t TexturePages::looseCount() const {
    size_t n = 0;
    for (const auto& [id, entry] : entries_) n += entry.loose != nullptr;
    return n;
}

bool TexturePages::EnsurePage() {
    if (page_) return true;
    page_ = device_.CreateTexture(side_, side_);
    if (!page_) {
        Log::Warning(std::string("renderer: no page texture, every picture drawn from its own: ") +
                     SDL_GetError());
        side_ = 0;  // never tried again
        return false;
    }
    return true;
}

bool TexturePages::Place(Entry& entry) {
    const int w = entry.texture->width + 2 * kGutter, h = entry.texture->height + 2 * kGutter;
    if (side_ == 0 || static_cast<int64_t>(w) * h * 4 > static_cast<int64_t>(side_) * side_ || w > side_ ||
        h > side_)
        return false;
    if (!EnsurePage()) return false;
    // The lowest shelf the picture fits on, else a new one below the last.
    Shelf* best = nullptr;
    int bottom = 0;
    for (Shelf& shelf : shelves_) {
        bottom = std::max(bottom, shelf.y + shelf.height);
        if (shelf.height >= h && side_ - shelf.used >= w && (!best || shelf.height < best->height))
            best = &shelf;
    }
    if (!best) {
        if (bottom + h > side_) return false;
        shelves_.push_back({bottom, h, 0});
        best = &shelves_.back();
    }
    entry.x = best->used + kGutter;
    entry.y = best->y + kGutter;
    best->used += w;
    return true;
}

void TexturePages::Upload(const Entry& entry) {
    const Texture& t = *entry.texture;
    const int w = t.width + 2 * kGutter, h = t.height + 2 * kGutter;
    const size_t pixels = static_cast<size_t>(w) * h;
    // Not zeroed first (a glyph atlas is megabytes): every pixel is written below.
    if (scratchPixels_ < pixels) {
        scratch_.reset(new uint32_t[pixels]);
        scratchPixels_ = pixels;
    }
    for (int y = 0; y < h; ++y) {
        const int sy = std::clamp(y - kGutter, 0, t.height - 1);
        const uint8_t* row = t.rgba.data() + static_cast<size_t>(sy) * t.width * 4;
        uint32_t* out = scratch_.get() + static_cast<size_t>(y) * w;
        for (int x = 0; x < kGutter; ++x) std::memcpy(out + x, row, 4);
        std::memcpy(out + kGutter, row, static_cast<size_t>(t.width) * 4);
        for (int x = 0; x < kGutter; ++x)
            std::memcpy(out + kGutter + t.width + x, row + (t.width - 1) * 4, 4);
    }
    SDL_Rect where{entry.x - kGutter, entry.y - kGutter, w, h};
    device_.UpdateTexture(page_, where, scratch_.get(), w * 4);
    // The glyph atlases' copy is megabytes, kept for nothing until the next upload: pictures come in bursts
    // (a scene's art, a tile set), rarely, so only a tile's worth is kept between them.
    if (scratchPixels_ > kScratchKept) {
        scratch_.reset();
        scratchPixels_ = 0;
    }
}

DeviceTexture* TexturePages::MakeLoose(const std::shared_ptr<const Texture>& texture) {
    return device_.CreatePicture(texture);
}

Placement TexturePages::Find(const std::shared_ptr<const Texture>& texture, bool pinned) {
    if (!texture || !Usable(*texture)) return {};
    auto [it, inserted] = entries_.try_emplace(texture->id);
    Entry& entry = it->second;
    entry.lastUsed = frame_;
    if (inserted) {
        entry.texture = texture;
        entry.pinned = pinned;
        entry.opaque = Opaque(*texture);
        if (Place(entry)) {
            Upload(entry);
        } else {
            entry.loose = MakeLoose(texture);
            // Left out for want of room (not for its size): the next packing may make room.
            if (side_ > 0 && texture->width + 2 * kGutter <= side_ / 2 &&
                texture->height + 2 * kGutter <= side_ / 2)
                repackWanted_ = true;
        }
    }
    if (entry.loose) return {entry.loose, 0, 0, texture->width, texture->height, entry.opaque};
    if (!page_) return {};
    return {page_, static_cast<float>(entry.x), static_cast<float>(entry.y), side_, side_, entry.opaque};
}

void TexturePages::BeginFrame(uint64_t frame) {
    frame_ = frame;
    if (repackWanted_ && frame_ - lastRepack_ >= kFramesBetweenRepacks) Repack();
}

void TexturePages::Repack() {
    repackWanted_ = false;
    lastRepack_ = frame_;
    ++repacks_;
    // What the last frame drew stays (and what is pinned); the rest is dropped and comes back when drawn.
    std::vector<Entry*> kept;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& entry = it->second;
        if (entry.loose) {
            device_.DestroyTexture(entry.loose);
            entry.loose = nullptr;
        }
        if (entry.pinned || entry.lastUsed + 1 >= frame_) {
            kept.push_back(&entry);
            ++it;
        } else {
            it = entries_.erase(it);
        }
    }
    // Pinned first (they are the largest and always drawn), then the tallest first: rows fill best so.
    std::sort(kept.begin(), kept.end(), [](const Entry* a, const Entry* b) {
        if (a->pinned != b->pinned) return a->pinned;
        if (a->texture->height != b->texture->height) return a->texture->height > b->texture->height;
        return a->texture->id < b->texture->id;
    });
    shelves_.clear();
    for (Entry* entry : kept) {
        if (Place(*entry))
            Upload(*entry);
        else
            entry->loose = MakeLoose(entry->texture);
    }
}

void TexturePages::Sweep(uint64_t idleFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const Entry& entry = it->second;
        if (!entry.pinned && frame_ - entry.lastUsed > idleFrames) {
            device_.DestroyTexture(entry.loose);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tp::render
