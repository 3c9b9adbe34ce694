// The renderer's batches: each drawn item's span of the frame's triangles, the runs of spans sharing a
// texture that go to SDL in one call, and the triangles of the spans reaching into a redrawn region.
#include "platform/Log.h"
#include "render/Renderer.h"

namespace tp::render {

namespace {
SDL_FRect BoundsOf(const std::vector<SDL_Vertex>& vertices, size_t first) {
    if (first >= vertices.size()) return {0, 0, 0, 0};
    float x0 = vertices[first].position.x, x1 = x0, y0 = vertices[first].position.y, y1 = y0;
    for (size_t i = first + 1; i < vertices.size(); ++i) {
        const SDL_FPoint& p = vertices[i].position;
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

void Renderer::AddSpan(const Component* component, uint64_t hash, size_t firstIndex, size_t firstVertex,
                       bool covers) {
    const bool opaqueSolid = covers;
    const size_t count = mesh_.indices.size() - firstIndex;
    SDL_FRect bounds = count ? BoundsOf(mesh_.vertices, firstVertex) : SDL_FRect{0, 0, 0, 0};
    covers = covers && count && bounds.x <= 0 && bounds.y <= 0 && bounds.x + bounds.w >= map_.width &&
             bounds.y + bounds.h >= map_.height;
    // Where it is surely opaque: a filtered edge pixel may be partly see-through, so two pixels in.
    SDL_FRect solid = opaqueSolid ? bounds : solidItem_;
    if (!count) solid = {0, 0, 0, 0};
    solid = {solid.x + 2, solid.y + 2, solid.w - 4, solid.h - 4};
    if (solid.w <= 0 || solid.h <= 0) solid = {0, 0, 0, 0};
    spans_.push_back({component, hash, batchTexture_, firstIndex, count, bounds, solid, covers});
}

void Renderer::HideCovered() {
    // Everything before the last item that covers the whole target with opaque pixels is hidden by it.
    size_t first = 0;
    for (size_t i = spans_.size(); i-- > 0;)
        if (spans_[i].covers) {
            first = i;
            break;
        }
    for (size_t i = 0; i < first; ++i) {
        stats_.hidden += spans_[i].indexCount > 0;
        spans_[i].indexCount = 0;
        spans_[i].covers = false;
    }
    covered_ = first < spans_.size() && spans_[first].covers;
    // Batches: runs of items drawn with one texture (their triangles follow one another in the mesh).
    batches_.clear();
    for (size_t i = first; i < spans_.size(); ++i) {
        const Span& span = spans_[i];
        if (span.indexCount == 0) continue;
        if (!batches_.empty() && batches_.back().texture == span.texture && !batches_.back().opaque &&
            !span.covers && batches_.back().firstIndex + batches_.back().indexCount == span.firstIndex)
            batches_.back().indexCount += span.indexCount;
        else
            batches_.push_back({span.texture, span.firstIndex, span.indexCount, span.covers});
    }
    stats_.frameBatches = batches_.size();
}

void Renderer::DrawBatch(DeviceTexture* texture, const int* indices, size_t count, bool opaque) {
    if (!device_->DrawTriangles(texture, mesh_.vertices.data(), static_cast<int>(mesh_.vertices.size()), indices,
                                static_cast<int>(count), opaque) &&
        !geometryErrorLogged_) {
        geometryErrorLogged_ = true;
        Log::Warning(std::string("renderer: drawing triangles failed: ") + SDL_GetError());
    }
    ++stats_.batches;
}

void Renderer::Submit() {
    stats_.batches = 0;
    for (const Batch& b : batches_)
        DrawBatch(b.texture, mesh_.indices.data() + b.firstIndex, b.indexCount, b.opaque);
    stats_.vertices = mesh_.vertices.size();
}

void Renderer::SubmitWithin(const SDL_Rect& region, size_t first) {
    // The triangles of every item from `first` on that reaches into the region, in the frame's order,
    // batched by texture.
    regionIndices_.clear();
    size_t batchStart = 0;
    DeviceTexture* texture = nullptr;
    bool opaque = false;
    auto submit = [&] {
        if (regionIndices_.size() == batchStart) return;
        DrawBatch(texture, regionIndices_.data() + batchStart, regionIndices_.size() - batchStart, opaque);
        batchStart = regionIndices_.size();
    };
    for (size_t i = first; i < spans_.size(); ++i) {
        const Span& span = spans_[i];
        if (span.indexCount == 0 || !Reaches(span.bounds, region)) continue;
        if (span.texture != texture || span.covers != opaque) {
            submit();
            texture = span.texture;
            opaque = span.covers;
        }
        regionIndices_.insert(regionIndices_.end(),
                              mesh_.indices.begin() + static_cast<long>(span.firstIndex),
                              mesh_.indices.begin() + static_cast<long>(span.firstIndex + span.indexCount));
    }
    submit();
    stats_.vertices = mesh_.vertices.size();
}

}  // namespace tp::render
