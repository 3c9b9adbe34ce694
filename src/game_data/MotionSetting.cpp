/*
 * Keeps the reduced-motion state of the process in three variables: the player's choice if there
 * is one, the system's wish and a change counter. Every change to the first two goes through
 * Apply, which keeps the counter in step with Reduced().
 */
#include "game_data/MotionSetting.h"

#include <optional>

#include "platform/Log.h"
#include "platform/storage/Preferences.h"

namespace tp {
namespace {

std::optional<bool> chosen;
bool systemPrefersReduced = false;
unsigned generation = 0;

template <typename Change>
void Apply(Change change) {
    // The effective value is compared, not the inputs: choosing true while the system's wish
    // already applies as true leaves the counter alone.
    const bool before = MotionSetting::Reduced();
    change();
    if (MotionSetting::Reduced() != before) ++generation;
}

}  // namespace

bool MotionSetting::Reduced() {
    return chosen.value_or(systemPrefersReduced);
}

void MotionSetting::Choose(bool reduced, Preferences* store) {
    Apply([reduced] { chosen = reduced; });
    // A failed write is only logged; the choice already holds for this run.
    if (store && !store->SetFloat(kKey, reduced ? 1.0f : 0.0f))
        Log::Warning("reduced motion: the choice was not stored");
}

void MotionSetting::Load(Preferences* store) {
    if (!store) return;
    const std::optional<float> stored = store->GetFloat(kKey);
    Apply([&stored] {
        if (stored)
            chosen = *stored != 0.0f;
        else
            chosen.reset();
    });
}

void MotionSetting::SetSystemPrefersReduced(bool reduced) {
    Apply([reduced] { systemPrefersReduced = reduced; });
}

void MotionSetting::Reset() {
    Apply([] {
        chosen.reset();
        systemPrefersReduced = false;
    });
}

unsigned MotionSetting::Generation() {
    return generation;
}

}  // namespace tp
