/*
 * Plays cues through the platform's audio output, making and loading each sound the first time it
 * is played. Values outside the cue table are ignored.
 */
#include "shell/audio/AudioManager.h"

#include <string>

#include "shell/PreferenceManager.h"
#include "shell/audio/CueBank.h"
#include "shell/audio/CueRecipes.h"

namespace ludo::shell {
namespace {
AudioManager* g_instance = nullptr;
}

AudioManager::AudioManager(platform::AudioOut& out) : AudioManager(out, PreferenceManager::GetAudioStatus) {}

AudioManager::AudioManager(platform::AudioOut& out, std::function<bool()> audio_enabled)
    : out_(out), audio_enabled_(std::move(audio_enabled)), cues_(std::make_unique<CueBank>(SynthesizeCue)) {
  // The first manager stays the instance; a later one neither replaces it nor clears it when
  // destroyed.
  if (g_instance == nullptr) g_instance = this;
}

AudioManager::~AudioManager() {
  if (g_instance == this) g_instance = nullptr;
}

AudioManager* AudioManager::Instance() { return g_instance; }

void AudioManager::Play(AUDIO cue) {
  const auto info = FindAudioCue(cue);
  // The setting is asked on each Play, and an empty function counts as enabled. Stop does not ask,
  // so a loop can still be ended after sound is switched off.
  if (!info || (audio_enabled_ && !audio_enabled_())) return;
  const std::string source(info->source);
  if (bool& loaded = loaded_[static_cast<size_t>(cue)]; !loaded) {
    out_.Load(source, cues_->Take(cue));
    loaded = true;
  }
  out_.Play(source, info->loop);
}

void AudioManager::Stop(AUDIO cue) {
  if (const auto info = FindAudioCue(cue)) out_.Stop(std::string(info->source));
}

bool AudioManager::IsPlaying(AUDIO cue) const {
  const auto info = FindAudioCue(cue);
  return info && out_.IsPlaying(std::string(info->source));
}

}  // namespace ludo::shell
