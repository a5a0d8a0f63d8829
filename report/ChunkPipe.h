#pragma once
// Bytes made on one thread and written on another: the maker fills a chunk
// while the sheet's writer thread writes the chunks filled before, so that
// costing and formatting go on while the disk takes the bytes. The pipe holds
// a fixed number of chunks; a maker that gets ahead of the disk waits.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace report {

class JobThread;

class ChunkPipe {
 public:
  // Writes one chunk; false stops the pipe. Called on the writer thread.
  using Writer = std::function<bool(std::string_view bytes)>;

  // Chunks of `chunkBytes` each.
  // Chunks are written on `writerThread` (SheetThreads::writer) while the pipe lives.
  ChunkPipe(JobThread& writerThread, Writer writer, std::size_t chunkBytes, std::size_t chunks);
  ChunkPipe(const ChunkPipe&) = delete;
  ChunkPipe& operator=(const ChunkPipe&) = delete;
  // Without Finish: what was handed is dropped unwritten where it can be,
  // and the writer thread's part ends.
  ~ChunkPipe();

  // Room for `Size` bytes (at most a chunk) after the bytes filled so far: in
  // this chunk while it has that much left, else at the start of the next,
  // this one handed on first. nullopt once a write has failed.
  template <std::size_t Size>
  std::optional<std::span<char, Size>> Room() {
    if (static_cast<std::size_t>(end_ - fillEnd_) < Size && !HandOn(Size)) return std::nullopt;
    return std::span<char, Size>(fillEnd_, Size);
  }
  // The first `bytes` of the room last given are filled.
  void Fill(std::size_t bytes) { fillEnd_ += bytes; }
  // Copies `bytes` in after those filled, handing chunks on as they fill;
  // false once a write has failed.
  bool Put(std::string_view bytes);
  // Hands the bytes filled and waits until all are written; false when a
  // write failed.
  bool Finish();

 private:
  struct Filled {
    char* chunk;
    std::size_t bytes;
  };
  // Hands the filled bytes to the writer and takes the next chunk, which
  // must have room for `room` bytes; false once a write has failed.
  bool HandOn(std::size_t room);
  void WriteChunks();

  Writer writer_;
  std::size_t chunkBytes_;
  std::vector<std::unique_ptr<char[]>> storage_;
  char* current_ = nullptr;  // the chunk being filled
  char* fillEnd_ = nullptr;   // the end of its filled bytes
  char* end_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Filled> handed_;  // in order, for the writer
  std::vector<char*> free_;    // for the maker
  bool failed_ = false;
  bool closing_ = false;
  bool dropping_ = false;
  std::future<void> writing_;  // WriteChunks on the writer thread
};

}  // namespace report
