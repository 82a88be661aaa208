/*
 * Keeps a short list of drawn sizes per picture path, ordered by last draw, and decides from it
 * whether a draw gets an exact texture. Choose updates a size's record through Drawn and judges it
 * with Exact; WouldBeExact does the same on a copy. Frame numbers must not go backwards between
 * calls.
 */
#include "platform_sdl/PictureSizes.h"

#include <algorithm>

namespace ludo::platform::sdl {
namespace {

size_t Bytes(PixelSize s) { return static_cast<size_t>(std::max(0, s.width)) * static_cast<size_t>(std::max(0, s.height)) * 4; }

}  // namespace

PictureSizes::Choice PictureSizes::Choose(const std::string& path, PixelSize size, uint64_t frame) {
  Choice out;
  if (size.width <= 0 || size.height <= 0) return out;
  Picture& picture = pictures_[path];
  std::vector<Seen>& seen = picture.seen;
  auto it = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.size == size; });
  if (it != seen.end()) {
    // Judged as of the frame before, so became_exact is set only when the answer changes.
    const bool was_exact = Exact(picture, *it, frame - 1);
    const Seen s = Drawn(*it, frame);
    out.became_exact = !was_exact && Exact(picture, s, frame);
    seen.erase(it);
    seen.push_back(s);
  } else {
    seen.push_back(Seen{size, frame, 1, false});
    // The new size is last in the list and so not the one dropped: two sizes of 1000 x 1000 take
    // 8,000,000 bytes, over the 4,194,304 allowed, and the older goes.
    size_t bytes = 0;
    for (const Seen& s : seen) bytes += Bytes(s.size);
    // One size at most goes per draw: the caller lets one texture go at a time.
    if (seen.size() > kSizesPerPicture || (bytes > kBytesPerPicture && seen.size() > 1)) {
      out.forgotten = seen.front().size;
      seen.erase(seen.begin());
      picture.forgot_frame = frame;
    }
  }
  out.exact = Exact(picture, seen.back(), frame);
  return out;
}

// Draws in frames 10 and 11 give run 2, another in 11 changes nothing, and one in 15 gives run 1
// with came_back set.
PictureSizes::Seen PictureSizes::Drawn(Seen s, uint64_t frame) {
  if (s.last_frame + 1 == frame) {
    ++s.run;
  } else if (s.last_frame != frame) {
    s.came_back = true;
    s.run = 1;
  }
  s.last_frame = frame;
  return s;
}

bool PictureSizes::WouldBeExact(const std::string& path, PixelSize size, uint64_t frame) const {
  auto picture = pictures_.find(path);
  if (picture == pictures_.end()) return false;
  for (const Seen& s : picture->second.seen) {
    if (s.size == size) return Exact(picture->second, Drawn(s, frame), frame);
  }
  return false;
}

bool PictureSizes::Exact(const Picture& p, const Seen& s, uint64_t frame) const {
  if (s.run >= kSteadyFrames) return true;
  // A size forgotten in frame 1000 holds returning sizes back through frame 1599.
  const bool churning = p.forgot_frame && *p.forgot_frame + kChurnFrames > frame;
  return s.came_back && !churning;
}

size_t PictureSizes::Remembered(const std::string& path) const {
  auto it = pictures_.find(path);
  return it == pictures_.end() ? 0 : it->second.seen.size();
}

}  // namespace ludo::platform::sdl
