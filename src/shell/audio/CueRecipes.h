#pragma once
// The recipe of every cue: which notes, noises and filters make it. Rendered once at start-up.
#include "platform/Audio.h"
#include "shell/audio/AudioCue.h"
#include "shell/audio/Synth.h"

namespace ludo::shell {

// The recipe of a cue (an empty recipe for a value outside the enumeration).
synth::Cue CueRecipe(AUDIO cue);

// The cue's 16-bit samples, ready for the audio output.
platform::SoundData SynthesizeCue(AUDIO cue);

}  // namespace ludo::shell
