/*
 * Turns a cue description into samples in two stages. Render mixes the notes into one float buffer
 * through RenderNote, adds the echo over the mix and then fades both ends; the fade comes last so
 * that it covers the echo tail too. ToPcm afterwards scales the loudest sample to the requested
 * peak, so note gains matter only relative to each other within a cue. Oscillator phases are
 * fractions of a cycle, kept in the range from 0 to 1, which the sine table and the edge
 * correction both depend on.
 */
#include "shell/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ludo::shell::synth {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kEdgeFade = 0.004;  // seconds faded at both ends of every cue: no clicks

// sin(2*pi*phase) for phase in [0, 1) from a table with linear interpolation (error below 1e-6).
class SineTable {
 public:
  static constexpr size_t kSize = 4096;
  SineTable() {
    // Fills one entry more than kSize, so that interpolating from the last slot, 4095, can still
    // read its right-hand neighbour.
    for (size_t i = 0; i <= kSize; ++i) values_[i] = std::sin(kTwoPi * static_cast<double>(i) / kSize);
  }
  double operator()(double phase) const {
    const double x = phase * kSize;
    const auto i = static_cast<size_t>(x);
    const double frac = x - static_cast<double>(i);
    return values_[i] + (values_[i + 1] - values_[i]) * frac;
  }

 private:
  std::array<double, kSize + 1> values_{};
};

const SineTable kSine;

