// newspaper-embed-icon SOURCE TARGET
// Writes the pixels of SOURCE, an image, as a C++ header TARGET that defines
// ui::kWindowIconWidth, ui::kWindowIconHeight and ui::kWindowIconPixels (one
// 0xAARRGGBB value per pixel, rows from the top), so the program shows its
// icon without reading or decoding an image file when it starts.
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: newspaper-embed-icon SOURCE TARGET\n");
    return 2;
  }
  const QImage source(QString::fromLocal8Bit(argv[1]));
  if (source.isNull()) {
    std::fprintf(stderr, "newspaper-embed-icon: cannot read the image %s\n", argv[1]);
    return 1;
  }
  const QImage image = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                       : QImage::Format_RGB32);
  std::FILE* out = std::fopen(argv[2], "w");
  if (out == nullptr) {
    std::fprintf(stderr, "newspaper-embed-icon: cannot write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(out,
               "// Made from %s by newspaper-embed-icon when the program is built.\n"
               "#pragma once\n#include <cstdint>\n#include <QImage>\n\nnamespace ui {\n"
               "inline constexpr int kWindowIconWidth = %d;\ninline constexpr int kWindowIconHeight = %d;\n"
               "inline constexpr QImage::Format kWindowIconFormat = QImage::%s;\n"
               "alignas(std::uint32_t) inline constexpr std::uint32_t kWindowIconPixels[] = {",
               qPrintable(QFileInfo(QString::fromLocal8Bit(argv[1])).fileName()), image.width(), image.height(),
               image.format() == QImage::Format_RGB32 ? "Format_RGB32" : "Format_ARGB32_Premultiplied");
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::fprintf(out, "\n   ");
    for (int x = 0; x < image.width(); ++x) std::fprintf(out, " 0x%08x,", unsigned(row[x]));
  }
  std::fprintf(out, "\n};\n}  // namespace ui\n");
  if (std::fclose(out) != 0) {
    std::fprintf(stderr, "newspaper-embed-icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
