/*
 * Builds the application's sounds as plain data; no samples exist until SynthesizeCue passes a
 * recipe to the synthesiser. Instrument helpers such as Bell, Tone and NoiseBurst fill a Note with
 * a working envelope, and the cue functions place those notes in time and override fields where
 * the helper's shape does not fit. CueRecipe picks the function for an enumeration value. A note
 * reaching past its cue's length is cut, so moving a start or lengthening a ring may call for a
 * longer cue too.
 */
#include "shell/audio/CueRecipes.h"

#include <cmath>

namespace ludo::shell {
namespace {

using synth::Cue;
using synth::FilterKind;
using synth::Midi;
using synth::Note;
using synth::Wave;

// Struck metal or glass: a sine with bright inharmonic partials that die first.
Note Bell(double start, double freq, double ring, double gain) {
  Note n;
  n.start = start;
  n.freq = freq;
  // The release takes the last `ring` seconds, by which time about four time constants have passed
  // and the level is near 2 percent, so the ending is not heard as a cut.
  n.length = ring * 5;
  n.gain = gain;
  n.attack = 0.002;
  n.decay = ring;
  n.release = ring;
  n.partials = {{2.0, 0.35}, {3.0, 0.12}, {4.16, 0.08}};
  // The partials fade with a time constant of ring / 2.5: for a ring of 0.14 s that is 0.056 s.
  n.partial_decay_scale = 2.5;
  return n;
}

// Coins: very high, strongly inharmonic, short.
Note Coin(double start, double freq, double gain) {
  Note n = Bell(start, freq, 0.07, gain);
  // RenderNote leaves out partials at or above 19845 Hz, so the 8.9 partial of a 2637 Hz coin, at
  // about 23469 Hz, is not heard, while the other two are.
  n.partials = {{2.76, 0.5}, {5.4, 0.25}, {8.9, 0.1}};
  n.partial_decay_scale = 3;
  return n;
}

// A soft mallet on wood: the marimba tone of the matchmaking loop and the hop of a pawn.
Note Mallet(double start, double freq, double ring, double gain) {
  Note n;
  n.start = start;
  n.freq = freq;
  n.length = ring * 4;
  n.gain = gain;
  n.attack = 0.003;
  n.decay = ring;
  n.release = ring;
  n.partials = {{4.0, 0.3}, {10.0, 0.06}};
  n.partial_decay_scale = 4;
  return n;
}

// A plucked or played tone of one of the band-limited waves.
Note Tone(double start, double freq, double length, double gain, Wave wave = Wave::Triangle) {
  Note n;
  n.start = start;
  n.freq = freq;
  n.length = length;
  n.gain = gain;
  n.wave = wave;
  n.attack = 0.005;
  n.decay = length * 0.6;
  n.sustain = 0.25;
  // Short tones give at most 40 percent of their length to the release: 0.05 s gets 0.02 s, while
  // anything from 0.2 s up gets the full 0.08 s.
  n.release = std::min(0.08, length * 0.4);
  return n;
}

// Brass for the fanfare: a filtered saw whose filter opens with the attack.
Note Brass(double start, double freq, double length, double gain) {
  Note n = Tone(start, freq, length, gain, Wave::Saw);
  n.attack = 0.025;
  n.decay = 0.25;
  n.sustain = 0.7;
  n.release = std::min(0.15, length * 0.4);
  n.vibrato_hz = 5.5;
  n.vibrato_depth = 0.004;
  // The cutoff follows the pitch, so the notes of a chord share one timbre. It glides over the
  // whole note: Midi(72), about 523 Hz, goes from roughly 1308 to 3140 Hz.
  n.filter = {FilterKind::LowPass, freq * 2.5, freq * 6, 0.9};
  return n;
}

// A burst of band-passed noise: clicks, clacks, thumps and whooshes.
Note NoiseBurst(double start, double length, double centre, double q, double gain, uint32_t seed) {
  Note n;
  n.start = start;
  n.length = length;
  n.wave = Wave::Noise;
  n.gain = gain;
  n.attack = 0.001;
  n.decay = length / 3;
  n.release = length / 3;
  // The 0 means no sweep; callers that want a moving or low-pass noise change the filter
  // afterwards.
  n.filter = {FilterKind::BandPass, centre, 0, q};
  n.seed = seed;
  return n;
}

// Deterministic jitter for the dice: the same rattle on every run.
double Jitter(uint32_t& state) {
  // Relies on unsigned arithmetic wrapping at 32 bits. The low eight bits are dropped and the rest
  // scaled to a value from 0 up to, but not including, 1.
  state = state * 1664525u + 1013904223u;
  return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
}

Cue ButtonClick() {
  Cue c{.length = 0.07, .peak = 0.5};
  Note tick = Tone(0, 1900, 0.05, 1.0, Wave::Sine);
  tick.freq_end = 1100;
  tick.attack = 0.001;
  tick.decay = 0.012;
  // With nothing to sustain, the tick is almost gone after a few 12 ms time constants, well before
  // the pitch glide reaches 1100 Hz.
  tick.sustain = 0;
  c.notes = {tick, NoiseBurst(0, 0.012, 4200, 1.5, 0.5, 7)};
  return c;
}

Cue DialogOpen() {
  Cue c{.length = 0.32, .peak = 0.5};
  Note whoosh = NoiseBurst(0, 0.24, 700, 2.5, 1.0, 11);
  whoosh.attack = 0.08;
  whoosh.decay = 0.1;
  // Turns the fixed band of NoiseBurst into a sweep from 700 up to 3200 Hz, alongside the sine
  // that climbs an octave.
  whoosh.filter.cutoff_end = 3200;
  Note rise = Tone(0.06, Midi(67), 0.22, 0.45, Wave::Sine);
  rise.freq_end = Midi(79);
  c.notes = {whoosh, rise, Bell(0.17, Midi(91), 0.05, 0.25)};
  return c;
}

Cue DiceRoll() {
  Cue c{.length = 0, .peak = 0.7};  // length follows the rattle
  uint32_t rng = 12345;
  double t = 0.0;
  double level = 0.55;
  for (int i = 0; i < 11; ++i) {
    // Three values are drawn from the same generator per knock, in this order; adding or moving a
    // draw changes all the later pitches and gaps.
    const double centre = 1800 + 2200 * Jitter(rng);
    // A different seed per knock keeps the bursts from being copies of one another.
    c.notes.push_back(NoiseBurst(t, 0.03, centre, 3.5, level, 100 + static_cast<uint32_t>(i)));
    Note tock = Tone(t, 800 + 600 * Jitter(rng), 0.035, level * 0.6, Wave::Sine);
    tock.attack = 0.001;
    tock.decay = 0.01;
    tock.sustain = 0;
    c.notes.push_back(tock);
    // Knocks follow each other after 35 to 70 ms, and the level falls from 0.55 at the first to
    // about 0.27 at the eleventh.
    t += 0.035 + 0.035 * Jitter(rng);
    level *= 0.93;
  }
  // The die lands: two heavier knocks, further apart.
  for (double land : {t + 0.06, t + 0.17}) {
    c.notes.push_back(NoiseBurst(land, 0.05, 1300, 2.0, 0.9, 300));
    Note knock = Tone(land, 420, 0.07, 0.8, Wave::Sine);
    knock.attack = 0.001;
    knock.decay = 0.02;
    knock.sustain = 0;
    c.notes.push_back(knock);
  }
  // The second landing knock starts at t + 0.17 and lasts 0.07 s, which leaves 0.01 s before the
  // end. The length has to be set here because t depends on the jitter.
  c.length = t + 0.17 + 0.08;
  return c;
}

Cue MovePawn() {
  Cue c{.length = 0.14, .peak = 0.55};
  Note hop = Mallet(0, 520, 0.035, 1.0);
  hop.freq_end = 900;
  // Mallet would give 0.14 s, the whole cue; this ends the hop 10 ms earlier and also sets the
  // time its glide to 900 Hz takes.
  hop.length = 0.13;
  c.notes = {hop, NoiseBurst(0, 0.01, 2500, 1.0, 0.2, 21)};
  return c;
}

Cue OpenPawn() {
  // The echo delay equals the gap between the two notes, so the first note's echo falls on the
  // second.
  Cue c{.length = 0.5, .peak = 0.65, .echo_delay = 0.09, .echo_gain = 0.25};
  c.notes = {Tone(0, Midi(79), 0.14, 0.8), Tone(0, Midi(91), 0.12, 0.2, Wave::Sine),
             Tone(0.09, Midi(86), 0.3, 0.9), Tone(0.09, Midi(98), 0.22, 0.2, Wave::Sine)};
  return c;
}

Cue BitePawn() {
  Cue c{.length = 0.6, .peak = 0.75};
  Note fall = Tone(0, 660, 0.42, 0.7, Wave::Square);
  fall.freq_end = 110;
  fall.sustain = 0.6;
  fall.filter = {FilterKind::LowPass, 2400, 500, 1.2};
  Note thump = NoiseBurst(0, 0.09, 220, 0.8, 1.2, 31);
  // Low-passing at 220 Hz keeps the deep part of the noise, which makes a thud where a band would
  // make a click.
  thump.filter.kind = FilterKind::LowPass;
  Note bonk = Tone(0.0, 190, 0.25, 0.8, Wave::Sine);
  bonk.freq_end = 95;
  bonk.attack = 0.002;
  bonk.decay = 0.07;
  bonk.sustain = 0;
  c.notes = {fall, thump, bonk, NoiseBurst(0.36, 0.12, 900, 1.0, 0.3, 32)};
  return c;
}

Cue SafePlace() {
  // Both bells fit exactly or with room to spare: the first rings 0.14 * 5 = 0.7 s, the second
  // ends at 0.07 + 0.6 = 0.67 s.
  Cue c{.length = 0.7, .peak = 0.6};
  c.notes = {Bell(0, Midi(88), 0.14, 0.8), Bell(0.07, Midi(95), 0.12, 0.6)};
  return c;
}

Cue PawnAtWinBox() {
  Cue c{.length = 0.95, .peak = 0.65, .echo_delay = 0.11, .echo_gain = 0.2};
  const double steps[] = {Midi(72), Midi(76), Midi(79), Midi(84)};
  // The first three bells are short steps and the last one is held: it starts at 0.225 s and rings
  // 0.7 s, ending just inside the cue.
  for (int i = 0; i < 4; ++i) c.notes.push_back(Bell(0.075 * i, steps[i], i == 3 ? 0.14 : 0.06, 0.7));
  return c;
}

Cue WinPlayer() {
  // The chord ends at 2.0 s; the remaining 0.3 s leaves room for two echoes, at 0.13 and 0.26 s.
  Cue c{.length = 2.3, .peak = 0.8, .echo_delay = 0.13, .echo_gain = 0.22};
  // Pick-up triplet, then the held major chord with a bass root.
  for (int i = 0; i < 3; ++i) c.notes.push_back(Brass(0.13 * i, Midi(67), 0.11, 0.7));
  c.notes.push_back(Brass(0.39, Midi(72), 0.3, 0.8));
  c.notes.push_back(Brass(0.66, Midi(76), 0.2, 0.8));
  for (double note : {Midi(72), Midi(76), Midi(79), Midi(84)}) c.notes.push_back(Brass(0.9, note, 1.1, 0.5));
  c.notes.push_back(Tone(0.9, Midi(48), 1.1, 0.7, Wave::Sine));
  // Sparkles over the chord.
  const double sparkle[] = {Midi(96), Midi(100), Midi(103), Midi(108)};
  for (int i = 0; i < 4; ++i) c.notes.push_back(Bell(0.95 + 0.09 * i, sparkle[i], 0.08, 0.25));
  return c;
}

Cue Warning() {
  Cue c{.length = 0.72, .peak = 0.6};
  for (int i = 0; i < 2; ++i) {
    // A high and a low beep, played twice: they start at 0, 0.16, 0.36 and 0.52 s.
    for (auto [offset, freq] : {std::pair{0.0, 880.0}, std::pair{0.16, 660.0}}) {
      Note n = Tone(i * 0.36 + offset, freq, 0.15, 0.8, Wave::Square);
      // Zero decay holds the level flat, so Tone's sustain of 0.25 plays no part.
      n.decay = 0;
      n.release = 0.02;
      n.filter = {FilterKind::LowPass, 2500, 0, 0.7};
      c.notes.push_back(n);
    }
  }
  return c;
}

Cue Turn() {
  Cue c{.length = 0.62, .peak = 0.6};
  c.notes = {Bell(0, Midi(81), 0.09, 0.8), Bell(0.15, Midi(77), 0.12, 0.8)};
  return c;
}

Cue ClockTick() {
  Cue c{.length = 0.05, .peak = 0.5};
  Note wood = Tone(0, 2600, 0.04, 1.0, Wave::Sine);
  wood.attack = 0.0005;
  wood.decay = 0.005;
  wood.sustain = 0;
  wood.release = 0.01;
  c.notes = {wood, NoiseBurst(0, 0.006, 5500, 2.0, 0.6, 41)};
  return c;
}

Cue GameStartBeep() {
  Cue c{.length = 0.24, .peak = 0.55};
  Note beep = Tone(0, Midi(84), 0.2, 1.0, Wave::Sine);
  // Without a decay the octave partial holds its level as well, since its extra fading is derived
  // from the same value.
  beep.decay = 0;
  beep.release = 0.03;
  beep.partials = {{2.0, 0.15}};
  c.notes = {beep};
  return c;
}

Cue LetsPlay() {
  Cue c{.length = 1.25, .peak = 0.75, .echo_delay = 0.12, .echo_gain = 0.2};
  c.notes = {NoiseBurst(0, 0.08, 1500, 0.7, 0.5, 51), Tone(0, Midi(72), 0.1, 0.7), Tone(0.1, Midi(76), 0.1, 0.7),
             Tone(0.2, Midi(79), 0.1, 0.7)};
  for (double note : {Midi(72), Midi(76), Midi(79), Midi(84)}) {
    Note chord = Tone(0.32, note, 0.75, 0.45);
    // Raised from Tone's 0.25 so the chord stays full under the bell and is not heard as four more
    // plucks.
    chord.sustain = 0.5;
    c.notes.push_back(chord);
  }
  c.notes.push_back(Bell(0.32, Midi(96), 0.1, 0.3));
  return c;
}

// Four beats at 120 per minute, every note over before the end so the loop joins seamlessly.
Cue SearchingPlayer() {
  Cue c{.length = 2.0, .peak = 0.45};
  const double pattern[] = {Midi(69), Midi(72), Midi(76), Midi(72), Midi(69), Midi(74), Midi(77), Midi(74)};
  // The last mallet starts at 1.75 s and lasts 0.18 s, ending at 1.93 s. Even steps are louder to
  // mark the beat.
  for (int i = 0; i < 8; ++i) c.notes.push_back(Mallet(0.25 * i, pattern[i], 0.045, i % 2 == 0 ? 0.8 : 0.55));
  Note pulse = Tone(0, Midi(45), 0.9, 0.35, Wave::Sine);
  pulse.attack = 0.2;
  pulse.decay = 0;
  pulse.release = 0.4;
  // The copy shares the envelope, so only start and pitch differ; it ends at 1.9 s, before the
  // loop point.
  Note pulse2 = pulse;
  pulse2.start = 1.0;
  pulse2.freq = Midi(50);
  c.notes.push_back(pulse);
  c.notes.push_back(pulse2);
  return c;
}

Cue CollectBet() {
  Cue c{.length = 0.5, .peak = 0.6};
  c.notes = {Coin(0, 2637, 0.8), Coin(0.07, 3136, 0.7), NoiseBurst(0.0, 0.02, 6000, 2.0, 0.2, 61)};
  return c;
}

Cue CollectReward() {
  Cue c{.length = 1.3, .peak = 0.7, .echo_delay = 0.1, .echo_gain = 0.2};
  const double pentatonic[] = {Midi(84), Midi(86), Midi(88), Midi(91), Midi(93), Midi(96), Midi(98), Midi(100)};
  // The factor 1.5 lifts the scale by a fifth, so Midi(84) sounds at about 1570 Hz; the swell
  // below stays unshifted.
  for (int i = 0; i < 8; ++i) c.notes.push_back(Coin(0.06 * i, pentatonic[i] * 1.5, 0.5));
  for (double note : {Midi(60), Midi(64), Midi(67)}) {
    Note swell = Tone(0.1, note, 0.9, 0.35, Wave::Sine);
    swell.attack = 0.25;
    swell.sustain = 0.6;
    swell.release = 0.3;
    c.notes.push_back(swell);
  }
  return c;
}

}  // namespace

synth::Cue CueRecipe(AUDIO cue) {
  // There is no default case, so compilers that check switches can point out a new enumerator
  // without a recipe.
  switch (cue) {
    case AUDIO::COLLECT_REWARD: return CollectReward();
    case AUDIO::BUTTON_CLICK: return ButtonClick();
    case AUDIO::DIALOG_OPEN: return DialogOpen();
    case AUDIO::DICE_ROLL: return DiceRoll();
    case AUDIO::MOVE_PAWN: return MovePawn();
    case AUDIO::OPEN_PAWN: return OpenPawn();
    case AUDIO::BITE_PAWN: return BitePawn();
    case AUDIO::SAFE_PLACE: return SafePlace();
    case AUDIO::PAWN_AT_WIN_BOX: return PawnAtWinBox();
    case AUDIO::WIN_PLAYER: return WinPlayer();
    case AUDIO::WARNING: return Warning();
    case AUDIO::TURN: return Turn();
    case AUDIO::CLOCK_TICK: return ClockTick();
    case AUDIO::GAME_START_BEEP: return GameStartBeep();
    case AUDIO::LETS_PLAY: return LetsPlay();
    case AUDIO::SEARCHING_PLAYER: return SearchingPlayer();
    case AUDIO::COLLECT_BET: return CollectBet();
  }
  // Zero length renders to an empty sample list, not to a moment of silence.
  return Cue{.length = 0};
}

platform::SoundData SynthesizeCue(AUDIO cue) { return synth::Synthesize(CueRecipe(cue)); }

}  // namespace ludo::shell
