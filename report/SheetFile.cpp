/*
 * Passes the hold on a handed sheet's name from one HandedSheet to another, so that a single
 * object releases it.
 */
#include "report/SheetFile.h"

#include <utility>

#include "report/SheetFileNames.h"

namespace report {

// `path_` is built from `folder_`, as the parameter is already moved from; this relies on
// `folder_` being declared first.
HandedSheet::HandedSheet(std::string folder, std::string_view name, std::intptr_t lockHandle, bool entrySynced)
    : folder_(std::move(folder)), path_(folder_.empty() ? std::string() : JoinPath(folder_, name)),
      lockHandle_(lockHandle), entrySynced_(entrySynced) {}

// The source is left with -1, so its destructor releases nothing.
HandedSheet::HandedSheet(HandedSheet&& other) noexcept
    : folder_(std::move(other.folder_)),
      path_(std::move(other.path_)),
      lockHandle_(std::exchange(other.lockHandle_, -1)),
      entrySynced_(other.entrySynced_) {}

HandedSheet& HandedSheet::operator=(HandedSheet&& other) noexcept {
  HandedSheet taken(std::move(other));  // what this held goes with it
  std::swap(folder_, taken.folder_);
  std::swap(path_, taken.path_);
  std::swap(lockHandle_, taken.lockHandle_);
  std::swap(entrySynced_, taken.entrySynced_);
  return *this;
}

HandedSheet::~HandedSheet() { Release(); }

}  // namespace report
