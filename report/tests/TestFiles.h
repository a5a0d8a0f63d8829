#pragma once
// Whole-file reads and writes for the report tests.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "report/CheckedOrder.h"

namespace report::testing {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Paths from UTF-8 text and back: a narrow path would be read in the system's
// code page on Windows, which loses Cyrillic names.
inline std::filesystem::path FromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string ToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A file's bytes by a path of any spelling; "<cannot open>" when unreadable.
inline std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<cannot open>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void PutBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The texts of the window's start values.
inline OrderTexts DefaultTexts() {
  OrderTexts t;
  t.runFromText = "10000";
  t.runToText = "20000";
  t.stepText = "1000";
  t.pricePerKgText = "26,7";
  t.rollsText = "1";
  t.pageCoefficientText = "1";
  t.rollWidthText = "840";
  t.paperKindText = "Газетная";
  t.densityText = "45,5";
  t.pagesText = "8";
  t.formatText = "\u0410" "3";
  return t;
}

// The cost sheet of the window's start values, made by make_default_report.py.
inline std::string DefaultReportFixture() { return ReadBytes(NEWSPAPER_GOLDEN_REPORT); }

// A fresh folder in the system's temporary folder, removed with everything in
// it at the end.
class TempFolder {
 public:
  TempFolder() {
    std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::filesystem::path candidate =
          std::filesystem::temp_directory_path() / ("report-test-" + std::to_string(random()));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) path_ = candidate.string();
    }
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool valid() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Every name in a folder, hidden ones too.
inline std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace report::testing
