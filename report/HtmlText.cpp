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

// The length of the control character at `at`: C0 but tab, DEL, or C1
// (U+0080 to U+009F, which UTF-8 writes as C2 80 to C2 9F); 0 for none.
std::size_t ControlLength(std::string_view text, std::size_t at) {
  const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if ((byte(at) < 0x20 && byte(at) != '\t') || byte(at) == 0x7F) return 1;
  return byte(at) == 0xC2 && at + 1 < text.size() && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9F ? 2 : 0;
}

}  // namespace

void AppendHtmlText(std::string& out, std::string_view utf8) {
  // Plain stretches go to the code page in one piece; only the characters
  // above are replaced between them.
  std::size_t plainFrom = 0;
  const auto flushPlain = [&](std::size_t to) {
    if (to > plainFrom) AppendWindows1251(out, utf8.substr(plainFrom, to - plainFrom));
  };
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const MarkupReference* markup = FindMarkup(utf8[i]);
    const std::size_t length = markup != nullptr ? 1 : ControlLength(utf8, i);
    if (length == 0) continue;
    flushPlain(i);
    out += markup != nullptr ? markup->reference : kReplacementReference;
    plainFrom = i + length;
    i = plainFrom - 1;
  }
  flushPlain(utf8.size());
}

}  // namespace report
