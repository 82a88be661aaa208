#pragma once
// SDL_mixer, loaded when the first sound output opens instead of at program start: a run that
// makes no sound (a screenshot) then never maps it and the dozen decoder libraries it brings
// (their loading was about 6 ms of every start). The calls keep SDL_mixer's own declarations.
#include <SDL_mixer.h>

namespace ludo::platform::sdl {

struct MixerLibrary {
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_QuickLoad_RAW) QuickLoadRaw = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_GetChunk) GetChunk = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
};

// The library with every function found, loaded on the first call and kept for the run; nullptr
// when it cannot be loaded (SDL_GetError() says why).
const MixerLibrary* LoadMixer();

}  // namespace ludo::platform::sdl
