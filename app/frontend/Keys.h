// The keys both front ends take, and the on-screen control each stands for.
#pragma once

namespace tp {

class FrontEnd;

// Escape (the Back key on a phone) works like the board's pause button.
void WireKeys(FrontEnd& frontEnd);

}  // namespace tp
