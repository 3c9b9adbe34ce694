// Linked with --js-library: pulls in the toolchain's helpers that SDL's Web Audio code calls by name (the
// toolchain's own SDL port would have added them). main() calls tp_web_library_deps once so they are kept.
mergeInto(LibraryManager.library, {
  tp_web_library_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  tp_web_library_deps: function () {},
});
