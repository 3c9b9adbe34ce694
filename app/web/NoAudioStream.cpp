// SDL converts between the game's audio format and the device's through an audio stream, whose resampler
// carries 20 KB of filter tables that gzip cannot shrink. The browser's device takes the game's format as
// asked (32-bit float, stereo, 1024-frame buffers) and the game accepts any rate (its mixer resamples), so
// SDL never needs a stream here. The web link routes SDL's calls to this stand-in (--wrap, app/web's
// CMakeLists.txt), which lets the linker drop the resampler; should a browser ever need one, opening the
// device fails with this message and the game plays on without sound.
#include <SDL.h>

extern "C" SDL_AudioStream* __wrap_SDL_NewAudioStream(SDL_AudioFormat, Uint8, int, SDL_AudioFormat, Uint8,
                                                      int) {
    SDL_SetError("this build has no audio format conversion");
    return nullptr;
}
