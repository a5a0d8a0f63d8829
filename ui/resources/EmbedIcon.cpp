// newspaper-embed-icon TARGET SOURCE...
// Writes the pixels of the images SOURCE..., one size of the window icon each,
// as a C++ header TARGET that defines ui::kWindowIconImages: for every image
// its width, height, pixel format and pixels (one 0xAARRGGBB value per pixel,
// rows from the top), so the program shows its icon without reading or
// decoding an image file when it starts.
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cstdio>
#include <vector>

namespace {

// The format QPixmap keeps on the raster backends, so the program converts
// nothing when it makes the icon's pixmaps.
QImage ReadyPixels(const QImage& source) {
  return source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

const char* FormatName(const QImage& image) {
  return image.format() == QImage::Format_RGB32 ? "Format_RGB32" : "Format_ARGB32_Premultiplied";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: newspaper-embed-icon TARGET SOURCE...\n");
    return 2;
  }
  std::vector<QImage> images;
  for (int i = 2; i < argc; ++i) {
    const QImage source(QString::fromLocal8Bit(argv[i]));
    if (source.isNull()) {
      std::fprintf(stderr, "newspaper-embed-icon: cannot read the image %s\n", argv[i]);
      return 1;
    }
    images.push_back(ReadyPixels(source));
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::fprintf(stderr, "newspaper-embed-icon: cannot write %s\n", argv[1]);
    return 1;
  }
  std::fprintf(out,
               "// Made by newspaper-embed-icon when the program is built.\n"
               "#pragma once\n#include <cstdint>\n#include <QImage>\n\nnamespace ui {\n\n"
               "struct WindowIconImage {\n  int width;\n  int height;\n  QImage::Format format;\n"
               "  const std::uint32_t* pixels;\n};\n");
  for (std::size_t i = 0; i < images.size(); ++i) {
    const QImage& image = images[i];
    std::fprintf(out, "\n// %s\nalignas(std::uint32_t) inline constexpr std::uint32_t kWindowIconPixels%zu[] = {",
                 qPrintable(QFileInfo(QString::fromLocal8Bit(argv[i + 2])).fileName()), i);
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      std::fprintf(out, "\n   ");
      for (int x = 0; x < image.width(); ++x) std::fprintf(out, " 0x%08x,", unsigned(row[x]));
    }
    std::fprintf(out, "\n};\n");
  }
  std::fprintf(out, "\ninline constexpr WindowIconImage kWindowIconImages[] = {\n");
  for (std::size_t i = 0; i < images.size(); ++i)
    std::fprintf(out, "    {%d, %d, QImage::%s, kWindowIconPixels%zu},\n", images[i].width(), images[i].height(),
                 FormatName(images[i]), i);
  std::fprintf(out, "};\n\n}  // namespace ui\n");
  if (std::fclose(out) != 0) {
    std::fprintf(stderr, "newspaper-embed-icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
