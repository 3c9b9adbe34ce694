// Asks for the user's consent at start: an information update, then the consent form while the consent SDK
// says one is required. Every callback only hands its work to the main-thread executor; an error is logged
// and ends the flow (the game goes on without a form).
#pragma once

#include <optional>
#include <string>

#include "platform/Component.h"

namespace tp {

class ConsentManager : public Component {
public:
    void Start() override;

    // ---- Main-loop halves of the consent SDK's callbacks
    void HandleInfoUpdated(const std::optional<std::string>& error);
    void HandleFormLoaded(const std::optional<std::string>& error);
    void HandleFormDismissed(const std::optional<std::string>& error);

private:
    void LoadForm();
};

}  // namespace tp
