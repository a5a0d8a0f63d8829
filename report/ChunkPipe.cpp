/*
 * Passes chunks in a circle between two threads: the maker hands its filled chunk on through
 * handed_, and the writer writes it and gives it back through free_. Both lists and the flags are
 * shared under mutex_, while the fill pointers belong to the maker alone. One condition variable
 * serves both sides, so every wait tests its own condition. Finish must come last, since it ends
 * the writer's loop.
 */
#include "report/ChunkPipe.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "report/SheetThreads.h"

namespace report {

ChunkPipe::ChunkPipe(JobThread& writerThread, Writer writer, std::size_t chunkBytes, std::size_t chunks)
    : writer_(std::move(writer)), chunkBytes_(chunkBytes) {
  // At least two chunks, so that one can be filled while another is written.
  for (std::size_t i = 0; i < std::max<std::size_t>(chunks, 2); ++i) {
    storage_.push_back(std::make_unique<char[]>(chunkBytes));
    free_.push_back(storage_.back().get());
  }
  current_ = fillEnd_ = free_.back();
  end_ = current_ + chunkBytes_;
  free_.pop_back();
  // Posted last, because the writer may start at once and needs the lists filled.
  writing_ = writerThread.Post([this] { WriteChunks(); });
}

ChunkPipe::~ChunkPipe() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    dropping_ = true;
  }
  changed_.notify_all();
  // WriteChunks uses the members, so they must outlive it.
  writing_.wait();
}

bool ChunkPipe::HandOn(std::size_t room) {
  if (room > chunkBytes_) throw std::length_error("a piece larger than a chunk");
  std::unique_lock lock(mutex_);
  if (failed_) return false;
  handed_.push_back({current_, static_cast<std::size_t>(fillEnd_ - current_)});
  changed_.notify_all();
  changed_.wait(lock, [this] { return !free_.empty() || failed_; });
  if (failed_) return false;
  current_ = fillEnd_ = free_.back();
  end_ = current_ + chunkBytes_;
  free_.pop_back();
  return true;
}

bool ChunkPipe::Put(std::string_view bytes) {
  while (!bytes.empty()) {
    // In a chunk already full the piece is 0 bytes, and the chunk is just handed on.
    const std::size_t piece = std::min(static_cast<std::size_t>(end_ - fillEnd_), bytes.size());
    std::memcpy(fillEnd_, bytes.data(), piece);
    fillEnd_ += piece;
    bytes.remove_prefix(piece);
    if (fillEnd_ == end_ && !HandOn(0)) return false;
  }
  return true;
}

bool ChunkPipe::Finish() {
  std::unique_lock lock(mutex_);
  if (!failed_ && fillEnd_ != current_) handed_.push_back({current_, static_cast<std::size_t>(fillEnd_ - current_)});
  closing_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return handed_.empty() || failed_; });
  return !failed_;
}

void ChunkPipe::WriteChunks() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !handed_.empty() || closing_; });
    if (dropping_ || failed_ || handed_.empty()) break;
    const Filled next = handed_.front();
    lock.unlock();
    const bool written = writer_(std::string_view(next.chunk, next.bytes));
    lock.lock();
    // Popped only after the write: an empty handed_ tells Finish that all is written, not merely
    // taken.
    handed_.pop_front();
    free_.push_back(next.chunk);
    if (!written) failed_ = true;
    changed_.notify_all();
  }
  handed_.clear();
  changed_.notify_all();
}

}  // namespace report
