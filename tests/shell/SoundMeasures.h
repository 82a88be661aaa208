/*
 * Reduces 16-bit samples to figures a test can compare with a tolerance. BandProfile cuts the
 * sound into windowed frames, transforms each in place with Fft and adds up the power per band;
 * ProfileDistance then compares two such profiles, which must have the same bands.
 */
#pragma once
// Measurements of synthesised sounds for the audio tests: loudness, edges and a coarse spectrum.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

namespace ludo::shell::testing {

// Widened to int before abs, so -32768 gives 32768. No samples give 0.
inline int PeakOf(const std::vector<int16_t>& s) {
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

// In-place radix-2 transform without scaling; the size must be a power of two.
inline void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  // Bit-reversed order: for n = 8, j runs 4, 2, 6, 1, 5, 3, 7. The test i < j swaps each pair
  // once.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wn = 1;
      for (size_t k = 0; k < len / 2; ++k, wn *= w) {
        const auto u = a[i + k];
        const auto v = a[i + k + len / 2] * wn;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Energy share per third-octave band from 100 Hz to 16 kHz, in dB, averaged over Hann frames.
inline std::vector<double> BandProfile(const std::vector<int16_t>& s, int sample_rate) {
  constexpr size_t kFrame = 2048;
  std::vector<double> edges;
  for (double f = 100; f < 16000; f *= std::pow(2.0, 1.0 / 3)) edges.push_back(f);
  // The tiny start value keeps the logarithm finite for silence.
  std::vector<double> energy(edges.size(), 1e-12);
  // Frames overlap by half and the last is padded with zeros. Under 1024 samples there is no
  // frame.
  for (size_t start = 0; start + kFrame / 2 <= s.size(); start += kFrame / 2) {
    std::vector<std::complex<double>> frame(kFrame);
    for (size_t i = 0; i < kFrame; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kFrame);
      frame[i] = start + i < s.size() ? w * s[start + i] / 32768.0 : 0.0;
    }
    Fft(frame);
    for (size_t bin = 1; bin < kFrame / 2; ++bin) {
      const double f = static_cast<double>(bin) * sample_rate / kFrame;
      // At 44100 Hz bin 5 is 107.7 Hz and falls in band 0; bin 4, at 86.1 Hz, gives -1 and is
      // skipped.
      const auto band = std::upper_bound(edges.begin(), edges.end(), f) - edges.begin() - 1;
      if (band >= 0 && static_cast<size_t>(band) + 1 < edges.size()) energy[static_cast<size_t>(band)] += std::norm(frame[bin]);
    }
  }
  double total = 0;
  for (double e : energy) total += e;
  std::vector<double> db;
  for (size_t b = 0; b + 1 < energy.size(); ++b) db.push_back(10 * std::log10(energy[b] / total));
  return db;
}

// Root-mean-square difference of two band profiles in dB, each band floored at -60 dB.
inline double ProfileDistance(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = std::max(a[i], -60.0) - std::max(b[i], -60.0);
    sum += d * d;
  }
  return std::sqrt(sum / static_cast<double>(a.size()));
}

}  // namespace ludo::shell::testing
