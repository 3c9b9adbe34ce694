// The web game only reads zip archives (the start archive and the tile sets); it never writes one. libzip's
// deflate method refers to zlib's compressor all the same, about 21 KB of code and tables the game never runs. The web
// link routes those three calls to this stand-in (--wrap, app/web's CMakeLists.txt), which lets the linker
// drop the compressor; reading, which is inflating, is untouched. Should anything ever ask for compression,
// it fails with zlib's own error code and libzip reports it.
#include <zlib.h>

extern "C" int __wrap_deflateInit2_(z_streamp, int, int, int, int, int, const char*, int) {
    return Z_STREAM_ERROR;
}
extern "C" int __wrap_deflate(z_streamp, int) {
    return Z_STREAM_ERROR;
}
extern "C" int __wrap_deflateEnd(z_streamp) {
    return Z_STREAM_ERROR;
}
