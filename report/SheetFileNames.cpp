/*
 * Makes the names of a save and recognises them again. Both sides share one prefix, alphabet,
 * random length and pair of suffixes, so a name made by MakeName passes IsSaveLeftoverName for the
 * same sheet. Change one side alone and leftovers would stay in the folder.
 */
#include "report/SheetFileNames.h"

#include <random>

namespace report {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kTemporarySuffix = ".tmp";

std::string RandomPart() {
  // Names are created exclusively and retried on a clash, so this only needs
  // to make clashes rare, not to be unguessable.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  // Both bounds are inclusive: 62 characters give indexes 0 to 61.
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string part(kRandomLength, ' ');
  for (char& c : part) c = kAlphabet[pick(generator)];
  return part;
}

// Keeps the dot: "1.htm" gives ".htm", as does a name without a dot.
std::string_view Extension(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  return dot == std::string_view::npos ? std::string_view(".htm") : fileName.substr(dot);
}

std::string MakeName(std::string_view fileName, std::string_view suffix) {
  return SaveNamePrefix(fileName).append(RandomPart()).append(suffix);
}

}  // namespace

// Built by appends: g++ 12 at -O3 warns falsely (-Wrestrict) on sums of
// short strings.
std::string SaveNamePrefix(std::string_view fileName) { return std::string(1, '.').append(fileName).append(1, '.'); }

std::string TemporarySheetName(std::string_view fileName) { return MakeName(fileName, kTemporarySuffix); }

std::string HandedSheetName(std::string_view fileName) { return MakeName(fileName, Extension(fileName)); }

bool IsSaveLeftoverName(std::string_view name, std::string_view fileName) {
  const std::string prefix = SaveNamePrefix(fileName);
  // For "1.htm" the prefix takes 7 characters and the random part 12, so a name under 19 is
  // refused before it is cut up; the suffix starts at index 19.
  if (!name.starts_with(prefix) || name.size() < prefix.size() + kRandomLength) return false;
  const std::string_view random = name.substr(prefix.size(), kRandomLength);
  if (random.find_first_not_of(kAlphabet) != std::string_view::npos) return false;
  const std::string_view suffix = name.substr(prefix.size() + kRandomLength);
  return suffix == kTemporarySuffix || suffix == Extension(fileName);
}

// An empty folder gives the bare name, and a closing separator is not doubled.
std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (!path.empty() && kPathSeparators.find(path.back()) == std::string_view::npos) path += kPathSeparators[0];
  path += name;
  return path;
}

}  // namespace report
