// The words an equation is read aloud with, in every language of the game.
#include "game/lang/spoken_equation.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/random.h"
#include "editions/res_algebra/algebra.h"

namespace {

constexpr std::array<const char*, 7> kLanguages = {"en", "es", "pt", "ru", "ko", "zh-CN", "zh-TW"};

struct Row {
    const char* equation;  // as the generators write it
    std::array<const char*, 7> spoken;  // in the order of kLanguages
};

// One row per kind of text the generators make, with its spacing as they write it.
const Row kRows[] = {
    {"x + 4 = 9",
     {"x plus four equals nine", "equis más cuatro es igual a nueve", "xis mais quatro é igual a nove",
      "икс плюс четыре равно девять", "엑스 더하기 사는 구", "x加四等于九", "x加四等於九"}},
    // A negative known term, a negative result, and minus between terms.
    {"x + -3 = -7",
     {"x plus negative three equals negative seven", "equis más menos tres es igual a menos siete",
      "xis mais menos três é igual a menos sete", "икс плюс минус три равно минус семь",
      "엑스 더하기 마이너스 삼은 마이너스 칠", "x加负三等于负七", "x加負三等於負七"}},
    {"(-4) - x = 2",
     {"negative four minus x equals two", "menos cuatro menos equis es igual a dos",
      "menos quatro menos xis é igual a dois", "минус четыре минус икс равно два", "마이너스 사 빼기 엑스는 이",
      "负四减x等于二", "負四減x等於二"}},
    // Times and divided by, with large numbers.
    {"(x * 3) + 2 = 14",
     {"x times three plus two equals fourteen", "equis por tres más dos es igual a catorce",
      "xis vezes três mais dois é igual a catorze", "икс умножить на три плюс два равно четырнадцать",
      "엑스 곱하기 삼 더하기 이는 십사", "x乘以三加二等于十四", "x乘以三加二等於十四"}},
    {"9990 / x = 10",
     {"nine thousand nine hundred ninety divided by x equals ten",
      "nueve mil novecientos noventa dividido entre equis es igual a diez",
      "nove mil novecentos e noventa dividido por xis é igual a dez",
      "девять тысяч девятьсот девяносто разделить на икс равно десять", "구천구백구십 나누기 엑스는 십",
      "九千九百九十除以x等于十", "九千九百九十除以x等於十"}},
    {"1005 + x = 2018",
     {"one thousand five plus x equals two thousand eighteen", "mil cinco más equis es igual a dos mil dieciocho",
      "mil e cinco mais xis é igual a dois mil e dezoito", "тысяча пять плюс икс равно две тысячи восемнадцать",
      "천오 더하기 엑스는 이천십팔", "一千零五加x等于二千零一十八", "一千零五加x等於二千零一十八"}},
    // Decimals, read digit by digit after the point.
    {"x - 3.5 = 4.25",
     {"x minus three point five equals four point two five", "equis menos tres coma cinco es igual a cuatro coma dos cinco",
      "xis menos três vírgula cinco é igual a quatro vírgula dois cinco",
      "икс минус три запятая пять равно четыре запятая два пять", "엑스 빼기 삼 점 오는 사 점 이 오",
      "x减三点五等于四点二五", "x減三點五等於四點二五"}},
    // Powers: superscripts, the caret, and a sum with a square.
    {" x³ = -27",
     {"x cubed equals negative twenty-seven", "equis al cubo es igual a menos veintisiete",
      "xis ao cubo é igual a menos vinte e sete", "икс в кубе равно минус двадцать семь",
      "엑스의 세제곱은 마이너스 이십칠", "x的立方等于负二十七", "x的立方等於負二十七"}},
    {" x⁴  = 81",
     {"x to the fourth power equals eighty-one", "equis a la cuarta potencia es igual a ochenta y uno",
      "xis à quarta potência é igual a oitenta e um", "икс в четвёртой степени равно восемьдесят один",
      "엑스의 네제곱은 팔십일", "x的四次方等于八十一", "x的四次方等於八十一"}},
    {" (x²) +3= 19",
     {"x squared plus three equals nineteen", "equis al cuadrado más tres es igual a diecinueve",
      "xis ao quadrado mais três é igual a dezanove", "икс в квадрате плюс три равно девятнадцать",
      "엑스의 제곱 더하기 삼은 십구", "x的平方加三等于十九", "x的平方加三等於十九"}},
    {"  x^2 = 10.89",
     {"x squared equals ten point eight nine", "equis al cuadrado es igual a diez coma ocho nueve",
      "xis ao quadrado é igual a dez vírgula oito nove", "икс в квадрате равно десять запятая восемь девять",
      "엑스의 제곱은 십 점 팔 구", "x的平方等于十点八九", "x的平方等於十點八九"}},
    // Square roots.
    {" (√x) + 12 = 30",
     {"the square root of x plus twelve equals thirty", "la raíz cuadrada de equis más doce es igual a treinta",
      "a raiz quadrada de xis mais doze é igual a trinta", "квадратный корень из икс плюс двенадцать равно тридцать",
      "루트 엑스 더하기 십이는 삼십", "根号x加十二等于三十", "根號x加十二等於三十"}},
    // An answer as the swapped levels' bubbles show it: a negative decimal and a space.
    {"-0.25 ",
     {"negative zero point two five", "menos cero coma dos cinco", "menos zero vírgula dois cinco",
      "минус ноль запятая два пять", "마이너스 영 점 이 오", "负零点二五", "負零點二五"}},
};

TEST(SpokenEquation, EveryKindInEveryLanguage) {
    for (const Row& row : kRows)
        for (size_t i = 0; i < kLanguages.size(); ++i)
            EXPECT_EQ(game::spokenEquation(row.equation, kLanguages[i]), row.spoken[i])
                << row.equation << " in " << kLanguages[i];
}

TEST(SpokenEquation, ALanguageWithoutWordsIsReadInEnglish) {
    EXPECT_EQ(game::spokenEquation("x + 4 = 9", "fr"), "x plus four equals nine");
    EXPECT_EQ(game::spokenEquation("x + 4 = 9", ""), "x plus four equals nine");
}

// Whatever the generators make, no symbol and no digit is left for the voice to read.
TEST(SpokenEquation, NoGeneratedEquationLeavesASymbol) {
    core::rng().seed(5);
    for (const char* id : {"add", "sub", "mul", "div", "expo", "root"})
        for (int level = 1; level <= 10; ++level)
            for (int draw = 0; draw < 30; ++draw) {
                const std::string eq = res_algebra::generateEquation(id, level).eq;
                for (const char* language : kLanguages) {
                    const std::string spoken = game::spokenEquation(eq, language);
                    EXPECT_FALSE(spoken.empty()) << eq;
                    EXPECT_EQ(spoken.find_first_of("0123456789+*/=()^."), std::string::npos)
                        << eq << " in " << language << ": " << spoken;
                    // A hyphen only ever joins two words (twenty-seven).
                    EXPECT_TRUE(spoken[0] != '-' && spoken.find(" -") == std::string::npos &&
                                spoken.find("- ") == std::string::npos)
                        << eq << " in " << language << ": " << spoken;
                    for (const char* symbol : {"²", "³", "⁴", "√"})
                        EXPECT_EQ(spoken.find(symbol), std::string::npos) << eq << " in " << language;
                }
            }
}

}  // namespace
