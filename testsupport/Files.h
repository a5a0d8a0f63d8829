#pragma once
// Files as the tests look at them: a whole file's bytes.

#include <QByteArray>
#include <QFile>
#include <QString>


namespace testsupport {

// The file's bytes; empty when it cannot be read.
inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace testsupport
