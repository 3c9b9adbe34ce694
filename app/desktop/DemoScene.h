// "Demo": a small scene that shows what the renderer draws (sprites on sorting layers, a sliced panel, filled
// images, texts, a polyline and a button that changes a text), for screenshots and the renderer's end-to-end
// test. Its pictures are made in code.
#pragma once

namespace tp {

class Engine;

// The button's text before and after a click.
inline constexpr const char* kDemoButtonText = "Tap me";
inline constexpr const char* kDemoClickedText = "Clicked!";

void RegisterDemoScene(Engine& engine);

}  // namespace tp