// PolyBLEP residual: removes most of the aliasing of a naive step at phase 0.
double PolyBlep(double t, double dt) {
  // Here t is the phase and dt the phase step of one sample. The correction acts within one sample
  // on either side of the wrap, running from 1 just before it to -1 at it, so both sides of a step
  // meet in the middle.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

class NoiseSource {
 public:
  // A zero state would stay zero through all the shifts and give a constant, so seed 0 is
  // replaced.
  explicit NoiseSource(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  uint32_t state_;
};

// State-variable filter in its trapezoidal form: stable under fast cutoff sweeps.
class StateVariableFilter {
 public:
  // Flooring the resonance at 0.1 keeps the damping k_ finite, at most 10.
  explicit StateVariableFilter(const Filter& f) : kind_(f.kind), k_(1 / std::max(0.1, f.resonance)) {}

  double Process(double in, double cutoff) {
    // A sweep retunes every few samples: inaudible steps, far fewer tangents.
    if (std::abs(cutoff - cutoff_) > cutoff_ * 0.002) Tune(cutoff);
    const double v3 = in - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    switch (kind_) {
      case FilterKind::LowPass: return v2;
      case FilterKind::BandPass: return k_ * v1;  // unity gain at the centre
      case FilterKind::HighPass: return in - k_ * v1 - v2;
      case FilterKind::None: break;
    }
    return in;
  }

 private:
  void Tune(double cutoff) {
    cutoff_ = cutoff;
    // The clamp, 20 to 19845 Hz, keeps the tangent away from its pole at half the sample rate.
    const double g = std::tan(std::numbers::pi * std::clamp(cutoff, 20.0, kSampleRate * 0.45) / kSampleRate);
    a1_ = 1 / (1 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }

  FilterKind kind_;
  double k_;
  double cutoff_ = -1, a1_ = 0, a2_ = 0, a3_ = 0;
  double ic1_ = 0, ic2_ = 0;
};

// Exponential glide from `from` to `to` (0: none) as a per-sample ratio over `samples` steps.
double GlideRatio(double from, double to, size_t samples) {
  if (to <= 0 || to == from || samples == 0) return 1.0;
  // A glide from 1900 to 1100 Hz over 2205 samples gives about 0.99975 per sample.
  return std::pow(to / from, 1.0 / static_cast<double>(samples));
}

void RenderNote(const Note& n, std::vector<float>& out) {
  const auto first = static_cast<size_t>(std::max(0.0, std::round(n.start * kSampleRate)));
  const auto count = static_cast<size_t>(std::max(0.0, std::round(n.length * kSampleRate)));
  if (first >= out.size() || count == 0) return;
  // A note past the end is cut here, but its glides and envelope still use the full length, so
  // cutting does not alter the part that remains.
  const size_t last = std::min(out.size(), first + count);

  NoiseSource noise(n.seed);
  StateVariableFilter filter(n.filter);
  std::vector<double> partial_phase(n.partials.size(), 0.0);
  double phase = 0;

  // Running products instead of pow/exp per sample: the whole set renders in a few milliseconds.
  double freq = n.freq;
  const double freq_step = GlideRatio(n.freq, n.freq_end, count);
  double cutoff = n.filter.cutoff;
  const double cutoff_step = GlideRatio(n.filter.cutoff, n.filter.cutoff_end, count);
  double decay_level = 1;
  const double decay_step = n.decay > 0 ? std::exp(-1.0 / (n.decay * kSampleRate)) : 1.0;
  double partial_level = 1;
  // Holds only the extra fading of the partials, hence the minus one; the common decay is applied
  // to them later with the rest of the note.
  const double partial_step = n.decay > 0 ? std::exp(-(n.partial_decay_scale - 1) / (n.decay * kSampleRate)) : 1.0;

  for (size_t i = first; i < last; ++i, freq *= freq_step, cutoff *= cutoff_step, partial_level *= partial_step) {
    const double t = static_cast<double>(i - first) / kSampleRate;
    double f = freq;
    if (n.vibrato_hz > 0) f *= 1 + n.vibrato_depth * kSine(std::fmod(n.vibrato_hz * t, 1.0));
    const double dt = f / kSampleRate;

    double s = 0;
    switch (n.wave) {
      case Wave::Sine: s = kSine(phase); break;
      case Wave::Triangle: s = 1 - 4 * std::abs(phase - 0.5); break;
      case Wave::Square:
        // The second correction, half a cycle on, smooths the falling edge in the middle of the
        // square.
        s = (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
        break;
      case Wave::Saw: s = 2 * phase - 1 - PolyBlep(phase, dt); break;
      case Wave::Noise: s = noise.Next(); break;
    }
    phase += dt;
    // Keeps the phase below 1, so the table lookup stays inside its array.
    phase -= std::floor(phase);

    for (size_t p = 0; p < n.partials.size(); ++p) {
      const double pf = f * n.partials[p].first;
      if (pf >= kSampleRate * 0.45) continue;  // above what can be represented
      s += n.partials[p].second * partial_level * kSine(partial_phase[p]);
      partial_phase[p] += pf / kSampleRate;
      partial_phase[p] -= std::floor(partial_phase[p]);
    }

    if (n.filter.kind != FilterKind::None) s = filter.Process(s, cutoff);

    // Amplitude: linear attack, exponential decay towards the sustain level, linear release.
    double level = n.attack > 0 && t < n.attack ? t / n.attack : 1.0;
    // decay_level starts to shrink only once the attack is over, so the decay begins from full
    // level.
    if (n.decay > 0 && t > n.attack) {
      level *= n.sustain + (1 - n.sustain) * decay_level;
      decay_level *= decay_step;
    }
    const double to_end = n.length - t;
    // Multiplies whatever level the decay has reached, so the note runs down to zero at its end
    // without a jump.
    if (n.release > 0 && to_end < n.release) level *= std::max(0.0, to_end / n.release);
    out[i] += static_cast<float>(s * n.gain * level);
  }
}

}  // namespace

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

std::vector<float> Render(const Cue& cue) {
  std::vector<float> out(static_cast<size_t>(std::max(0.0, std::round(cue.length * kSampleRate))), 0.0f);
  for (const Note& n : cue.notes) RenderNote(n, out);

  if (cue.echo_gain > 0 && cue.echo_delay > 0) {
    const auto d = static_cast<size_t>(cue.echo_delay * kSampleRate);
    // Runs forwards and reads samples that already contain echo, which makes it repeat: a gain of
    // 0.25 is followed by 0.0625, and so on.
    for (size_t i = d; i < out.size(); ++i) out[i] += static_cast<float>(cue.echo_gain) * out[i - d];
  }

  // Normally 176 samples; the limit of half the buffer keeps the two fades from overlapping in a
  // very short cue.
  const auto fade = std::min(out.size() / 2, static_cast<size_t>(kEdgeFade * kSampleRate));
  for (size_t i = 0; i < fade; ++i) {
    const auto w = static_cast<float>(i) / static_cast<float>(fade);
    out[i] *= w;
    out[out.size() - 1 - i] *= w;
  }
  return out;
}

platform::SoundData ToPcm(const std::vector<float>& samples, double peak) {
  platform::SoundData data;
  data.sample_rate = kSampleRate;
  data.mono.resize(samples.size(), 0);
  float loudest = 0;
  for (float s : samples) loudest = std::max(loudest, std::abs(s));
  // Silence returns zeros of the same length and avoids a division by zero.
  if (loudest <= 0) return data;
  // A peak of 0.7 puts the loudest sample at about 22937.
  const double scale = std::clamp(peak, 0.0, 1.0) * 32767.0 / loudest;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double v = std::round(samples[i] * scale);
    data.mono[i] = static_cast<int16_t>(std::clamp(v, -32767.0, 32767.0));
  }
  return data;
}

}  // namespace ludo::shell::synth
