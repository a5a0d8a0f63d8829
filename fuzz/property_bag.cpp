// The styled button's persisted property set (widgets/PropertyBag.h,
// XpB::ReadProperties and XpB::WriteProperties).
//
// Input: a list of entries, each a key (one of the button's keys in any mix
// of case, or any text) and a typed value (text, integer, Boolean or a
// picture). The bag must hold each key once, with its last value. A button
// loaded from it stores a set that holds only the button's keys, in their
// order and types, none at its default; a second button loaded from that set
// stores the very same set and shows the same properties.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "fuzz/FuzzCheck.h"
#include "widgets/Picture.h"
#include "widgets/PropertyBag.h"
#include "widgets/XpB.h"

namespace {

using xpb::PropertyBag;
using xpb::XpB;
using Value = PropertyBag::Value;

const QString kDisplayName = QStringLiteral("XpB1");

// The stored keys in storing order, with the type each is stored as and its
// default. Caption's default is the display name; Picture's is none.
enum class Type { Text, Integer, Boolean, Picture };
struct StoredKey {
  const char* name;
  Type type;
  qint32 defaultValue;
};
constexpr std::array<StoredKey, 13> kStoredKeys = {{
    {"Caption", Type::Text, 0},
    {"PicturePosition", Type::Integer, 1},
    {"ButtonStyle", Type::Integer, 2},
    {"Picture", Type::Picture, 0},
    {"PictureWidth", Type::Integer, 32},
    {"PictureHeight", Type::Integer, 32},
    {"Enabled", Type::Boolean, 1},
    {"ShowFocusRect", Type::Boolean, 1},
    {"XPColor_Pressed", Type::Integer, static_cast<qint32>(0x80000014U)},
    {"XPColor_Hover", Type::Integer, static_cast<qint32>(0x80000016U)},
    {"XPDefaultColors", Type::Boolean, 1},
    {"MaskColor", Type::Integer, 0},
    {"UseMaskColor", Type::Integer, 0},
}};

QString KeyText(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A known key with the case of each letter chosen by the bits of `mask`.
QString MixedCase(const char* name, std::uint32_t mask) {
  QString key = QString::fromLatin1(name);
  for (qsizetype i = 0; i < key.size(); ++i) {
    if (mask & (1U << (i % 32))) key[i] = key[i].isUpper() ? key[i].toLower() : key[i].toUpper();
  }
  return key;
}

xpb::PicturePtr MakePicture(fuzz::InputReader& in) {
  const std::uint8_t kind = in.Byte();
  if (kind % 4 == 0) return nullptr;
  if (kind % 4 == 1) return xpb::MakeEmptyPicture();
  const int width = 1 + in.Byte() % 8;
  const int height = 1 + in.Byte() % 8;
  QImage image(width, height, kind % 4 == 2 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, in.Integer<std::uint32_t>());
  }
  return kind % 4 == 2 ? xpb::MakeBitmapPicture(image) : xpb::MakeIconPicture(image);
}

std::string Describe(const Value& v) {
  if (const auto* text = std::get_if<QString>(&v)) return "text " + fuzz::Quoted(text->toStdString());
  if (const auto* number = std::get_if<qint32>(&v)) return "integer " + std::to_string(*number);
  if (const auto* flag = std::get_if<bool>(&v)) return *flag ? "true" : "false";
  return std::get<xpb::PicturePtr>(v) ? "picture" : "null picture";
}

std::string DescribeBag(const PropertyBag& bag) {
  std::string out = "{";
  for (const QString& key : bag.Keys()) out += " " + key.toStdString() + "=" + Describe(*bag.Get(key)) + ";";
  return out + " }";
}

bool SameBag(const PropertyBag& a, const PropertyBag& b) {
  if (a.Keys() != b.Keys()) return false;
  for (const QString& key : a.Keys()) {
    if (a.Get(key) != b.Get(key)) return false;
  }
  return true;
}

// The stored set holds only the button's keys, in storing order, each with
// its stored type and a value other than its default.
void CheckStoredSet(const PropertyBag& stored) {
  std::size_t next = 0;
  for (const QString& key : stored.Keys()) {
    while (next < kStoredKeys.size() && key != QString::fromLatin1(kStoredKeys[next].name)) ++next;
    FUZZ_CHECK(next < kStoredKeys.size(), "stored key " + key.toStdString() + " unknown or out of order in " +
                                              DescribeBag(stored));
    const StoredKey& entry = kStoredKeys[next];
    const Value value = *stored.Get(key);
    bool atDefault = false;
    switch (entry.type) {
      case Type::Text:
        FUZZ_CHECK(std::holds_alternative<QString>(value), key.toStdString() + " not stored as text");
        atDefault = std::get<QString>(value) == kDisplayName;
        break;
      case Type::Integer:
        FUZZ_CHECK(std::holds_alternative<qint32>(value), key.toStdString() + " not stored as an integer");
        atDefault = std::get<qint32>(value) == entry.defaultValue;
        break;
      case Type::Boolean:
        FUZZ_CHECK(std::holds_alternative<bool>(value), key.toStdString() + " not stored as a Boolean");
        atDefault = std::get<bool>(value) == (entry.defaultValue != 0);
        break;
      case Type::Picture:
        FUZZ_CHECK(std::holds_alternative<xpb::PicturePtr>(value), key.toStdString() + " not stored as a picture");
        atDefault = std::get<xpb::PicturePtr>(value) == nullptr;
        break;
    }
    FUZZ_CHECK(!atDefault, key.toStdString() + " stored at its default in " + DescribeBag(stored));
    ++next;
  }
}

void CheckSameButtons(const XpB& a, const XpB& b, const PropertyBag& stored) {
  const bool same = a.Caption() == b.Caption() && a.PicturePosition() == b.PicturePosition() &&
                    a.ButtonStyle() == b.ButtonStyle() && a.Picture() == b.Picture() &&
                    a.PictureWidth() == b.PictureWidth() && a.PictureHeight() == b.PictureHeight() &&
                    a.EnabledCtrl() == b.EnabledCtrl() && a.ShowFocusRect() == b.ShowFocusRect() &&
                    a.XPColor_Pressed() == b.XPColor_Pressed() && a.XPColor_Hover() == b.XPColor_Hover() &&
                    a.XPDefaultColors() == b.XPDefaultColors() && a.MaskColor() == b.MaskColor() &&
                    a.UseMaskColor() == b.UseMaskColor() && a.AccessKey() == b.AccessKey();
  FUZZ_CHECK(same, "a button loaded from its own stored set " + DescribeBag(stored) + " differs from it");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "fuzz_property_bag";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return 0;
}

namespace {

// The buttons are children of a window, as on the main form, and have a
// button's size rather than a top-level widget's.
QWidget& Window() {
  static QWidget window;
  return window;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  PropertyBag bag;
  // What the bag must hold afterwards: each key once (first spelling), last value.
  std::vector<std::pair<QString, Value>> model;
  for (int entries = 0; entries < 64 && !in.Empty(); ++entries) {
    const std::uint8_t op = in.Byte();
    const std::size_t which = op & 0x0F;
    const QString key = which < kStoredKeys.size() ? MixedCase(kStoredKeys[which].name, in.Integer<std::uint32_t>())
                                                   : KeyText(in.Until(0xFF));
    Value value;
    switch ((op >> 4) % 4) {
      case 0: {
        const QString text = KeyText(in.Until(0xFF));
        bag.SetText(key, text);
        value = text;
        break;
      }
      case 1: {
        const auto number = in.Integer<qint32>();
        bag.SetInteger(key, number);
        value = number;
        break;
      }
      case 2: {
        const bool flag = (in.Byte() & 1) != 0;
        bag.SetBoolean(key, flag);
        value = flag;
        break;
      }
      default: {
        xpb::PicturePtr picture = MakePicture(in);
        bag.SetPicture(key, picture);
        value = std::move(picture);
        break;
      }
    }
    bool replaced = false;
    for (auto& [modelKey, modelValue] : model) {
      if (modelKey.toCaseFolded() == key.toCaseFolded()) {
        modelValue = value;
        replaced = true;
        break;
      }
    }
    if (!replaced) model.emplace_back(key, std::move(value));
  }

  QStringList modelKeys;
  for (const auto& [key, value] : model) {
    modelKeys << key;
    FUZZ_CHECK(bag.Contains(key) && bag.Get(key) == value,
               "the bag lost " + key.toStdString() + " = " + Describe(value) + ": " + DescribeBag(bag));
  }
  FUZZ_CHECK(bag.Keys() == modelKeys, "the bag's keys " + DescribeBag(bag));

  XpB first(kDisplayName, &Window());
  first.setGeometry(8, 8, 73, 25);
  first.ReadProperties(bag);
  PropertyBag stored;
  first.WriteProperties(stored);
  CheckStoredSet(stored);

  XpB second(kDisplayName, &Window());
  second.setGeometry(8, 40, 73, 25);
  second.ReadProperties(stored);
  PropertyBag storedAgain;
  second.WriteProperties(storedAgain);
  FUZZ_CHECK(SameBag(stored, storedAgain),
             "stored " + DescribeBag(stored) + ", loaded and stored again " + DescribeBag(storedAgain));
  CheckSameButtons(first, second, stored);
  return 0;
}
