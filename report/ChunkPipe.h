#pragma once
// Bytes made on one thread and written on another: the maker fills a chunk
// while a thread of the pipe's own writes the chunks filled before, so that
// costing and formatting go on while the disk takes the bytes. The pipe holds
// a fixed number of chunks; a maker that gets ahead of the disk waits.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace report {

class ChunkPipe {
 public:
  // Writes one chunk; false stops the pipe. Called on the pipe's thread.
  using Writer = std::function<bool(std::string_view bytes)>;

  // Chunks of `chunkBytes`, each with `slack` bytes of room beyond, so that a
  // piece that starts before the end fits.
  ChunkPipe(Writer writer, std::size_t chunkBytes, std::size_t slack, std::size_t chunks);
  ChunkPipe(const ChunkPipe&) = delete;
  ChunkPipe& operator=(const ChunkPipe&) = delete;
  // Without Finish: what was handed is dropped unwritten where it can be,
  // and the thread ends.
  ~ChunkPipe();

  // The chunk to fill: from begin() up to end(), plus the slack.
  char* begin() const { return current_; }
  char* end() const { return current_ + chunkBytes_; }
  // Hands the bytes from begin() to `filled` to the writer and returns the
  // start of the next chunk, or nullptr once a write has failed.
  char* Hand(char* filled);
  // Copies `bytes` in at `at`, handing chunks on as they fill; the new
  // position, or nullptr once a write has failed.
  char* Put(char* at, std::string_view bytes);
  // Hands the last bytes and waits until all are written; false when a write
  // failed.
  bool Finish(char* filled);

 private:
  struct Filled {
    char* chunk;
    std::size_t bytes;
  };
  void WriteChunks();

  Writer writer_;
  std::size_t chunkBytes_;
  std::vector<std::unique_ptr<char[]>> storage_;
  char* current_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Filled> filled_;  // in order, for the writer
  std::vector<char*> free_;    // for the maker
  bool failed_ = false;
  bool closing_ = false;
  bool dropping_ = false;
  std::thread thread_;
};

}  // namespace report
