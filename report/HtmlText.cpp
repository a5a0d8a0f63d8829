#include "report/HtmlText.h"

#include "report/Windows1251.h"

namespace report {
namespace {

constexpr std::string_view kReplacementReference = "&#65533;";

struct MarkupReference {
  char character;
  std::string_view reference;
};

constexpr MarkupReference kMarkupReferences[] = {
    {'&', "&amp;"},
    {'<', "&lt;"},
    {'>', "&gt;"},
    {'"', "&quot;"},
};

const MarkupReference* FindMarkup(char c) {
  for (const MarkupReference& entry : kMarkupReferences) {
    if (entry.character == c) return &entry;
  }
  return nullptr;
}

bool IsAsciiControl(unsigned char byte) { return (byte < 0x20 && byte != '\t') || byte == 0x7F; }

// U+0080 to U+009F, which UTF-8 writes as C2 80 to C2 9F.
bool IsC1Control(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
         static_cast<unsigned char>(text[at + 1]) >= 0x80 && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

}  // namespace

void AppendHtmlText(std::string& out, std::string_view utf8) {
  // Plain stretches go to the code page in one piece; only the characters
  // above are replaced between them.
  std::size_t plainFrom = 0;
  const auto flushPlain = [&](std::size_t to) {
    if (to > plainFrom) AppendWindows1251(out, utf8.substr(plainFrom, to - plainFrom));
  };
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::string_view replacement;
    std::size_t length = 1;
    if (const MarkupReference* markup = FindMarkup(utf8[i])) {
      replacement = markup->reference;
    } else if (IsAsciiControl(static_cast<unsigned char>(utf8[i]))) {
      replacement = kReplacementReference;
    } else if (IsC1Control(utf8, i)) {
      replacement = kReplacementReference;
      length = 2;
    } else {
      ++i;
      continue;
    }
    flushPlain(i);
    out += replacement;
    i += length;
    plainFrom = i;
  }
  flushPlain(utf8.size());
}

}  // namespace report
