/*
 * Keeps named values of mixed type in one list and converts them when they are read. Set and Find
 * compare keys without regard to case, and the typed setters and readers go through these two, so
 * a key has at most one entry. A reader returns a value of its own type directly, converts another
 * where it can and otherwise gives the caller's default, or null for a picture; the stored value
 * stays as it was.
 */
#include "widgets/PropertyBag.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace xpb {
namespace {

bool SameKey(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Text that reads as a number: a whole number, or a real rounded half to
// even; anything outside 32 bits does not convert.
std::optional<qint32> IntegerFromText(const QString& text) {
  bool ok = false;
  const QString trimmed = text.trimmed();
  const qlonglong whole = trimmed.toLongLong(&ok);
  if (ok) {
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max()) {
      return std::nullopt;
    }
    return static_cast<qint32>(whole);
  }
  const double real = trimmed.toDouble(&ok);
  // The limits are where rounding half to even leaves 32 bits: -2147483648.5 still rounds to
  // -2147483648, while 2147483647.5 would go to 2147483648. Infinity and NaN can parse as numbers,
  // so they are turned away first.
  if (!ok || !std::isfinite(real) || real < -2147483648.5 || real >= 2147483647.5) {
    return std::nullopt;
  }
  return static_cast<qint32>(RoundHalfEven(real));
}

}  // namespace

void PropertyBag::Set(const QString& key, Value value) {
  // A known key keeps its place and its first spelling; only the value changes.
  for (auto& entry : entries_) {
    if (SameKey(entry.first, key)) {
      entry.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(key, std::move(value));
}

void PropertyBag::SetText(const QString& key, const QString& value) { Set(key, value); }
void PropertyBag::SetInteger(const QString& key, qint32 value) { Set(key, value); }
void PropertyBag::SetBoolean(const QString& key, bool value) { Set(key, value); }
void PropertyBag::SetPicture(const QString& key, PicturePtr value) {
  Set(key, std::move(value));
}

void PropertyBag::Remove(const QString& key) {
  std::erase_if(entries_, [&key](const auto& entry) { return SameKey(entry.first, key); });
}

// The pointer leads into entries_, so it must not be kept across a Set or Remove; Get hands out a
// copy instead.
const PropertyBag::Value* PropertyBag::Find(const QString& key) const {
  for (const auto& entry : entries_) {
    if (SameKey(entry.first, key)) {
      return &entry.second;
    }
  }
  return nullptr;
}

bool PropertyBag::Contains(const QString& key) const { return Find(key) != nullptr; }

std::optional<PropertyBag::Value> PropertyBag::Get(const QString& key) const {
  const Value* value = Find(key);
  if (value == nullptr) {
    return std::nullopt;
  }
  return *value;
}

QStringList PropertyBag::Keys() const {
  QStringList keys;
  for (const auto& entry : entries_) {
    keys << entry.first;
  }
  return keys;
}

QString PropertyBag::ReadText(const QString& key, const QString& defaultValue) const {
  const Value* value = Find(key);
  if (value == nullptr) {
    return defaultValue;
  }
  if (const auto* text = std::get_if<QString>(value)) return *text;
  if (const auto* number = std::get_if<qint32>(value)) return QString::number(*number);
  if (const auto* flag = std::get_if<bool>(value)) {
    return *flag ? QStringLiteral("True") : QStringLiteral("False");
  }
  return defaultValue;
}

qint32 PropertyBag::ReadInteger(const QString& key, qint32 defaultValue) const {
  const Value* value = Find(key);
  if (value == nullptr) {
    return defaultValue;
  }
  if (const auto* number = std::get_if<qint32>(value)) return *number;
  // True reads as -1 here, and ReadBoolean takes any non-zero number as true, so the two agree.
  if (const auto* flag = std::get_if<bool>(value)) return *flag ? -1 : 0;
  if (const auto* text = std::get_if<QString>(value)) {
    return IntegerFromText(*text).value_or(defaultValue);
  }
  return defaultValue;
}

bool PropertyBag::ReadBoolean(const QString& key, bool defaultValue) const {
  const Value* value = Find(key);
  if (value == nullptr) {
    return defaultValue;
  }
  if (const auto* flag = std::get_if<bool>(value)) return *flag;
  if (const auto* number = std::get_if<qint32>(value)) return *number != 0;
  if (const auto* text = std::get_if<QString>(value)) {
    // The words are tried before numbers. Numeric text is rounded first, so "0.4" becomes 0 and
    // reads as false, while "0.6" becomes 1 and reads as true.
    if (SameKey(text->trimmed(), QStringLiteral("True"))) return true;
    if (SameKey(text->trimmed(), QStringLiteral("False"))) return false;
    if (const auto number = IntegerFromText(*text)) return *number != 0;
  }
  return defaultValue;
}

PicturePtr PropertyBag::ReadPicture(const QString& key) const {
  const Value* value = Find(key);
  if (value == nullptr) {
    return nullptr;
  }
  // A null pointer stored under the key looks the same as a missing key here; Contains tells them
  // apart.
  if (const auto* picture = std::get_if<PicturePtr>(value)) return *picture;
  return nullptr;
}

}  // namespace xpb
