/*
 * Sums the active voices of a fixed pool into interleaved stereo, resampling each clip linearly.
 * The control calls find a voice by key or take a free one, then overwrite or flag it; Mix()
 * advances position and volume and clears `active` when an unlooped clip ends. The ended voice
 * keeps its clip reference until Reap() or the next start in that slot drops it. Nothing here
 * locks voices_, so callers must keep these calls from overlapping.
 */
#include "audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace tp::audio {

namespace {
// Per output frame, a voice's volume closes this share of the gap to its target (about 5 ms at 48 kHz).
constexpr float kGlide = 0.004f;
}  // namespace

Mixer::Voice* Mixer::Find(const void* key) {
    for (Voice& v : voices_)
        if (v.active && v.key == key) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::Find(const void* key) const {
    for (const Voice& v : voices_)
        if (v.active && v.key == key) return &v;
    return nullptr;
}

// An idle voice is taken first, whether or not Reap() has emptied it. Otherwise the unkeyed voice
// with the lowest serial is given up, so a new sound never cuts off a source.
Mixer::Voice* Mixer::FreeVoice() {
    for (Voice& v : voices_)
        if (!v.active) return &v;
    Voice* oldest = nullptr;
    for (Voice& v : voices_)
        if (!v.key && (!oldest || v.serial < oldest->serial)) oldest = &v;
    return oldest;  // null only when every voice belongs to a source
}

void Mixer::PlayOneShot(const AudioClipPtr& clip, float volume) {
    if (!clip || clip->samples.empty() || clip->channels <= 0 || volume <= 0) return;
    Voice* v = FreeVoice();
    if (!v) return;
    *v = Voice{clip, nullptr, 0, volume, volume, false, false, true, ++serial_};
}

void Mixer::Play(const void* key, const AudioClipPtr& clip, float volume, bool loop) {
    Voice* v = Find(key);
    if (!clip || clip->samples.empty() || clip->channels <= 0) {
        if (v) v->active = false;
        return;
    }
    // Reusing the key's own voice keeps at most one active voice per key, which Find() relies on
    // when it returns the first match.
    if (!v) v = FreeVoice();
    if (!v) return;
    // A fresh start begins at its volume; a restart keeps gliding from where it is.
    float from = (v->active && v->key == key) ? v->volume : volume;
    *v = Voice{clip, key, 0, from, volume, loop, false, true, ++serial_};
}

void Mixer::Stop(const void* key) {
    if (Voice* v = Find(key)) v->active = false;
}

void Mixer::Pause(const void* key) {
    if (Voice* v = Find(key)) v->paused = true;
}

void Mixer::SetVolume(const void* key, float volume) {
    if (Voice* v = Find(key)) v->target = std::max(0.0f, volume);
}

bool Mixer::IsPlaying(const void* key) const {
    const Voice* v = Find(key);
    return v && !v->paused;
}

double Mixer::Playhead(const void* key) const {
    const Voice* v = Find(key);
    if (!v || !v->clip || v->clip->sampleRate <= 0) return -1;
    return v->position / v->clip->sampleRate;
}

size_t Mixer::Reap() {
    size_t active = 0;
    for (Voice& v : voices_) {
        if (v.active)
            ++active;
        else if (v.clip)
            v.clip.reset();
    }
    return active;
}

void Mixer::Mix(float* out, size_t frames) {
    for (Voice& v : voices_) {
        if (!v.active || v.paused || !v.clip) continue;
        const AudioClip& clip = *v.clip;
        const size_t channels = static_cast<size_t>(clip.channels);
        const size_t clipFrames = clip.samples.size() / channels;
        if (clipFrames == 0) {
            v.active = false;
            continue;
        }
        // Clip frames per output frame: a 44100 Hz clip at 48000 Hz output moves 0.91875 a step.
        const double step = static_cast<double>(clip.sampleRate) / outputRate_;
        const float* s = clip.samples.data();
        if (v.position >= static_cast<double>(clipFrames)) v.position = 0;
        for (size_t f = 0; f < frames; ++f) {
            size_t i0 = static_cast<size_t>(v.position);
            // At the last frame a loop blends into frame 0, while an unlooped clip holds its last
            // sample.
            size_t i1 = i0 + 1 < clipFrames ? i0 + 1 : (v.loop ? 0 : i0);
            float t = static_cast<float>(v.position - static_cast<double>(i0));
            float l0 = s[i0 * channels], l1 = s[i1 * channels];
            float r0 = channels > 1 ? s[i0 * channels + 1] : l0;
            float r1 = channels > 1 ? s[i1 * channels + 1] : l1;
            v.volume += (v.target - v.volume) * kGlide;
            out[2 * f] += (l0 + (l1 - l0) * t) * v.volume;
            out[2 * f + 1] += (r0 + (r1 - r0) * t) * v.volume;
            v.position += step;
            if (v.position >= static_cast<double>(clipFrames)) {
                if (!v.loop) {
                    v.active = false;
                    break;
                }
                // Keeping the overshoot holds the loop in time: 1000.4 in a 1000-frame clip goes
                // on at 0.4. A step longer than the whole clip wraps correctly too.
                v.position = std::fmod(v.position, static_cast<double>(clipFrames));
            }
        }
    }
    // Clamped only after all voices are summed, so opposite signs can cancel first: 0.7 + 0.7 -
    // 0.6 gives 0.8.
    for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace tp::audio
