#include "platform_sdl/PictureSizes.h"

#include <algorithm>

namespace ludo::platform::sdl {
namespace {

size_t Bytes(PixelSize s) { return static_cast<size_t>(std::max(0, s.width)) * static_cast<size_t>(std::max(0, s.height)) * 4; }

}  // namespace

PictureSizes::Choice PictureSizes::Choose(const std::string& path, PixelSize size, uint64_t frame) {
  Choice out;
  if (size.width <= 0 || size.height <= 0) return out;
  std::vector<Seen>& seen = pictures_[path];
  auto it = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.size == size; });
  if (it != seen.end()) {
    const bool was_exact = it->came_back || it->run >= kSteadyFrames;
    const Seen s = Drawn(*it, frame);
    out.became_exact = !was_exact && (s.came_back || s.run >= kSteadyFrames);
    seen.erase(it);
    seen.push_back(s);
  } else {
    seen.push_back(Seen{size, frame, 1, false});
    size_t bytes = 0;
    for (const Seen& s : seen) bytes += Bytes(s.size);
    // One size at most goes per draw: the caller lets one texture go at a time.
    if (seen.size() > kSizesPerPicture || (bytes > kBytesPerPicture && seen.size() > 1)) {
      out.forgotten = seen.front().size;
      seen.erase(seen.begin());
    }
  }
  const Seen& now = seen.back();
  out.exact = now.came_back || now.run >= kSteadyFrames;
  return out;
}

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
  for (const Seen& s : picture->second) {
    if (!(s.size == size)) continue;
    const Seen next = Drawn(s, frame);
    return next.came_back || next.run >= kSteadyFrames;
  }
  return false;
}

size_t PictureSizes::Remembered(const std::string& path) const {
  auto it = pictures_.find(path);
  return it == pictures_.end() ? 0 : it->second.size();
}

}  // namespace ludo::platform::sdl
