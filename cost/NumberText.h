#pragma once
// Reading numbers the user typed, with "," as the decimal separator.
//
// The one grammar every reading uses:
//   text    = blanks [sign] number blanks
//   blanks  = zero or more U+0020 SPACE or U+0009 TAB
//   sign    = "+" | "-"
//   number  = digits ["," [digits]] | "," digits
//   digits  = one or more of "0"-"9"
// Nothing else is accepted: no point, no exponent, no grouping blanks, no
// currency sign, no other white space. The empty text is not a number.

#include <cstdint>
#include <string>
#include <string_view>

#include "cost/Decimal.h"
#include "cost/Money.h"
#include "cost/Result.h"

namespace cost {

enum class ReadError {
  NotANumber,  // the text does not follow the grammar
  OutOfRange,  // it does, but the value does not fit the target type
};

// The exact value the text denotes.
Result<Decimal, ReadError> ReadDecimal(std::string_view text);
// A 32-bit whole number; a fraction rounds to the nearest, halves to even.
Result<std::int32_t, ReadError> ReadWholeNumber(std::string_view text);
// The double nearest to the text's value.
Result<double, ReadError> ReadReal(std::string_view text);

// The same conversion of a value already read, and the Money amount of one
// (rounded to 0.0001, halves to even), for a text that is read once and used
// as more than one type.
Result<double, ReadError> ToReal(const Decimal& value);
Result<Money, ReadError> ToMoney(const Decimal& value);

// The text with its first "." replaced by ","; later points stay.
std::string ToDecimalComma(std::string_view text);

// True for a text the grammar refuses only for its blanks: with every space,
// tab, no-break space (U+00A0) and narrow no-break space (U+202F) taken out,
// UTF-8, it follows the grammar. Digits grouped as a Russian desktop writes
// them ("10 000") are the usual case; a sign set apart ("- 5") is another.
bool ReadsWithoutBlanks(std::string_view text);
// True for a text the grammar refuses that reads, or is refused only for its
// blanks, once the characters that show as nothing are taken out: line
// breaks, zero-width spaces and joiners, the byte order mark, the soft hyphen
// and the marks of the writing direction, as a pasted cell or text brings
// them ("12000\n"). They are not read past: a direction mark may show the
// characters in another order than they are read.
bool ReadsWithoutInvisibles(std::string_view text);

}  // namespace cost
