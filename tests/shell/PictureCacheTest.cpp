// Downloaded pictures: one cache file per whole address, never outside the folder, a bounded
// folder, and images that show built-in pictures, cached files and fresh downloads.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <fstream>

#include "TempDir.h"
#include "art/Art.h"
#include "engine/Image.h"
#include "shell/app/PictureCache.h"
#include "shell/app/PictureDecoder.h"
#include "shell/app/PictureLoader.h"
#include "shell/app/WebPictures.h"

namespace ludo::shell {
namespace {

namespace fs = std::filesystem;

// A small picture in the given colour (opaque), as a PNG file's bytes.
std::string PngBytes(const testing::TempDir& dir, int width, int height, uint32_t argb) {
  art::Bitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.stride = width * 4;
  bitmap.pixels.resize(static_cast<size_t>(bitmap.stride) * height);
  for (int i = 0; i < width * height; ++i) std::memcpy(bitmap.pixels.data() + i * 4, &argb, 4);
  const fs::path file = dir.path() / "made.png";
  EXPECT_TRUE(WritePng(bitmap, file).ok());
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

TEST(PictureCacheTest, EveryAddressHasAFileOfItsOwnInsideTheFolder) {
  testing::TempDir dir;
  PictureCache cache(dir.path() / "Cache");
  const fs::path a = cache.FileFor("https://one.test/avatars/me.jpg");
  const fs::path b = cache.FileFor("https://two.test/banners/me.jpg");
  EXPECT_NE(a, b);  // the same last part no longer shares a file
  for (const char* address : {"https://x.test/../../x", "https://x.test/a/..%2f..%2fx", "https://x.test/"}) {
    EXPECT_EQ(cache.FileFor(address).parent_path(), dir.path() / "Cache") << address;
  }
  EXPECT_EQ(PictureCache::Key("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(PictureCacheTest, TheLeastRecentlyUsedPicturesGoWhenTheFolderIsFull) {
  testing::TempDir dir;
  PictureCache cache(dir.path() / "Cache", PictureCacheLimits{2500, 10});
  ASSERT_TRUE(cache.EnsureFolder());
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
  std::vector<fs::path> files;
  for (int i = 0; i < 3; ++i) {
    files.push_back(cache.FileFor("https://p.test/" + std::to_string(i)));
    WriteFile(files.back(), std::string(1000, 'x'));
    fs::last_write_time(files.back(), old_time + std::chrono::minutes(i));
  }
  WriteFile(dir.path() / "Cache" / "unrelated.part", std::string(5000, 'y'));  // a download under way
  EXPECT_FALSE(cache.Lookup("https://p.test/0").empty());  // picture 0 is used again: it stays
  cache.Trim();
  EXPECT_TRUE(fs::exists(files[0]));
  EXPECT_FALSE(fs::exists(files[1]));
  EXPECT_TRUE(fs::exists(files[2]));
  EXPECT_LE(cache.TotalBytes(), 2500u);
  EXPECT_TRUE(fs::exists(dir.path() / "Cache" / "unrelated.part"));

  PictureCache few(dir.path() / "Cache", PictureCacheLimits{1u << 20, 1});
  few.Trim(files[2]);  // the picture just stored stays whatever its age
  EXPECT_EQ(few.FileCount(), 1u);
  EXPECT_TRUE(fs::exists(files[2]));

  cache.Clear();
  EXPECT_TRUE(fs::is_empty(dir.path() / "Cache"));
}

TEST(PictureDecoderTest, PngAndJpegDecodeAndOtherBytesDoNot) {
  testing::TempDir dir;
  auto png = DecodePicture(PngBytes(dir, 3, 2, 0xFF102030));
  ASSERT_TRUE(png.ok()) << png.error().message;
  EXPECT_EQ(png->width, 3);
  EXPECT_EQ(png->height, 2);

  // The smallest baseline JPEG: one grey 8x8 block.
  const unsigned char kJpeg[] = {
      0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x08, 0x06, 0x06, 0x07, 0x06, 0x05, 0x08, 0x07, 0x07, 0x07,
      0x09, 0x09, 0x08, 0x0A, 0x0C, 0x14, 0x0D, 0x0C, 0x0B, 0x0B, 0x0C, 0x19, 0x12, 0x13, 0x0F, 0x14, 0x1D,
      0x1A, 0x1F, 0x1E, 0x1D, 0x1A, 0x1C, 0x1C, 0x20, 0x24, 0x2E, 0x27, 0x20, 0x22, 0x2C, 0x23, 0x1C, 0x1C,
      0x28, 0x37, 0x29, 0x2C, 0x30, 0x31, 0x34, 0x34, 0x34, 0x1F, 0x27, 0x39, 0x3D, 0x38, 0x32, 0x3C, 0x2E,
      0x33, 0x34, 0x32, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00, 0xFF,
      0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xDA, 0x00, 0x08,
      0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0xD2, 0xCF, 0x20, 0xFF, 0xD9};
  auto jpeg = DecodePicture(std::string(reinterpret_cast<const char*>(kJpeg), sizeof kJpeg));
  ASSERT_TRUE(jpeg.ok()) << jpeg.error().message;
  EXPECT_EQ(jpeg->width, 8);
  EXPECT_EQ(jpeg->height, 8);

  EXPECT_FALSE(DecodePicture(std::string("<html>not found</html>")).ok());
  EXPECT_FALSE(DecodePicture(std::string(reinterpret_cast<const char*>(kJpeg), 40)).ok());  // cut short
  // A header that claims a huge picture is refused before any pixel memory is taken.
  std::string huge = PngBytes(dir, 1, 1, 0xFFFFFFFF);
  huge[16] = 0x7F;
  EXPECT_FALSE(DecodePicture(huge).ok());
}

TEST(PictureDecoderTest, ScaleTextureMakesPicturesFourHundredEightyHigh) {
  testing::TempDir dir;
  auto source = DecodePicture(PngBytes(dir, 1000, 600, 0xFF2040A0));
  ASSERT_TRUE(source.ok());
  auto scaled = ScaleTexture(*source);
  ASSERT_TRUE(scaled.ok());
  EXPECT_EQ(scaled->height, 480);
  EXPECT_EQ(scaled->width, 800);
  uint32_t pixel = 0;
  std::memcpy(&pixel, scaled->pixels.data() + 100 * scaled->stride + 400 * 4, 4);
  EXPECT_EQ(pixel, 0xFF2040A0u);  // a flat colour stays that colour
  auto odd = DecodePicture(PngBytes(dir, 333, 1000, 0xFF000000));
  EXPECT_EQ(ScaleTexture(*odd)->width, 159);  // floor(480 / 1000 * 333)
}

// An upload goes as JPEG: it reads back at its size and close to its colours, transparency over
// white; the scaled photo shows in an image before it is sent.
TEST(PictureDecoderTest, UploadsAreJpegAndShowInTheGameBeforehand) {
  testing::TempDir dir;
  auto photo = DecodePicture(PngBytes(dir, 64, 32, 0xFF2040A0));
  ASSERT_TRUE(photo.ok());
  auto jpeg = EncodeJpeg(*photo);
  ASSERT_TRUE(jpeg.ok()) << jpeg.error().message;
  auto back = DecodePicture(*jpeg);
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(back->width, 64);
  EXPECT_EQ(back->height, 32);
  const unsigned char* p = back->pixels.data() + 16 * back->stride + 32 * 4;  // B, G, R, A
  EXPECT_NEAR(p[2], 0x20, 6);
  EXPECT_NEAR(p[1], 0x40, 6);
  EXPECT_NEAR(p[0], 0xA0, 6);
  auto clear = DecodePicture(PngBytes(dir, 8, 8, 0x00000000));
  auto white = DecodePicture(*EncodeJpeg(*clear));
  EXPECT_GE(white->pixels[0], 250);

  const std::string sprite = WebPictures::RegisterBitmap(*photo);
  auto drawn = art::Render(sprite, 64, 32);
  ASSERT_TRUE(drawn.has_value());
  EXPECT_EQ(drawn->pixels[16 * drawn->stride + 32 * 4 + 2], 0x20);
}

// The loader with a download of the test's own: it writes what the "server" has for an address.
class PictureLoaderTest : public ::testing::Test {
 protected:
  PictureLoaderTest() {
    logged = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    spdlog::default_logger()->sinks().push_back(logged);
  }
  ~PictureLoaderTest() override {
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), logged), sinks.end());
  }
  bool Logged(const std::string& text) const {
    for (const auto& line : logged->last_formatted()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Answers the downloads asked so far.
  void Deliver() {
    auto asked = std::move(requests);
    requests.clear();
    for (auto& [url, target, done] : asked) {
      auto it = served.find(url);
      if (it == served.end()) {
        done(Fail("HTTP 404 for " + url));
        continue;
      }
      WriteFile(target, it->second);
      done(Ok());
    }
  }

  testing::TempDir dir;
  std::map<std::string, std::string> served;
  std::vector<std::tuple<std::string, fs::path, std::function<void(Result<void>)>>> requests;
  int downloads = 0;
  PictureLoader loader{
      PictureCache(dir.path() / "Cache"),
      [this](const std::string& url, const fs::path& target, std::function<void(Result<void>)> done) {
        ++downloads;
        requests.emplace_back(url, target, std::move(done));
      }};
  std::shared_ptr<engine::Image> image = std::make_shared<engine::Image>("ImgPic", "before");
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> logged;
};

TEST_F(PictureLoaderTest, BuiltInPicturesAndEmptyPaths) {
  int done = 0;
  loader.GetImageFromURL("Default/User/3", image.get(), [&] { ++done; });
  EXPECT_EQ(image->Sprite(), "Default/User/3");
  loader.GetImageFromURL("default/User/4", image.get());  // as the server spells the folder
  EXPECT_EQ(image->Sprite(), "Default/User/4");
  loader.GetImageFromURL("", image.get());
  EXPECT_EQ(image->Sprite(), "Default/User/4");  // without a completion: nothing changes
  loader.GetImageFromURL("", image.get(), [&] { ++done; });
  EXPECT_EQ(image->Sprite(), "banner_notfound");
  EXPECT_EQ(done, 2);
  EXPECT_EQ(downloads, 0);
}

TEST_F(PictureLoaderTest, ADownloadIsSharedCachedAndShown) {
  served["https://pics.test/a/me.png"] = PngBytes(dir, 4, 4, 0xFFFF0000);
  served["https://pics.test/b/me.png"] = PngBytes(dir, 4, 4, 0xFF00FF00);
  auto other = std::make_shared<engine::Image>("ImgOther");
  int done = 0;
  loader.GetImageFromURL("https://pics.test/a/me.png", image.get(), [&] { ++done; });
  loader.GetImageFromURL("https://pics.test/a/me.png", other.get(), [&] { ++done; });
  EXPECT_EQ(downloads, 1);  // two images, one download
  EXPECT_EQ(image->Sprite(), "before");
  Deliver();
  EXPECT_EQ(done, 2);
  ASSERT_TRUE(image->Sprite().starts_with("Web/"));
  EXPECT_EQ(other->Sprite(), image->Sprite());
  auto drawn = art::Render(image->Sprite(), 4, 4);
  ASSERT_TRUE(drawn.has_value());
  uint32_t pixel = 0;
  std::memcpy(&pixel, drawn->pixels.data() + drawn->stride + 4, 4);
  EXPECT_EQ(pixel, 0xFFFF0000u);

  // The same last part from another folder is another picture.
  loader.GetImageFromURL("https://pics.test/b/me.png", other.get());
  Deliver();
  EXPECT_EQ(downloads, 2);
  EXPECT_NE(other->Sprite(), image->Sprite());

  // Asked again: from the cache folder, no download.
  auto third = std::make_shared<engine::Image>("ImgThird");
  loader.GetImageFromURL("https://pics.test/a/me.png", third.get());
  EXPECT_EQ(downloads, 2);
  EXPECT_EQ(third->Sprite(), image->Sprite());
  EXPECT_EQ(loader.Cache().FileCount(), 2u);

  loader.DeleteCache();
  EXPECT_EQ(loader.Cache().FileCount(), 0u);
  loader.GetImageFromURL("https://pics.test/a/me.png", third.get());
  EXPECT_EQ(downloads, 3);
}

TEST_F(PictureLoaderTest, APictureThatCannotBeHadLeavesTheImageAsItWas) {
  int done = 0;
  loader.GetImageFromURL("https://pics.test/missing.png", image.get(), [&] { ++done; });
  Deliver();
  EXPECT_EQ(image->Sprite(), "before");
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(Logged("WWW ERROR "));

  // A local file or another scheme is never fetched.
  loader.GetImageFromURL("file:///etc/passwd", image.get());
  loader.GetImageFromURL("../../secret.png", image.get());
  EXPECT_EQ(downloads, 1);
  EXPECT_EQ(image->Sprite(), "before");

  // Bytes that are no picture: the form with a completion shows the placeholder, the cache
  // keeps nothing of it.
  served["https://pics.test/page.png"] = "<html>moved</html>";
  loader.GetImageFromURL("https://pics.test/page.png", image.get(), [&] { ++done; });
  Deliver();
  EXPECT_EQ(image->Sprite(), "banner_notfound");
  EXPECT_EQ(done, 1);
  EXPECT_EQ(loader.Cache().FileCount(), 0u);
}

TEST_F(PictureLoaderTest, AnImageGoneBeforeItsPictureArrivedIsLeftAlone) {
  served["https://pics.test/late.png"] = PngBytes(dir, 2, 2, 0xFF0000FF);
  int done = 0;
  loader.GetImageFromURL("https://pics.test/late.png", image.get(), [&] { ++done; });
  image.reset();
  Deliver();
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace ludo::shell
