#pragma once
// Whole-file reads and writes for the report tests.

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace report::testing {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The cost sheet of the window's start values, made by make_default_report.py.
inline std::string DefaultReportFixture() { return ReadBytes(NEWSPAPER_GOLDEN_REPORT); }

}  // namespace report::testing
