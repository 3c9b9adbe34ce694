// A decoded sound: interleaved float samples. A front end mixes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tp {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1 .. 1

    float LengthSeconds() const {
        return channels > 0 && sampleRate > 0 ? static_cast<float>(samples.size()) / channels / sampleRate : 0.0f;
    }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace tp
