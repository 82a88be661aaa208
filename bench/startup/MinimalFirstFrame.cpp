// The reference for the game's first frame: the least a program can do to show what `ludo
// --screenshot FILE --after 0` shows. It opens SDL2 the way the game does (a hidden window on the
// offscreen driver, the renderer SDL gives), draws one frame with Cairo and Pango (a gradient, a
// rounded panel, a title and two lines of text), puts it on the renderer, reads the pixels back
// and writes them as a PNG with Cairo's own writer.
//
//   bench_minimal_first_frame OUT.png [WIDTH HEIGHT]
#include <SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void DrawText(cairo_t* cr, const char* text, const char* font, double center_x, double top) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* description = pango_font_description_from_string(font);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  pango_layout_set_text(layout, text, -1);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  cairo_move_to(cr, center_x - width / 2.0, top);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

void DrawFrame(cairo_t* cr, int width, int height) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.25, 0.3, 0.65);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.2, 0.08, 0.3);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);

  const double panel = width * 0.2, x = (width - panel) / 2, y = height * 0.23, r = panel * 0.15;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + panel - r, y + r, r, -G_PI / 2, 0);
  cairo_arc(cr, x + panel - r, y + panel - r, r, 0, G_PI / 2);
  cairo_arc(cr, x + r, y + panel - r, r, G_PI / 2, G_PI);
  cairo_arc(cr, x + r, y + r, r, G_PI, 3 * G_PI / 2);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.95, 0.95, 0.97);
  cairo_fill(cr);

  cairo_set_source_rgb(cr, 1, 0.85, 0.45);
  DrawText(cr, "Ludo Vemba", "Noto Sans Bold 26", width / 2.0, height * 0.37);
  DrawText(cr, "Roll. Race. Win.", "Noto Sans Bold 16", width / 2.0, height * 0.55);
  cairo_set_source_rgb(cr, 0.9, 0.9, 0.95);
  DrawText(cr, "Loading", "Noto Sans 14", width / 2.0, height * 0.76);
}

int Fail(const char* what) {
  std::fprintf(stderr, "bench_minimal_first_frame: %s: %s\n", what, SDL_GetError());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: bench_minimal_first_frame OUT.png [WIDTH HEIGHT]\n");
    return 2;
  }
  const int width = argc == 4 ? std::atoi(argv[2]) : 540, height = argc == 4 ? std::atoi(argv[3]) : 960;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("cannot start the display");
  SDL_Window* window = SDL_CreateWindow("first frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_HIDDEN);
  if (window == nullptr) return Fail("cannot open the window");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) return Fail("cannot create a renderer");

  cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(frame);
  DrawFrame(cr, width, height);
  cairo_destroy(cr);
  cairo_surface_flush(frame);
  // Cairo's RGB24 is native-endian xRGB, SDL's ARGB8888.
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (texture == nullptr) return Fail("cannot make a texture");
  SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(frame),
                    cairo_image_surface_get_stride(frame));
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);

  cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_surface_flush(shot);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(shot),
                           cairo_image_surface_get_stride(shot)) != 0) {
    return Fail("cannot read the frame");
  }
  cairo_surface_mark_dirty(shot);
  const cairo_status_t written = cairo_surface_write_to_png(shot, argv[1]);
  if (written != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "bench_minimal_first_frame: cannot write %s: %s\n", argv[1],
                 cairo_status_to_string(written));
    return 1;
  }
  SDL_RenderPresent(renderer);
  cairo_surface_destroy(shot);
  cairo_surface_destroy(frame);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
