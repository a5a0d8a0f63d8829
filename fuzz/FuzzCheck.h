#pragma once
// Shared helpers of the fuzz targets: a check that stops the run with a
// readable message, and a reader that takes typed values off the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const char* condition, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: property violated: %s\n", file, line, condition);
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
  std::fflush(stderr);
  __builtin_trap();
}

// Printable form of a byte string for failure messages: C escapes for
// everything outside printable ASCII.
inline std::string Quoted(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += c;
    } else if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out + "\"";
}

// Takes values off the front of the fuzz input; past its end every value is 0
// and every text is empty.
class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }

  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  template <class T>
  T Integer() {
    T value{};
    unsigned char bytes[sizeof(T)] = {};
    for (auto& b : bytes) b = Byte();
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }

  // Bytes up to the next `separator` (not included) or the end of the input.
  std::string_view Until(std::uint8_t separator) {
    const std::size_t begin = pos_;
    while (pos_ < size_ && data_[pos_] != separator) ++pos_;
    const std::string_view text(reinterpret_cast<const char*>(data_) + begin, pos_ - begin);
    if (pos_ < size_) ++pos_;
    return text;
  }

  std::string_view Rest() {
    const std::string_view text(reinterpret_cast<const char*>(data_) + (pos_ < size_ ? pos_ : size_),
                                pos_ < size_ ? size_ - pos_ : 0);
    pos_ = size_;
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace fuzz

#define FUZZ_CHECK(condition, detail)                               \
  do {                                                              \
    if (!(condition)) ::fuzz::Fail(__FILE__, __LINE__, #condition, (detail)); \
  } while (false)
