/*
 * Checks that the renderer's name alone tells drawing on the CPU from drawing on a GPU.
 */
#include "platform_sdl/GlProbe.h"

#include <gtest/gtest.h>

namespace ludo::platform::sdl {
namespace {

TEST(GlProbe, TellsDriversThatRasteriseOnTheCpuFromGpus) {
  struct Case {
    const char* renderer;
    bool cpu;
  };
  // One of the GPU names also mentions LLVM, so that word by itself must not decide. An empty name
  // does not count as software.
  for (Case c : {Case{"llvmpipe (LLVM 19.1.7, 256 bits)", true}, Case{"softpipe", true},
                 Case{"Mesa X11 swrast", true}, Case{"Software Rasterizer", true},
                 Case{"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 19.1.7, DRM 3.57)", false},
                 Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false}, Case{"NVIDIA GeForce GTX 1650/PCIe/SSE2", false},
                 Case{"", false}}) {
    EXPECT_EQ(IsSoftwareGl(c.renderer), c.cpu) << c.renderer;
  }
}

}  // namespace
}  // namespace ludo::platform::sdl
