#include "report/SheetFile.h"

#include <utility>

namespace report {

HandedSheet::HandedSheet(std::string path, int lockHandle) : path_(std::move(path)), lockHandle_(lockHandle) {}

HandedSheet::HandedSheet(HandedSheet&& other) noexcept
    : path_(std::move(other.path_)), lockHandle_(std::exchange(other.lockHandle_, -1)) {}

HandedSheet& HandedSheet::operator=(HandedSheet&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::move(other.path_);
    lockHandle_ = std::exchange(other.lockHandle_, -1);
  }
  return *this;
}

HandedSheet::~HandedSheet() { Release(); }

}  // namespace report
