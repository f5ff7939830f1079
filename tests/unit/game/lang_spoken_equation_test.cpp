// The words an equation is read aloud with, in every language of the game.
#include "game/lang/spoken_equation.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "core/random.h"
#include "editions/res_algebra/algebra.h"

namespace {

// The position in this list is the only link between a language and its text: index 5 is "zh-CN"
// here and must be the simplified Chinese text in every row below. Reordering or inserting a code
// means changing each row the same way.
constexpr std::array<const char*, 7> kLanguages = {"en", "es", "pt", "ru", "ko", "zh-CN", "zh-TW"};

// An array shorter than seven still compiles and leaves null pointers at its end, which the
// comparison with a string cannot take. A language added to the list therefore needs a text in
// every row.
struct Row {
    // The uneven spaces are part of the input. " x⁴  = 81" and " (x²) +3= 19" must come out with
    // single spaces between the words, so tidying these strings would drop what they test.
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

// The rows pin down more than vocabulary. Brackets are silent: "(x * 3) + 2 = 14" has no word for
// them. One sign has two readings in English: "(-4) - x = 2" is "negative four minus x", while
// Spanish says "menos" both times. Korean has no separate word for equals but a particle that
// follows the sound before it: 는 after 사, 은 after 삼. Chinese is written without spaces, and a gap
// inside a number is spoken as zero, so 1005 is 一千零五.
TEST(SpokenEquation, EveryKindInEveryLanguage) {
    // Every row is read in every language, and a mismatch does not stop the loop, so one run lists
    // all wrong texts together with their equation and language.
    for (const Row& row : kRows)
        for (size_t i = 0; i < kLanguages.size(); ++i)
            EXPECT_EQ(game::spokenEquation(row.equation, kLanguages[i]), row.spoken[i])
                << row.equation << " in " << kLanguages[i];
}

// A separate list with its own row type, so its indices have nothing to do with those of
// kLanguages: index 0 is German here and English there.
constexpr std::array<const char*, 8> kNewLanguages = {"de", "fr", "it", "nl", "pl", "tr", "uk", "ja"};

// Works like Row but with eight texts, and the same rule holds: a row with fewer compiles and ends
// in null pointers.
struct NewRow {
    const char* equation;
    // The unknown is not written alike everywhere. It stays "x" in German, French, Italian, Dutch
    // and Turkish, is spelled out as "iks" in Polish and "ікс" in Ukrainian, and becomes "エックス" in
    // Japanese.
    std::array<const char*, 8> spoken;  // in the order of kNewLanguages
};

// The same kinds again in the languages added later: negative answers, brackets, times and
// division, decimals, powers and roots.
const NewRow kNewRows[] = {
    {"x + -3 = -7",
     {"x plus minus drei ist gleich minus sieben", "x plus moins trois égale moins sept",
      "x più meno tre uguale a meno sette", "x plus min drie is min zeven",
      "iks plus minus trzy równa się minus siedem", "x artı eksi üç eşittir eksi yedi",
      "ікс плюс мінус три дорівнює мінус сім", "エックス たす マイナス さん イコール マイナス なな"}},
    {"(-4) - x = 2",
     {"minus vier minus x ist gleich zwei", "moins quatre moins x égale deux", "meno quattro meno x uguale a due",
      "min vier min x is twee", "minus cztery minus iks równa się dwa", "eksi dört eksi x eşittir iki",
      "мінус чотири мінус ікс дорівнює два", "マイナス よん ひく エックス イコール に"}},
    {"(x * 3) + 2 = 14",
     {"x mal drei plus zwei ist gleich vierzehn", "x fois trois plus deux égale quatorze",
      "x per tre più due uguale a quattordici", "x keer drie plus twee is veertien",
      "iks razy trzy plus dwa równa się czternaście", "x çarpı üç artı iki eşittir on dört",
      "ікс помножити на три плюс два дорівнює чотирнадцять", "エックス かける さん たす に イコール じゅうよん"}},
    {"9990 / x = 10",
     {"neuntausendneunhundertneunzig geteilt durch x ist gleich zehn",
      "neuf mille neuf cent quatre-vingt-dix divisé par x égale dix",
      "novemilanovecentonovanta diviso x uguale a dieci", "negenduizend negenhonderdnegentig gedeeld door x is tien",
      "dziewięć tysięcy dziewięćset dziewięćdziesiąt podzielić przez iks równa się dziesięć",
      "dokuz bin dokuz yüz doksan bölü x eşittir on",
      "дев'ять тисяч дев'ятсот дев'яносто поділити на ікс дорівнює десять",
      "きゅうせんきゅうひゃくきゅうじゅう わる エックス イコール じゅう"}},
    {"x * 57 = 3129.3",
     {"x mal siebenundfünfzig ist gleich dreitausendeinhundertneunundzwanzig Komma drei",
      "x fois cinquante-sept égale trois mille cent vingt-neuf virgule trois",
      "x per cinquantasette uguale a tremilacentoventinove virgola tre",
      "x keer zevenenvijftig is drieduizend honderdnegenentwintig komma drie",
      "iks razy pięćdziesiąt siedem równa się trzy tysiące sto dwadzieścia dziewięć przecinek trzy",
      "x çarpı elli yedi eşittir üç bin yüz yirmi dokuz virgül üç",
      "ікс помножити на п'ятдесят сім дорівнює три тисячі сто двадцять дев'ять кома три",
      "エックス かける ごじゅうなな イコール さんぜんひゃくにじゅうきゅう てん さん"}},
    {"x - 3.5 = 4.25",
     {"x minus drei Komma fünf ist gleich vier Komma zwei fünf", "x moins trois virgule cinq égale quatre virgule deux cinq",
      "x meno tre virgola cinque uguale a quattro virgola due cinque", "x min drie komma vijf is vier komma twee vijf",
      "iks minus trzy przecinek pięć równa się cztery przecinek dwa pięć",
      "x eksi üç virgül beş eşittir dört virgül iki beş", "ікс мінус три кома п'ять дорівнює чотири кома два п'ять",
      "エックス ひく さん てん ご イコール よん てん に ご"}},
    {" x³ = -27",
     {"x hoch drei ist gleich minus siebenundzwanzig", "x au cube égale moins vingt-sept",
      "x al cubo uguale a meno ventisette", "x tot de derde is min zevenentwintig",
      "iks do sześcianu równa się minus dwadzieścia siedem", "x küp eşittir eksi yirmi yedi",
      "ікс у кубі дорівнює мінус двадцять сім", "エックスのさんじょう イコール マイナス にじゅうなな"}},
    {" x⁴  = 81",
     {"x hoch vier ist gleich einundachtzig", "x puissance quatre égale quatre-vingt-un",
      "x alla quarta uguale a ottantuno", "x tot de vierde is eenentachtig",
      "iks do potęgi czwartej równa się osiemdziesiąt jeden", "x üssü dört eşittir seksen bir",
      "ікс у четвертому степені дорівнює вісімдесят один", "エックスのよんじょう イコール はちじゅういち"}},
    {" (x²) +3= 19",
     {"x hoch zwei plus drei ist gleich neunzehn", "x au carré plus trois égale dix-neuf",
      "x al quadrato più tre uguale a diciannove", "x kwadraat plus drie is negentien",
      "iks do kwadratu plus trzy równa się dziewiętnaście", "x kare artı üç eşittir on dokuz",
      "ікс у квадраті плюс три дорівнює дев'ятнадцять", "エックスのにじょう たす さん イコール じゅうきゅう"}},
    {"  x^2 = 10.89",
     {"x hoch zwei ist gleich zehn Komma acht neun", "x au carré égale dix virgule huit neuf",
      "x al quadrato uguale a dieci virgola otto nove", "x kwadraat is tien komma acht negen",
      "iks do kwadratu równa się dziesięć przecinek osiem dziewięć", "x kare eşittir on virgül sekiz dokuz",
      "ікс у квадраті дорівнює десять кома вісім дев'ять", "エックスのにじょう イコール じゅう てん はち きゅう"}},
    // The x after the root in the case its preposition asks for, where the language has cases.
    {" (√x) + x = 72",
     {"die Wurzel aus x plus x ist gleich zweiundsiebzig", "la racine carrée de x plus x égale soixante-douze",
      "la radice quadrata di x più x uguale a settantadue", "de wortel uit x plus x is tweeënzeventig",
      "pierwiastek z iksa plus iks równa się siedemdziesiąt dwa", "karekök x artı x eşittir yetmiş iki",
      "квадратний корінь із ікса плюс ікс дорівнює сімдесят два", "ルート エックス たす エックス イコール ななじゅうに"}},
    {"-0.25 ",
     {"minus null Komma zwei fünf", "moins zéro virgule deux cinq", "meno zero virgola due cinque",
      "min nul komma twee vijf", "minus zero przecinek dwa pięć", "eksi sıfır virgül iki beş",
      "мінус нуль кома два п'ять", "マイナス ぜろ てん に ご"}},
};

// Things to keep when the words change: the whole part of a decimal is read as a number and the
// rest digit by digit, so 4.25 in German is "vier Komma zwei fünf" and not "fünfundzwanzig". A
// power attaches to the x before it, in Japanese without a space: "エックスのさんじょう". Polish and
// Ukrainian inflect the x under a root, so " (√x) + x = 72" has "iksa" first and plain "iks" after
// the plus.
TEST(SpokenEquation, EveryKindInEveryAddedLanguage) {
    // The index runs over kNewLanguages and picks the code and the expected text together, so a
    // text in the wrong column fails in the language the message names.
    for (const NewRow& row : kNewRows)
        for (size_t i = 0; i < kNewLanguages.size(); ++i)
            EXPECT_EQ(game::spokenEquation(row.equation, kNewLanguages[i]), row.spoken[i])
                << row.equation << " in " << kNewLanguages[i];
}

// Numbers written out by hand: 1 to 30, the seventies to nineties (French counts them
// from sixty and eighty), the hundreds and thousands where forms change (German and
// Dutch ones before tens, Italian elision and accent, Polish and Ukrainian agreement of
// the thousand with its count, Japanese sound changes), "|" between numbers.
const int kValues[] = {1,   2,   3,   4,   5,   6,    7,    8,    9,    10,   11,    12,    13,    14,    15,
                       16,  17,  18,  19,  20,  21,   22,   23,   24,   25,   26,    27,    28,    29,    30,
                       70,  71,  77,  80,  81,  89,   90,   91,   97,   99,   100,   101,   111,   121,   180,
                       200, 280, 300, 800, 999, 1000, 1001, 2018, 3000, 8000, 21000, 80000, 200000};

// Each entry is a language code and its numbers in the order of kValues. The compiler joins the
// neighbouring string pieces, so every piece but the last must end in "|"; without it two numbers
// melt into one and the count falls from 58 to 57. Spaces and hyphens belong to the number, as in
// "vingt et un".
const std::pair<const char*, const char*> kNumbers[] = {
    {"de",
     "eins|zwei|drei|vier|fünf|sechs|sieben|acht|neun|zehn|elf|zwölf|dreizehn|vierzehn|fünfzehn|sechzehn|siebzehn|"
     "achtzehn|neunzehn|zwanzig|einundzwanzig|zweiundzwanzig|dreiundzwanzig|vierundzwanzig|fünfundzwanzig|"
     "sechsundzwanzig|siebenundzwanzig|achtundzwanzig|neunundzwanzig|dreißig|siebzig|einundsiebzig|"
     "siebenundsiebzig|achtzig|einundachtzig|neunundachtzig|neunzig|einundneunzig|siebenundneunzig|neunundneunzig|"
     "hundert|hunderteins|hundertelf|hunderteinundzwanzig|hundertachtzig|zweihundert|zweihundertachtzig|"
     "dreihundert|achthundert|neunhundertneunundneunzig|tausend|tausendeins|zweitausendachtzehn|dreitausend|"
     "achttausend|einundzwanzigtausend|achtzigtausend|zweihunderttausend"},
    {"fr",
     "un|deux|trois|quatre|cinq|six|sept|huit|neuf|dix|onze|douze|treize|quatorze|quinze|seize|dix-sept|dix-huit|"
     "dix-neuf|vingt|vingt et un|vingt-deux|vingt-trois|vingt-quatre|vingt-cinq|vingt-six|vingt-sept|vingt-huit|"
     "vingt-neuf|trente|soixante-dix|soixante et onze|soixante-dix-sept|quatre-vingts|quatre-vingt-un|"
     "quatre-vingt-neuf|quatre-vingt-dix|quatre-vingt-onze|quatre-vingt-dix-sept|quatre-vingt-dix-neuf|cent|"
     "cent un|cent onze|cent vingt et un|cent quatre-vingts|deux cents|deux cent quatre-vingts|trois cents|"
     "huit cents|neuf cent quatre-vingt-dix-neuf|mille|mille un|deux mille dix-huit|trois mille|huit mille|"
     "vingt et un mille|quatre-vingt mille|deux cent mille"},
    {"it",
     "uno|due|tre|quattro|cinque|sei|sette|otto|nove|dieci|undici|dodici|tredici|quattordici|quindici|sedici|"
     "diciassette|diciotto|diciannove|venti|ventuno|ventidue|ventitré|ventiquattro|venticinque|ventisei|ventisette|"
     "ventotto|ventinove|trenta|settanta|settantuno|settantasette|ottanta|ottantuno|ottantanove|novanta|novantuno|"
     "novantasette|novantanove|cento|centouno|centoundici|centoventuno|centottanta|duecento|duecentottanta|"
     "trecento|ottocento|novecentonovantanove|mille|milleuno|duemiladiciotto|tremila|ottomila|ventunomila|"
     "ottantamila|duecentomila"},
    {"nl",
     "een|twee|drie|vier|vijf|zes|zeven|acht|negen|tien|elf|twaalf|dertien|veertien|vijftien|zestien|zeventien|"
     "achttien|negentien|twintig|eenentwintig|tweeëntwintig|drieëntwintig|vierentwintig|vijfentwintig|"
     "zesentwintig|zevenentwintig|achtentwintig|negenentwintig|dertig|zeventig|eenenzeventig|zevenenzeventig|"
     "tachtig|eenentachtig|negenentachtig|negentig|eenennegentig|zevenennegentig|negenennegentig|honderd|"
     "honderdeen|honderdelf|honderdeenentwintig|honderdtachtig|tweehonderd|tweehonderdtachtig|driehonderd|"
     "achthonderd|negenhonderdnegenennegentig|duizend|duizend een|tweeduizend achttien|drieduizend|achtduizend|"
     "eenentwintigduizend|tachtigduizend|tweehonderdduizend"},
    {"pl",
     "jeden|dwa|trzy|cztery|pięć|sześć|siedem|osiem|dziewięć|dziesięć|jedenaście|dwanaście|trzynaście|czternaście|"
     "piętnaście|szesnaście|siedemnaście|osiemnaście|dziewiętnaście|dwadzieścia|dwadzieścia jeden|dwadzieścia dwa|"
     "dwadzieścia trzy|dwadzieścia cztery|dwadzieścia pięć|dwadzieścia sześć|dwadzieścia siedem|"
     "dwadzieścia osiem|dwadzieścia dziewięć|trzydzieści|siedemdziesiąt|siedemdziesiąt jeden|"
     "siedemdziesiąt siedem|osiemdziesiąt|osiemdziesiąt jeden|osiemdziesiąt dziewięć|dziewięćdziesiąt|"
     "dziewięćdziesiąt jeden|dziewięćdziesiąt siedem|dziewięćdziesiąt dziewięć|sto|sto jeden|sto jedenaście|"
     "sto dwadzieścia jeden|sto osiemdziesiąt|dwieście|dwieście osiemdziesiąt|trzysta|osiemset|"
     "dziewięćset dziewięćdziesiąt dziewięć|tysiąc|tysiąc jeden|dwa tysiące osiemnaście|trzy tysiące|"
     "osiem tysięcy|dwadzieścia jeden tysięcy|osiemdziesiąt tysięcy|dwieście tysięcy"},
    {"tr",
     "bir|iki|üç|dört|beş|altı|yedi|sekiz|dokuz|on|on bir|on iki|on üç|on dört|on beş|on altı|on yedi|on sekiz|"
     "on dokuz|yirmi|yirmi bir|yirmi iki|yirmi üç|yirmi dört|yirmi beş|yirmi altı|yirmi yedi|yirmi sekiz|"
     "yirmi dokuz|otuz|yetmiş|yetmiş bir|yetmiş yedi|seksen|seksen bir|seksen dokuz|doksan|doksan bir|"
     "doksan yedi|doksan dokuz|yüz|yüz bir|yüz on bir|yüz yirmi bir|yüz seksen|iki yüz|iki yüz seksen|üç yüz|"
     "sekiz yüz|dokuz yüz doksan dokuz|bin|bin bir|iki bin on sekiz|üç bin|sekiz bin|yirmi bir bin|seksen bin|"
     "iki yüz bin"},
    {"uk",
     "один|два|три|чотири|п'ять|шість|сім|вісім|дев'ять|десять|одинадцять|дванадцять|тринадцять|чотирнадцять|"
     "п'ятнадцять|шістнадцять|сімнадцять|вісімнадцять|дев'ятнадцять|двадцять|двадцять один|двадцять два|"
     "двадцять три|двадцять чотири|двадцять п'ять|двадцять шість|двадцять сім|двадцять вісім|двадцять дев'ять|"
     "тридцять|сімдесят|сімдесят один|сімдесят сім|вісімдесят|вісімдесят один|вісімдесят дев'ять|дев'яносто|"
     "дев'яносто один|дев'яносто сім|дев'яносто дев'ять|сто|сто один|сто одинадцять|сто двадцять один|"
     "сто вісімдесят|двісті|двісті вісімдесят|триста|вісімсот|дев'ятсот дев'яносто дев'ять|тисяча|тисяча один|"
     "дві тисячі вісімнадцять|три тисячі|вісім тисяч|двадцять одна тисяча|вісімдесят тисяч|двісті тисяч"},
    {"ja",
     "いち|に|さん|よん|ご|ろく|なな|はち|きゅう|じゅう|じゅういち|じゅうに|じゅうさん|じゅうよん|じゅうご|じゅうろく|"
     "じゅうなな|じゅうはち|じゅうきゅう|にじゅう|にじゅういち|にじゅうに|にじゅうさん|にじゅうよん|にじゅうご|"
     "にじゅうろく|にじゅうなな|にじゅうはち|にじゅうきゅう|さんじゅう|ななじゅう|ななじゅういち|ななじゅうなな|"
     "はちじゅう|はちじゅういち|はちじゅうきゅう|きゅうじゅう|きゅうじゅういち|きゅうじゅうなな|きゅうじゅうきゅう|"
     "ひゃく|ひゃくいち|ひゃくじゅういち|ひゃくにじゅういち|ひゃくはちじゅう|にひゃく|にひゃくはちじゅう|さんびゃく|"
     "はっぴゃく|きゅうひゃくきゅうじゅうきゅう|せん|せんいち|にせんじゅうはち|さんぜん|はっせん|にまんせん|"
     "はちまん|にじゅうまん"},
};

// These numbers catch rules that a few equations would miss. French 80 is "quatre-vingts" but 81
// is "quatre-vingt-un" and 80000 "quatre-vingt mille", without the s. Italian 28 drops a vowel,
// "ventotto", and 23 takes an accent, "ventitré". Polish 3000 is "trzy tysiące" but 8000 "osiem
// tysięcy". Ukrainian 21000 needs the feminine one, "двадцять одна тисяча". Japanese counts in ten
// thousands, so 21000 is "にまんせん", two of them and a thousand, and 800 changes its sound to
// "はっぴゃく".
TEST(SpokenEquation, NumbersOfTheAddedLanguagesAsWrittenByHand) {
    for (const auto& [language, joined] : kNumbers) {
        // Filled anew for each language, so the index of a word is also the index of its value in
        // kValues.
        std::vector<std::string> words;
        std::stringstream in(joined);
        // Only the bar splits, so a number of several words stays one entry. A doubled bar would
        // give an empty word and be caught by the count below.
        for (std::string w; std::getline(in, w, '|');) words.push_back(w);
        // This has to be an ASSERT: the loop below runs to words.size() and indexes kValues with
        // it, so a longer list would read past the end of the array. It ends the whole test, so
        // the languages after a miscounted one are not checked in that run.
        ASSERT_EQ(words.size(), std::size(kValues)) << language;
        // A number alone, without an x or an equals sign, is accepted as input, so "21" must give
        // just "einundzwanzig" with nothing added around it. The values are positive integers;
        // signs and decimals are covered by the equation rows.
        for (size_t i = 0; i < words.size(); ++i)
            EXPECT_EQ(game::spokenEquation(std::to_string(kValues[i]), language), words[i])
                << kValues[i] << " in " << language;
    }
}

// A power the generators do not write as a superscript still reads as one word in
// Japanese, the exponent between its particle and its counter.
TEST(SpokenEquation, AnyPowerInJapanese) {
    // The rows above cover only the powers two to four. Five must be built the same way, as の, the
    // number ご and じょう in one piece, with spaces only around イコール.
    EXPECT_EQ(game::spokenEquation("x^5 = 32", "ja"), "エックスのごじょう イコール さんじゅうに");
}

// The fallback covers the whole sentence: number words, operators and the equals phrase all come
// in English, not a mixture.
TEST(SpokenEquation, ALanguageWithoutWordsIsReadInEnglish) {
    EXPECT_EQ(game::spokenEquation("x + 4 = 9", "sv"), "x plus four equals nine");
    // An empty code is a real input: Language holds one when the device reports no language or
    // when resetLanguage() is called without a code.
    EXPECT_EQ(game::spokenEquation("x + 4 = 9", ""), "x plus four equals nine");
}

// The seven codes of kLanguages and the eight of kNewLanguages, repeated by hand. A new language
// has to be added here as well, or the check of the generated equations passes without ever
// reading it.
constexpr std::array<std::string_view, 15> kAllLanguages = {"en", "es", "pt", "ru", "ko", "zh-CN", "zh-TW", "de",
                                                            "fr", "it", "nl", "pl", "tr", "uk", "ja"};

// Whatever the generators make, no symbol and no digit is left for the voice to read.
TEST(SpokenEquation, NoGeneratedEquationLeavesASymbol) {
    // A fixed seed gives the same sequence of draws on each run, so a failing equation can be met
    // again. Changing the ids, the levels or the number of draws below shifts which equations come
    // up.
    core::rng().seed(5);
    // Six ids, ten levels and thirty draws make 1800 equations, and with fifteen languages 27000
    // spoken texts. No wording is compared here; the rows above do that. These checks only look
    // for what a voice could not read properly.
    for (const char* id : {"add", "sub", "mul", "div", "expo", "root"})
        for (int level = 1; level <= 10; ++level)
            for (int draw = 0; draw < 30; ++draw) {
                // Drawn once outside the language loop, so all fifteen languages read the same
                // equation. Drawing inside it would give each language a different one, and a
                // failure in one could not be set beside the others.
                const std::string eq = res_algebra::generateEquation(id, level).eq;
                for (const std::string_view language : kAllLanguages) {
                    // Kept in a variable because the checks below search it several times and
                    // print it when they fail.
                    const std::string spoken = game::spokenEquation(eq, language);
                    // An empty text would pass every search below, so it needs its own check.
                    // EXPECT lets the test go on after a failure, and spoken[0] further down is
                    // still defined then: an empty std::string gives the null character there.
                    EXPECT_FALSE(spoken.empty()) << eq;
                    // The search goes byte by byte, which is sound because every listed character
                    // is ASCII and no byte of a multi-byte UTF-8 letter is, so Cyrillic or
                    // Japanese text cannot match by chance. The minus is left out because French
                    // and English number words contain hyphens; it is checked by its surroundings
                    // instead. The letter x is left out because several languages keep it.
                    EXPECT_EQ(spoken.find_first_of("0123456789+*/=()^."), std::string::npos)
                        << eq << " in " << language << ": " << spoken;
                    // A hyphen only ever joins two words (twenty-seven).
                    EXPECT_TRUE(spoken[0] != '-' && spoken.find(" -") == std::string::npos &&
                                spoken.find("- ") == std::string::npos)
                        << eq << " in " << language << ": " << spoken;
                    // These symbols take two or three bytes in UTF-8, so each is searched as a
                    // whole string. Adding them to the character list above would match their
                    // single bytes: "²" ends in the byte B2, which is also the second byte of the
                    // Cyrillic "в", and correct Russian text would fail.
                    for (const char* symbol : {"²", "³", "⁴", "√"})
                        EXPECT_EQ(spoken.find(symbol), std::string::npos) << eq << " in " << language;
                }
            }
}

}  // namespace
