/*
 * Resolves SDL_mixer's functions by name at run time into one static table of pointers. LoadMixer
 * runs Load once, and Load either hands out the completely filled table or closes the library
 * again and returns nullptr.
 */
#include "platform_sdl/MixerLibrary.h"

#include <SDL.h>

#include <mutex>

namespace ludo::platform::sdl {
namespace {

// SDL_mixer 2's stable library name.
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// The target type comes from the member passed in, so the pointer keeps the signature it was
// declared with.
template <typename Function>
bool Find(void* library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
  return out != nullptr;
}

const MixerLibrary* Load() {
  void* library = SDL_LoadObject(kMixerLibrary);
  if (library == nullptr) return nullptr;
  static MixerLibrary mixer;
  // The chain stops at the first name that is missing, and a partly filled table is not handed
  // out.
  const bool complete =
      Find(library, "Mix_OpenAudio", mixer.OpenAudio) && Find(library, "Mix_QuerySpec", mixer.QuerySpec) &&
      Find(library, "Mix_AllocateChannels", mixer.AllocateChannels) &&
      Find(library, "Mix_CloseAudio", mixer.CloseAudio) &&
      Find(library, "Mix_QuickLoad_RAW", mixer.QuickLoadRaw) &&
      Find(library, "Mix_FreeChunk", mixer.FreeChunk) &&
      Find(library, "Mix_PlayChannel", mixer.PlayChannel) &&
      Find(library, "Mix_HaltChannel", mixer.HaltChannel) && Find(library, "Mix_GetChunk", mixer.GetChunk) &&
      Find(library, "Mix_Playing", mixer.Playing);
  if (!complete) {
    SDL_UnloadObject(library);
    return nullptr;
  }
  return &mixer;  // kept loaded for the rest of the run
}

}  // namespace

// A failed load is remembered too: later calls return nullptr without trying again.
const MixerLibrary* LoadMixer() {
  static std::once_flag once;
  static const MixerLibrary* loaded = nullptr;
  std::call_once(once, [] { loaded = Load(); });
  return loaded;
}

}  // namespace ludo::platform::sdl
