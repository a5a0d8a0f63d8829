#pragma once
// The sheet's bytes handed to the page in chunks, on the calling thread: the
// rows are put straight into one chunk, which goes to `hand` each time it is
// full and once more at the end. The pipe of ProduceSheet
// (report/SheetProducer.h), as ChunkPipe is for the desktop.

#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace web {

class PageChunks {
 public:
  // Takes a full chunk; false stops the sheet.
  using Hand = bool (*)(const char* bytes, std::size_t size);

  PageChunks(Hand hand, std::size_t chunkBytes) : hand_(hand), chunk_(chunkBytes) {}

  // Room for `Size` bytes (at most a chunk) after those filled; nullopt once
  // the page has stopped the sheet.
  template <std::size_t Size>
  std::optional<std::span<char, Size>> Room() {
    static_assert(Size > 0);
    if (chunk_.size() - filled_ < Size && !HandOn()) return std::nullopt;
    return std::span<char, Size>(chunk_.data() + filled_, Size);
  }
  void Fill(std::size_t bytes) { filled_ += bytes; }
  bool Put(std::string_view bytes) {
    while (!bytes.empty()) {
      if (filled_ == chunk_.size() && !HandOn()) return false;
      const std::size_t part = std::min(bytes.size(), chunk_.size() - filled_);
      std::memcpy(chunk_.data() + filled_, bytes.data(), part);
      filled_ += part;
      bytes.remove_prefix(part);
    }
    return true;
  }
  bool Finish() { return HandOn(); }

 private:
  bool HandOn() {
    const bool goOn = filled_ == 0 || hand_(chunk_.data(), filled_);
    filled_ = 0;
    return goOn;
  }

  Hand hand_;
  std::vector<char> chunk_;
  std::size_t filled_ = 0;
};

}  // namespace web
