/*
 * Converts sounds to the device's format when they are loaded and plays them from memory on mixer
 * channels. The constructor sets open_ only once the mixer, the audio subsystem and the device are
 * all ready; until then loading and playing do nothing. A sound remembers its last channel, but
 * HoldsChannel has to confirm it before use, since the mixer gives free channels to other sounds.
 */
#include "platform_sdl/SdlAudio.h"

#include <cstring>

#include "base/Log.h"

namespace ludo::platform::sdl {

SdlAudio::SdlAudio() : mix_(LoadMixer()) {
  if (mix_ == nullptr) {
    ludo::log::Warn("no sound mixer ({}): the game stays silent", SDL_GetError());
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ludo::log::Warn("no audio ({}): the game stays silent", SDL_GetError());
    return;
  }
  if (mix_->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    ludo::log::Warn("no audio device ({}): the game stays silent", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // The device may open with other values than those asked for; Load converts to the ones reported
  // here.
  mix_->QuerySpec(&frequency_, &format_, &channels_);
  mix_->AllocateChannels(32);
  open_ = true;
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  mix_->HaltChannel(-1);
  for (auto& [id, sound] : sounds_) Free(sound);
  mix_->CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::HoldsChannel(const Sound& sound) const {
  // The mixer still reports a channel's last chunk after it has finished, so IsPlaying also asks
  // whether the channel is active.
  return sound.channel >= 0 && mix_->GetChunk(sound.channel) == sound.chunk;
}

void SdlAudio::Free(Sound& sound) {
  if (sound.chunk == nullptr) return;
  // Halted first, so that the mixer no longer reads samples that are about to go.
  if (HoldsChannel(sound)) mix_->HaltChannel(sound.channel);
  mix_->FreeChunk(sound.chunk);
  sound.chunk = nullptr;
}

void SdlAudio::Load(const std::string& id, const SoundData& data) {
  if (!open_ || data.mono.empty() || data.sample_rate <= 0) return;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, data.sample_rate, format_, static_cast<Uint8>(channels_), frequency_) < 0) {
    ludo::log::Warn("cannot convert sound '{}': {}", id, SDL_GetError());
    return;
  }
  Sound sound;
  const size_t bytes = data.mono.size() * sizeof(int16_t);
  // The conversion runs in place and needs room to grow: one second of mono at 22050 Hz is 44100
  // bytes, and about 176400 as 16-bit stereo at 44100 Hz.
  sound.samples.resize(bytes * static_cast<size_t>(cvt.len_mult));
  std::memcpy(sound.samples.data(), data.mono.data(), bytes);
  cvt.buf = sound.samples.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    ludo::log::Warn("cannot convert sound '{}': {}", id, SDL_GetError());
    return;
  }
  sound.samples.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
  sound.chunk = mix_->QuickLoadRaw(sound.samples.data(), static_cast<Uint32>(sound.samples.size()));
  if (sound.chunk == nullptr) return;
  // An older sound with this id goes only after the new one has converted, so a failed load leaves
  // it playable.
  if (auto it = sounds_.find(id); it != sounds_.end()) {
    Free(it->second);
    sounds_.erase(it);
  }
  // The vector's buffer does not move when the Sound moves into the map.
  sounds_.emplace(id, std::move(sound));
}

// For the mixer, channel -1 means any free one. It returns -1 when none is free, which
// HoldsChannel reads as holding nothing.
void SdlAudio::Play(const std::string& id, bool loop) {
  auto it = sounds_.find(id);
  if (!open_ || it == sounds_.end()) return;
  Sound& s = it->second;
  // One source per sound: playing it again restarts it on the channel it holds, so a loop started
  // twice is still one loop that Stop ends and IsPlaying sees.
  s.channel = mix_->PlayChannel(HoldsChannel(s) ? s.channel : -1, s.chunk, loop ? -1 : 0);
}

void SdlAudio::Stop(const std::string& id) {
  auto it = sounds_.find(id);
  if (!open_ || it == sounds_.end()) return;
  Sound& s = it->second;
  if (HoldsChannel(s)) mix_->HaltChannel(s.channel);
  s.channel = -1;
}

void SdlAudio::StopAll() {
  if (!open_) return;
  mix_->HaltChannel(-1);
  for (auto& [id, sound] : sounds_) sound.channel = -1;
}

bool SdlAudio::IsPlaying(const std::string& id) const {
  auto it = sounds_.find(id);
  if (!open_ || it == sounds_.end()) return false;
  return HoldsChannel(it->second) && mix_->Playing(it->second.channel) != 0;
}

}  // namespace ludo::platform::sdl
