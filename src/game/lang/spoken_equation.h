#pragma once
// The words with which an equation (or a number) of the generators is read aloud, in the
// game's languages: "x + 4 = 9" gives "x plus four equals nine" in English. The
// text is read piece by piece: numbers are spelled out (a "-" before a number where no
// term stands in front of it is the number's sign), decimals are read digit by digit
// after the decimal point, "+", "-", "*", "/" and "=" become their words, "²", "³", "⁴"
// and "^n" the power after the x they follow, "√" the square root of what follows;
// parentheses and spaces are not read. A language the tables lack is read in English.
#include <string>
#include <string_view>

namespace game {

std::string spokenEquation(std::string_view equation, std::string_view language);

}  // namespace game
