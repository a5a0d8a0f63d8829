// A persisted property set: named, typed values (text, 32-bit integer,
// Boolean, picture) with keys matched without regard to case. Keys keep the
// order in which they were first stored.
//
//   xpb::PropertyBag bag;
//   bag.SetText("caption", QString::fromUtf8("Письмо"));
//   bag.SetInteger("buttonstyle", 3);
//   bag.SetBoolean("showfocusrect", false);   // stored as 0 (true as -1)
//   bag.SetInteger("xpcolor_pressed", 16711680);
//
// Reading converts to the type asked for: an integer read as a Boolean is
// true when nonzero, a Boolean read as an integer is -1 or 0, a text read as
// a number is parsed. A missing key, or a value that does not convert, reads
// as the default given.
#pragma once

#include "widgets/Picture.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace xpb {

class PropertyBag {
 public:
  using Value = std::variant<QString, qint32, bool, PicturePtr>;

  void SetText(const QString& key, const QString& value);
  void SetInteger(const QString& key, qint32 value);
  void SetBoolean(const QString& key, bool value);
  void SetPicture(const QString& key, PicturePtr value);
  void Remove(const QString& key);

  bool Contains(const QString& key) const;
  std::optional<Value> Get(const QString& key) const;
  // Keys as they were spelled when stored, in storing order.
  QStringList Keys() const;
  bool IsEmpty() const { return entries_.empty(); }

  QString ReadText(const QString& key, const QString& defaultValue) const;
  qint32 ReadInteger(const QString& key, qint32 defaultValue) const;
  bool ReadBoolean(const QString& key, bool defaultValue) const;
  PicturePtr ReadPicture(const QString& key) const;

 private:
  void Set(const QString& key, Value value);
  const Value* Find(const QString& key) const;

  std::vector<std::pair<QString, Value>> entries_;
};

}  // namespace xpb
