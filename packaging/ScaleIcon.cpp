// newspaper-scale-icon SOURCE TARGET SIZE
// Writes SOURCE, a square PNG, enlarged to SIZE x SIZE pixels as TARGET.
// SIZE must be a whole multiple of the source size: every source pixel becomes
// a square block of the same colour, so the small drawing stays sharp.
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: newspaper-scale-icon SOURCE TARGET SIZE\n");
    return 2;
  }
  const QImage source(QString::fromLocal8Bit(argv[1]));
  if (source.isNull()) {
    std::fprintf(stderr, "newspaper-scale-icon: cannot read the image %s\n", argv[1]);
    return 1;
  }
  const int size = std::atoi(argv[3]);
  if (source.width() != source.height() || size <= 0 || size % source.width() != 0) {
    std::fprintf(stderr, "newspaper-scale-icon: %s is %d x %d; %s is not a whole multiple of a square\n", argv[1],
                 source.width(), source.height(), argv[3]);
    return 1;
  }
  const QImage enlarged = source.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (!enlarged.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "newspaper-scale-icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
