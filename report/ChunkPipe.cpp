#include "report/ChunkPipe.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace report {

ChunkPipe::ChunkPipe(Writer writer, std::size_t chunkBytes, std::size_t slack, std::size_t chunks)
    : writer_(std::move(writer)), chunkBytes_(chunkBytes) {
  for (std::size_t i = 0; i < std::max<std::size_t>(chunks, 2); ++i) {
    storage_.push_back(std::make_unique<char[]>(chunkBytes + slack));
    free_.push_back(storage_.back().get());
  }
  current_ = free_.back();
  free_.pop_back();
  thread_ = std::thread([this] { WriteChunks(); });
}

ChunkPipe::~ChunkPipe() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    dropping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

char* ChunkPipe::Hand(char* filled) {
  std::unique_lock lock(mutex_);
  if (failed_) return nullptr;
  filled_.push_back({current_, static_cast<std::size_t>(filled - current_)});
  changed_.notify_all();
  changed_.wait(lock, [this] { return !free_.empty() || failed_; });
  if (failed_) return nullptr;
  current_ = free_.back();
  free_.pop_back();
  return current_;
}

char* ChunkPipe::Put(char* at, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t room = static_cast<std::size_t>(end() - at);
    const std::size_t piece = std::min(room, bytes.size());
    std::memcpy(at, bytes.data(), piece);
    at += piece;
    bytes.remove_prefix(piece);
    if (at >= end() && (at = Hand(at)) == nullptr) return nullptr;
  }
  return at;
}

bool ChunkPipe::Finish(char* filled) {
  std::unique_lock lock(mutex_);
  if (!failed_ && filled != current_) filled_.push_back({current_, static_cast<std::size_t>(filled - current_)});
  closing_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return filled_.empty() || failed_; });
  return !failed_;
}

void ChunkPipe::WriteChunks() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !filled_.empty() || closing_; });
    if (dropping_ || failed_ || filled_.empty()) break;
    const Filled next = filled_.front();
    lock.unlock();
    const bool written = writer_(std::string_view(next.chunk, next.bytes));
    lock.lock();
    filled_.pop_front();
    free_.push_back(next.chunk);
    if (!written) failed_ = true;
    changed_.notify_all();
  }
  filled_.clear();
  changed_.notify_all();
}

}  // namespace report
