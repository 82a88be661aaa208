#pragma once
// A tiny offline synthesiser: a cue is a list of notes (tones, band-limited waves, filtered noise)
// rendered into float samples, then normalised into 16-bit PCM. Pure functions, no device, so the
// same samples come out on every machine and tests can measure them.
#include <cstdint>
#include <vector>

#include "platform/Audio.h"

namespace ludo::shell::synth {

inline constexpr int kSampleRate = 44100;

enum class Wave : uint8_t { Sine, Triangle, Square, Saw, Noise };

enum class FilterKind : uint8_t { None, LowPass, BandPass, HighPass };

struct Filter {
  FilterKind kind = FilterKind::None;
  double cutoff = 1000;     // Hz at the note's start
  double cutoff_end = 0;    // Hz at the note's end (0: no sweep)
  double resonance = 0.7;   // Q
};

// One sounding element. Amplitude: linear attack, then exponential decay towards `sustain`,
// then a linear release that ends exactly at `start + length`.
struct Note {
  double start = 0;       // seconds from the beginning of the cue
  double length = 0.1;    // seconds, release included
  double freq = 440;      // Hz (ignored by noise)
  double freq_end = 0;    // Hz at the end of the note, exponential glide (0: no glide)
  Wave wave = Wave::Sine;
  double gain = 1;
  double attack = 0.004;
  double decay = 0;       // time constant in seconds; 0 keeps the level flat
  double sustain = 0;     // level the decay falls towards (0..1)
  double release = 0.02;
  double vibrato_hz = 0;
  double vibrato_depth = 0;  // fraction of the frequency
  // Extra sine partials (frequency multiple, relative gain): bells, coins, marimba.
  std::vector<std::pair<double, double>> partials;
  double partial_decay_scale = 1;  // partials decay this much faster (>1 brighter attack, darker tail)
  Filter filter;
  uint32_t seed = 1;  // noise source seed
};

struct Cue {
  double length = 0.5;  // seconds; notes past the end are cut
  std::vector<Note> notes;
  double peak = 0.7;    // target peak as a fraction of full scale
  // A soft room: one feedback echo (0 gain: dry).
  double echo_delay = 0;
  double echo_gain = 0;
};

// Float samples in [-1, 1] before normalisation, `length * kSampleRate` of them.
std::vector<float> Render(const Cue& cue);

// Scales the samples so their peak is `peak` of full scale and writes 16-bit mono PCM.
// Silence stays silence; nothing is ever clipped.
platform::SoundData ToPcm(const std::vector<float>& samples, double peak);

inline platform::SoundData Synthesize(const Cue& cue) { return ToPcm(Render(cue), cue.peak); }

// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
double Midi(double note);

}  // namespace ludo::shell::synth
