/*
 * Turns a written equation into the words a voice should say, in one of fifteen languages.
 * spokenEquation picks the language's word table, walks the text once from left to right and hands
 * each number, sign, power or root to a Reader, which joins the words with the spacing that
 * language needs. Each table also points to a function that spells whole numbers. The tables are
 * constant and the growing text lives in the Reader, so calls share no changing state.
 */
#include "game/lang/spoken_equation.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {

// The words of one language. Power words follow the base; `attached` ones are written
// onto it without a space (Korean particles, Chinese, which uses no spaces at all).
struct Words {
    // An empty `equals` does not mean silence: Reader::equals then puts a particle on the left
    // side, as Korean needs.
    const char *plus, *minus, *times, *divided, *equals, *negative, *point, *x, *root;
    // The exponents 2, 3 and 4 have ready phrases; powerOf serves the other exponents.
    const char *squared, *cubed, *fourth, *powerOf;  // powerOf comes before the exponent's number
    bool powersAttached;
    // When set, Reader::word puts no space anywhere, whatever its `attached` argument says.
    bool noSpaces;
    // Spells a whole number. It is called for the part before the decimal point, for each single
    // digit after it and for exponents, so it must have a word for 0.
    std::string (*number)(uint64_t);
    // Said after the exponent's number; where it is not empty, powerOf, the number and it
    // are written onto the base as one word (Japanese "のごじょう").
    const char* powerSuffix;
    // The x right after the root, where the root's preposition wants another case
    // (Polish "pierwiastek z iksa", Ukrainian "корінь із ікса"); empty: the x as ever.
    const char* xAfterRoot;
};

// --- English ---

std::string englishBelow1000(uint64_t n) {
    // The words up to nineteen are irregular and looked up whole; from twenty on a number is put
    // together from tens and ones. n must be below 1000, since n / 100 is used as an index. 342
    // gives "three hundred", then 42 gives "forty-two".
    static const char* ones[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                                 "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen",
                                 "seventeen", "eighteen", "nineteen"};
    static const char* tens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
    std::string out;
    if (n >= 100) {
        out = std::string(ones[n / 100]) + " hundred";
        n %= 100;
        // A round hundred ends here; otherwise 300 would go on to "three hundred zero".
        if (n == 0) return out;
        out += " ";
    }
    if (n < 20) return out + ones[n];
    out += tens[n / 10];
    if (n % 10) out += std::string("-") + ones[n % 10];
    return out;
}

std::string english(uint64_t n) {
    if (n < 1000) return englishBelow1000(n);
    // The count of thousands is spelled by the same function: 12345 gives english(12), "twelve",
    // then " thousand" and "three hundred forty-five". A remainder of 0 adds nothing.
    std::string out = english(n / 1000) + " thousand";
    if (n % 1000) out += " " + englishBelow1000(n % 1000);
    return out;
}

// --- Spanish ---

std::string spanishBelow1000(uint64_t n) {
    // The list runs to 29 because Spanish writes those numbers as one word; from 31 on the ones
    // are joined with "y", as in "treinta y uno".
    static const char* small[] = {"cero", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve",
                                  "diez", "once", "doce", "trece", "catorce", "quince", "dieciséis", "diecisiete",
                                  "dieciocho", "diecinueve", "veinte", "veintiuno", "veintidós", "veintitrés",
                                  "veinticuatro", "veinticinco", "veintiséis", "veintisiete", "veintiocho",
                                  "veintinueve"};
    static const char* tens[] = {"", "", "", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta", "ochenta",
                                 "noventa"};
    static const char* hundreds[] = {"", "ciento", "doscientos", "trescientos", "cuatrocientos", "quinientos",
                                     "seiscientos", "setecientos", "ochocientos", "novecientos"};
    // Exactly 100 is "cien", while 101 to 199 use "ciento" from the table: 101 is "ciento uno".
    if (n == 100) return "cien";
    std::string out;
    if (n >= 100) {
        out = hundreds[n / 100];
        n %= 100;
        if (n == 0) return out;
        out += " ";
    }
    if (n < 30) return out + small[n];
    out += tens[n / 10];
    if (n % 10) out += std::string(" y ") + small[n % 10];
    return out;
}

std::string spanish(uint64_t n) {
    if (n < 1000) return spanishBelow1000(n);
    const uint64_t k = n / 1000;
    std::string out;
    // One thousand is plain "mil", with no "uno" before it, so a count is written only from 2 on.
    if (k > 1) {
        out = spanish(k);  // "uno" is shortened before "mil": veintiún mil, treinta y un mil
        // The final o is one byte, so shortening by one turns "treinta y uno" into "treinta y un".
        // For 21, "veintiuno" becomes "veintiun", and the next line gives it the accent that the
        // shortened form needs.
        if (out.size() >= 3 && out.compare(out.size() - 3, 3, "uno") == 0) out.resize(out.size() - 1);
        if (out == "veintiun") out = "veintiún";
        out += " ";
    }
    out += "mil";
    if (n % 1000) out += " " + spanishBelow1000(n % 1000);
    return out;
}

// --- Portuguese (as the European voice reads it) ---

std::string portugueseBelow1000(uint64_t n) {
    static const char* small[] = {"zero", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove",
                                  "dez", "onze", "doze", "treze", "catorze", "quinze", "dezasseis", "dezassete",
                                  "dezoito", "dezanove"};
    static const char* tens[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta",
                                 "oitenta", "noventa"};
    static const char* hundreds[] = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos",
                                     "seiscentos", "setecentos", "oitocentos", "novecentos"};
    // Exactly 100 is "cem"; 101 to 199 use "cento" from the table, as in "cento e um".
    if (n == 100) return "cem";
    std::string out;
    if (n >= 100) {
        out = hundreds[n / 100];
        n %= 100;
        if (n == 0) return out;
        // Portuguese says "e" between hundreds, tens and ones alike: 234 is "duzentos e trinta e
        // quatro".
        out += " e ";
    }
    if (n < 20) return out + small[n];
    out += tens[n / 10];
    if (n % 10) out += std::string(" e ") + small[n % 10];
    return out;
}

std::string portuguese(uint64_t n) {
    if (n < 1000) return portugueseBelow1000(n);
    const uint64_t k = n / 1000, rest = n % 1000;
    std::string out = k > 1 ? portuguese(k) + " mil" : "mil";
    // The rest decides the joint: 1100 has a rest of 100 and gives "mil e cem", while 1234 gives
    // "mil duzentos e trinta e quatro", with a plain space after "mil".
    if (rest == 0) return out;
    // "e" joins the thousands to a rest below a hundred or of whole hundreds only.
    return out + (rest < 100 || rest % 100 == 0 ? " e " : " ") + portugueseBelow1000(rest);
}

// --- Russian, Ukrainian, Polish: the same build, each with its words ---

struct SlavicNumbers {
    // Indexed by the value itself, 0 to 19. In `tens` and `hundreds` the index is the digit, and
    // the entries that are not looked up hold empty texts.
    const char* small[20];
    const char* tens[10];
    const char* hundreds[10];
    const char *oneFeminine, *twoFeminine;  // before the feminine "thousand"; null where it is masculine
    const char *thousandOne, *thousandFew, *thousandMany;  // 1, 2-4, 5 and more (and 11-14)
    bool compoundOneTakesOne;  // 21 thousand takes the form of 1 (Russian тысяча), not of many (Polish tysięcy)
};

std::string slavicBelow1000(const SlavicNumbers& t, uint64_t n, bool feminine) {
    // The words are gathered first and joined with spaces at the end, so a part that is absent
    // leaves no double space behind.
    std::vector<std::string> parts;
    if (n >= 100) parts.emplace_back(t.hundreds[n / 100]);
    uint64_t r = n % 100;
    if (r >= 20) {
        parts.emplace_back(t.tens[r / 10]);
        r %= 10;
    }
    // The last part is said when it is not zero, or when nothing else was said. So 200 is only
    // "двести", while 0 itself still gives "ноль".
    if (r > 0 || parts.empty()) {
        // Only 1 and 2 change with gender, and only as the last digit outside the teens: 22
        // thousand gives "двадцать две", but 12 keeps "двенадцать", because r is then 12. A table
        // with null here falls through to its ordinary words.
        if (feminine && r == 1 && t.oneFeminine) parts.emplace_back(t.oneFeminine);
        else if (feminine && r == 2 && t.twoFeminine) parts.emplace_back(t.twoFeminine);
        else parts.emplace_back(t.small[r]);
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
    return out;
}

// The thousands agree with their count: тысяча, две тысячи, пять тысяч; tysiąc, dwa
// tysiące, pięć tysięcy, dwadzieścia jeden tysięcy.
std::string slavic(const SlavicNumbers& t, uint64_t n) {
    if (n < 1000) return slavicBelow1000(t, n, false);
    const uint64_t k = n / 1000;
    const uint64_t last = k % 10, lastTwo = k % 100;
    // 11 to 14 take the form for many although they end in 1 to 4, so this has to be tested before
    // the last digit: 12000 is "двенадцать тысяч", not "тысячи".
    const bool teen = lastTwo >= 11 && lastTwo <= 14;
    const char* word = teen                                               ? t.thousandMany
                       : last == 1 && (k == 1 || t.compoundOneTakesOne) ? t.thousandOne
                       : (last >= 2 && last <= 4)                         ? t.thousandFew
                                                                          : t.thousandMany;
    // A single thousand is the bare word, "тысяча". Otherwise the count is spelled in the
    // feminine: 21000 gives "двадцать одна тысяча" in Russian. In Polish it gives "dwadzieścia
    // jeden tysięcy", since that table has no feminine forms and compoundOneTakesOne is false.
    std::string out = k == 1 ? std::string(word) : slavicBelow1000(t, k % 1000, true) + " " + word;
    if (n % 1000) out += " " + slavicBelow1000(t, n % 1000, false);
    return out;
}

// The values are matched to the fields of SlavicNumbers by position, so the order here, and the
// number of words in each list, must follow the struct.
const SlavicNumbers kRussianNumbers{
    {"ноль", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять", "десять", "одиннадцать",
     "двенадцать", "тринадцать", "четырнадцать", "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать",
     "девятнадцать"},
    {"", "", "двадцать", "тридцать", "сорок", "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"},
    {"", "сто", "двести", "триста", "четыреста", "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот"},
    "одна", "две", "тысяча", "тысячи", "тысяч", true};

const SlavicNumbers kUkrainianNumbers{
    {"нуль", "один", "два", "три", "чотири", "п'ять", "шість", "сім", "вісім", "дев'ять", "десять", "одинадцять",
     "дванадцять", "тринадцять", "чотирнадцять", "п'ятнадцять", "шістнадцять", "сімнадцять", "вісімнадцять",
     "дев'ятнадцять"},
    {"", "", "двадцять", "тридцять", "сорок", "п'ятдесят", "шістдесят", "сімдесят", "вісімдесят", "дев'яносто"},
    {"", "сто", "двісті", "триста", "чотириста", "п'ятсот", "шістсот", "сімсот", "вісімсот", "дев'ятсот"},
    "одна", "дві", "тисяча", "тисячі", "тисяч", true};

// "Tysiąc" is masculine, so the two feminine forms are null and 2000 reads "dwa tysiące" with the
// ordinary "dwa".
const SlavicNumbers kPolishNumbers{
    {"zero", "jeden", "dwa", "trzy", "cztery", "pięć", "sześć", "siedem", "osiem", "dziewięć", "dziesięć",
     "jedenaście", "dwanaście", "trzynaście", "czternaście", "piętnaście", "szesnaście", "siedemnaście",
     "osiemnaście", "dziewiętnaście"},
    {"", "", "dwadzieścia", "trzydzieści", "czterdzieści", "pięćdziesiąt", "sześćdziesiąt", "siedemdziesiąt",
     "osiemdziesiąt", "dziewięćdziesiąt"},
    {"", "sto", "dwieście", "trzysta", "czterysta", "pięćset", "sześćset", "siedemset", "osiemset", "dziewięćset"},
    nullptr, nullptr, "tysiąc", "tysiące", "tysięcy", false};

std::string russian(uint64_t n) { return slavic(kRussianNumbers, n); }
std::string ukrainian(uint64_t n) { return slavic(kUkrainianNumbers, n); }
std::string polish(uint64_t n) { return slavic(kPolishNumbers, n); }

// --- German: one word up to a million, the ones before the tens (einundzwanzig) ---

// `afterThousands`: a hundred standing after the thousands is said "einhundert".
std::string germanBelow1000(uint64_t n, bool afterThousands = false) {
    static const char* small[] = {"null", "eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun",
                                  "zehn", "elf", "zwölf", "dreizehn", "vierzehn", "fünfzehn", "sechzehn", "siebzehn",
                                  "achtzehn", "neunzehn"};
    static const char* tens[] = {"", "", "zwanzig", "dreißig", "vierzig", "fünfzig", "sechzig", "siebzig", "achtzig",
                                 "neunzig"};
    std::string out;
    if (n >= 100) {
        // A lone 100 is "hundert", but 1100 is "tausendeinhundert", which is why the caller says
        // whether thousands stand before it. Other hundreds name their digit: "zweihundert".
        out = (n / 100 == 1 ? std::string(afterThousands ? "ein" : "") : std::string(small[n / 100])) + "hundert";
        n %= 100;
        if (n == 0) return out;
    }
    if (n < 20) return out + small[n];
    // The ones come before the tens, and "eins" loses its s inside a word: 21 is "ein" + "und" +
    // "zwanzig". For 20 this is skipped and only the tens are written.
    if (n % 10) out += (n % 10 == 1 ? std::string("ein") : std::string(small[n % 10])) + "und";
    return out + tens[n / 10];
}

std::string german(uint64_t n) {
    if (n < 1000) return germanBelow1000(n);
    const uint64_t k = n / 1000;
    // One thousand is "tausend" without a count. The count goes through germanBelow1000, which
    // needs a value below 1000, so n has to be below a million.
    std::string out = k == 1 ? std::string() : germanBelow1000(k);
    if (out.size() >= 4 && out.compare(out.size() - 4, 4, "eins") == 0) out.resize(out.size() - 1);  // einundzwanzig, hunderteintausend
    out += "tausend";
    if (n % 1000) out += germanBelow1000(n % 1000, true);
    return out;
}

// --- French (the spelling taught at school: hyphens below a hundred) ---

std::string frenchBelow100(uint64_t n) {
    static const char* small[] = {"zéro", "un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf",
                                  "dix", "onze", "douze", "treize", "quatorze", "quinze", "seize", "dix-sept",
                                  "dix-huit", "dix-neuf"};
    // The entries for 7 and 9 repeat those for 6 and 8, because seventy and ninety are built from
    // sixty and eighty plus 10 to 19.
    static const char* tens[] = {"", "", "vingt", "trente", "quarante", "cinquante", "soixante", "soixante",
                                 "quatre-vingt", "quatre-vingt"};
    if (n < 20) return small[n];
    const uint64_t ten = n / 10;
    // Seventy and ninety count on from sixty and eighty: soixante-douze, quatre-vingt-dix-sept.
    const uint64_t rest = (ten == 7 || ten == 9) ? n % 10 + 10 : n % 10;
    std::string out = tens[ten];
    // A rest of 0 cannot occur for 70 and 90, whose rest starts at 10. Of the round tens only 80
    // takes an s.
    if (rest == 0) return ten == 8 ? out + "s" : out;  // quatre-vingts
    // 21 is "vingt et un" and 71 is "soixante et onze", but 81 and 91 use the hyphen:
    // "quatre-vingt-un", "quatre-vingt-onze".
    if ((rest == 1 || rest == 11) && ten != 8 && ten != 9) return out + " et " + small[rest];  // vingt et un
    return out + "-" + small[rest];
}

// `final`: nothing follows, so "quatre-vingts" and "deux cents" keep their s.
std::string frenchBelow1000(uint64_t n, bool final) {
    std::string out;
    if (n >= 100) {
        out = n / 100 == 1 ? "cent" : frenchBelow100(n / 100) + " cent";
        n %= 100;
        // 200 at the end is "deux cents", but before "mille" it is "deux cent". A single "cent"
        // takes no s in either place.
        if (n == 0) return out + (final && out != "cent" ? "s" : "");
        out += " ";
    }
    std::string tail = frenchBelow100(n);
    // frenchBelow100 writes the s on 80 without knowing what follows, so it is taken off here:
    // 80000 is "quatre-vingt mille".
    if (!final && tail.ends_with("quatre-vingts")) tail.pop_back();
    return out + tail;
}

std::string french(uint64_t n) {
    if (n < 1000) return frenchBelow1000(n, true);
    const uint64_t k = n / 1000;
    // The count of thousands is not final, because "mille" follows it; the rest after "mille" is.
    // One thousand is "mille" alone, with no "un".
    std::string out = k == 1 ? "mille" : frenchBelow1000(k, false) + " mille";
    if (n % 1000) out += " " + frenchBelow1000(n % 1000, true);
    return out;
}

// --- Italian: one word, the tens losing their vowel before uno and otto (ventuno) ---

std::string italianBelow1000(uint64_t n) {
    static const char* small[] = {"zero", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove",
                                  "dieci", "undici", "dodici", "tredici", "quattordici", "quindici", "sedici",
                                  "diciassette", "diciotto", "diciannove"};
    static const char* tens[] = {"", "", "venti", "trenta", "quaranta", "cinquanta", "sessanta", "settanta",
                                 "ottanta", "novanta"};
    std::string out;
    if (n >= 100) {
        out = (n / 100 == 1 ? std::string() : std::string(small[n / 100])) + "cento";
        n %= 100;
        if (n == 0) return out;
        // "cento" drops its o before "otto" and "ottanta": 108 is "centotto" and 180
        // "centottanta". Other numbers keep it, as in "centouno".
        if (n / 10 == 8 || n == 8) out.pop_back();  // centottanta, centotto
    }
    if (n < 20) return out + small[n];
    std::string ten = tens[n / 10];
    // The last vowel of the tens is a single byte, so pop_back removes just that letter: "venti"
    // becomes "vent" and gives "ventuno" for 21 and "ventotto" for 28.
    if (n % 10 == 1 || n % 10 == 8) ten.pop_back();
    out += ten;
    if (n % 10) out += small[n % 10];
    return out;
}

std::string italian(uint64_t n) {
    std::string out;
    if (n >= 1000) {
        const uint64_t k = n / 1000;
        // The count comes from italianBelow1000, not from this function, so it does not get the
        // final accent: 23000 is "ventitremila", while 23 is "ventitré". One thousand is "mille",
        // several are "mila".
        out = k == 1 ? "mille" : italianBelow1000(k) + "mila";
        n %= 1000;
        if (n == 0) return out;
    }
    // Appended after any thousands, so the accent check that follows sees the whole number: 1003
    // becomes "milletré", while 3 alone is too short and stays "tre".
    out += italianBelow1000(n);
    // A three at the end of a longer number carries its accent: ventitré, centotré.
    if (out.size() > 3 && out.ends_with("tre")) out.replace(out.size() - 1, 1, "é");
    return out;
}

// --- Dutch: one word up to a thousand, the ones before the tens (eenentwintig) ---

std::string dutchBelow1000(uint64_t n) {
    static const char* small[] = {"nul", "een", "twee", "drie", "vier", "vijf", "zes", "zeven", "acht", "negen",
                                  "tien", "elf", "twaalf", "dertien", "veertien", "vijftien", "zestien", "zeventien",
                                  "achttien", "negentien"};
    static const char* tens[] = {"", "", "twintig", "dertig", "veertig", "vijftig", "zestig", "zeventig", "tachtig",
                                 "negentig"};
    std::string out;
    if (n >= 100) {
        // One hundred is "honderd" without "een"; other hundreds name their digit, as in
        // "tweehonderd".
        out = (n / 100 == 1 ? std::string() : std::string(small[n / 100])) + "honderd";
        n %= 100;
        if (n == 0) return out;
    }
    if (n < 20) return out + small[n];
    if (n % 10) {
        const std::string one = small[n % 10];
        // After a final e the joining "en" takes a diaeresis, so that the vowels are read apart:
        // "twee" takes "ën", "vier" takes "en". "een" ends in n and gives "eenentwintig".
        out += one + (one.ends_with("e") ? "ën" : "en");  // tweeëntwintig, vierentwintig
    }
    return out + tens[n / 10];
}

std::string dutch(uint64_t n) {
    if (n < 1000) return dutchBelow1000(n);
    const uint64_t k = n / 1000;
    // One thousand is "duizend" without "een"; a larger count is written onto it as one word, as
    // in "tweeduizend".
    std::string out = (k == 1 ? std::string() : dutchBelow1000(k)) + "duizend";
    if (n % 1000) out += " " + dutchBelow1000(n % 1000);  // a space after duizend
    return out;
}

// --- Turkish: words side by side, no "bir" before yüz and bin ---

std::string turkishBelow1000(uint64_t n) {
    static const char* ones[] = {"sıfır", "bir", "iki", "üç", "dört", "beş", "altı", "yedi", "sekiz", "dokuz"};
    static const char* tens[] = {"", "on", "yirmi", "otuz", "kırk", "elli", "altmış", "yetmiş", "seksen", "doksan"};
    std::vector<std::string> parts;
    if (n >= 100) parts.push_back(n / 100 == 1 ? "yüz" : std::string(ones[n / 100]) + " yüz");
    // Ten has its own entry, so the teens need no list: 15 is "on" and "beş".
    if (n % 100 >= 10) parts.emplace_back(tens[n % 100 / 10]);
    // Zero is said only when it is the whole number: 0 is "sıfır", but 110 stops at "yüz on".
    if (n % 10 || parts.empty()) parts.emplace_back(ones[n % 10]);
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
    return out;
}

std::string turkish(uint64_t n) {
    if (n < 1000) return turkishBelow1000(n);
    const uint64_t k = n / 1000;
    std::string out = k == 1 ? "bin" : turkishBelow1000(k) + " bin";
    if (n % 1000) out += " " + turkishBelow1000(n % 1000);
    return out;
}

// --- Japanese, in kana as it is read (さんびゃく, はっせん) ---

std::string japaneseBelow10000(uint64_t n) {
    // The empty first entry makes a zero digit vanish inside a number; zero as a whole number is
    // handled in japanese().
    static const char* ones[] = {"", "いち", "に", "さん", "よん", "ご", "ろく", "なな", "はち", "きゅう"};
    // Hundreds and thousands are listed in full because their sounds shift with the digit: 300 is
    // さんびゃく, 600 ろっぴゃく and 8000 はっせん, which joining digit and unit would not give.
    static const char* hundreds[] = {"", "ひゃく", "にひゃく", "さんびゃく", "よんひゃく", "ごひゃく",
                                     "ろっぴゃく", "ななひゃく", "はっぴゃく", "きゅうひゃく"};
    static const char* thousands[] = {"", "せん", "にせん", "さんぜん", "よんせん", "ごせん",
                                      "ろくせん", "ななせん", "はっせん", "きゅうせん"};
    std::string out = std::string(thousands[n / 1000]) + hundreds[n / 100 % 10];
    const uint64_t ten = n / 10 % 10;
    // A single ten is said without いち: 15 is じゅうご, while 25 is にじゅうご.
    if (ten) out += std::string(ten == 1 ? "" : ones[ten]) + "じゅう";
    return out + ones[n % 10];
}

std::string japanese(uint64_t n) {
    // Needed for digits after the decimal point as well as for a plain 0, because
    // japaneseBelow10000(0) is empty.
    if (n == 0) return "ぜろ";
    std::string out;
    if (n >= 10000) {
        // Numbers are grouped by ten thousands, not by thousands, and a count of one is said here:
        // 10000 is いちまん.
        out = japaneseBelow10000(n / 10000 % 10000) + "まん";
        n %= 10000;
    }
    return out + japaneseBelow10000(n);
}

// --- Korean (Sino-Korean numbers) ---

std::string korean(uint64_t n) {
    static const char* digits[] = {"영", "일", "이", "삼", "사", "오", "육", "칠", "팔", "구"};
    if (n == 0) return digits[0];
    const auto group = [](uint64_t g) {  // 1..9999; a 1 before 십, 백 and 천 is not said
        static const char* units[] = {"천", "백", "십", ""};
        static const uint64_t values[] = {1000, 100, 10, 1};
        std::string out;
        for (int i = 0; i < 4; ++i) {
            const uint64_t d = g / values[i] % 10;
            if (d == 0) continue;
            // The digit 1 is said only in the ones place: 111 is 백십일, from 백, 십 and 일. Zero places
            // were already skipped, so 105 is 백오.
            if (d != 1 || i == 3) out += digits[d];
            out += units[i];
        }
        return out;
    };
    std::string out;
    if (n >= 10000) {
        const uint64_t man = n / 10000;
        // A single ten thousand is plain 만, without 일. The remainder follows directly, so 25000 is
        // 이만오천.
        out = (man == 1 ? std::string() : group(man)) + "만";
        n %= 10000;
        if (n == 0) return out;
    }
    return out + group(n);
}

// --- Chinese ---

std::string chinese(uint64_t n, const char* tenThousand) {
    static const char* digits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    if (n == 0) return digits[0];
    // 1..9999; `leading` is whether it starts the number (a lone 十 for 10 to 19).
    const auto group = [](uint64_t g, bool leading) {
        static const char* units[] = {"千", "百", "十", ""};
        static const uint64_t values[] = {1000, 100, 10, 1};
        std::string out;
        bool zero = false, started = false;
        for (int i = 0; i < 4; ++i) {
            const uint64_t d = g / values[i] % 10;
            if (d == 0) {
                // A gap counts only after a first digit has been written, so leading zeros stay
                // silent. The flag is spent when the next digit comes: 1005 has two zero places
                // but gives one 零, 一千零五, and the trailing zero of 150 is not said.
                zero = started;
                continue;
            }
            if (zero) out += digits[0];
            zero = false;
            // 15 at the start of a number is 十五, but 115 is 一百一十五, because by then a digit has
            // been written and the 一 is kept.
            if (!(d == 1 && i == 2 && !started && leading)) out += digits[d];
            out += units[i];
            started = true;
        }
        return out;
    };
    if (n < 10000) return group(n, true);
    // The count of ten thousands is a number that starts the text, so it may use the lone 十:
    // 100000 is 十万.
    std::string out = chinese(n / 10000, tenThousand) + tenThousand;
    const uint64_t rest = n % 10000;
    if (rest == 0) return out;
    // A rest below 1000 leaves the thousands place empty, which group() does not report because it
    // stays silent about leading zeros. So 10500 gets its 零 here: 一万零五百.
    if (rest < 1000) out += digits[0];
    return out + group(rest, false);
}

std::string chineseSimplified(uint64_t n) { return chinese(n, "万"); }
std::string chineseTraditional(uint64_t n) { return chinese(n, "萬"); }

// The values in these tables are matched to the fields of Words by position, so a new field or a
// changed order in the struct has to be carried through every language.
const Words kEnglish{"plus", "minus", "times", "divided by", "equals", "negative", "point", "x",
                     "the square root of", "squared", "cubed", "to the fourth power", "to the power of",
                     false, false, english, "", ""};
const Words kSpanish{"más", "menos", "por", "dividido entre", "es igual a", "menos", "coma", "equis",
                     "la raíz cuadrada de", "al cuadrado", "al cubo", "a la cuarta potencia", "elevado a",
                     false, false, spanish, "", ""};
const Words kPortuguese{"mais", "menos", "vezes", "dividido por", "é igual a", "menos", "vírgula", "xis",
                        "a raiz quadrada de", "ao quadrado", "ao cubo", "à quarta potência", "elevado a",
                        false, false, portuguese, "", ""};
const Words kRussian{"плюс", "минус", "умножить на", "разделить на", "равно", "минус", "запятая", "икс",
                     "квадратный корень из", "в квадрате", "в кубе", "в четвёртой степени", "в степени",
                     false, false, russian, "", ""};
// The empty fifth text is `equals`: it makes the Reader write 은 or 는 onto the left side instead of
// a separate word.
const Words kKorean{"더하기", "빼기", "곱하기", "나누기", "", "마이너스", "점", "엑스",
                    "루트", "의 제곱", "의 세제곱", "의 네제곱", "의 거듭제곱", true, false, korean, "", ""};
const Words kChineseSimplified{"加", "减", "乘以", "除以", "等于", "负", "点", "x", "根号",
                               "的平方", "的立方", "的四次方", "的次方", true, true, chineseSimplified, "", ""};
const Words kChineseTraditional{"加", "減", "乘以", "除以", "等於", "負", "點", "x", "根號",
                                "的平方", "的立方", "的四次方", "的次方", true, true, chineseTraditional, "", ""};
const Words kGerman{"plus", "minus", "mal", "geteilt durch", "ist gleich", "minus", "Komma", "x",
                    "die Wurzel aus", "hoch zwei", "hoch drei", "hoch vier", "hoch", false, false, german, "", ""};
const Words kFrench{"plus", "moins", "fois", "divisé par", "égale", "moins", "virgule", "x",
                    "la racine carrée de", "au carré", "au cube", "puissance quatre", "puissance", false, false,
                    french, "", ""};
const Words kItalian{"più", "meno", "per", "diviso", "uguale a", "meno", "virgola", "x",
                     "la radice quadrata di", "al quadrato", "al cubo", "alla quarta", "elevato alla", false, false,
                     italian, "", ""};
const Words kDutch{"plus", "min", "keer", "gedeeld door", "is", "min", "komma", "x",
                   "de wortel uit", "kwadraat", "tot de derde", "tot de vierde", "tot de macht", false, false, dutch,
                   "", ""};
const Words kPolish{"plus", "minus", "razy", "podzielić przez", "równa się", "minus", "przecinek", "iks",
                    "pierwiastek z", "do kwadratu", "do sześcianu", "do potęgi czwartej", "do potęgi", false, false,
                    polish, "", "iksa"};
const Words kTurkish{"artı", "eksi", "çarpı", "bölü", "eşittir", "eksi", "virgül", "x",
                     "karekök", "kare", "küp", "üssü dört", "üssü", false, false, turkish, "", ""};
const Words kUkrainian{"плюс", "мінус", "помножити на", "поділити на", "дорівнює", "мінус", "кома", "ікс",
                       "квадратний корінь із", "у квадраті", "у кубі", "у четвертому степені", "у степені", false,
                       false, ukrainian, "", "ікса"};
// The only table with a powerSuffix. It makes the Reader put の, the number and じょう together as one
// attached word.
const Words kJapanese{"たす", "ひく", "かける", "わる", "イコール", "マイナス", "てん", "エックス",
                      "ルート", "のにじょう", "のさんじょう", "のよんじょう", "の", true, false, japanese, "じょう", ""};

// The codes are compared exactly, including case. "en", an empty code and any code without a table
// get English, so the result always refers to a constant table.
const Words& wordsFor(std::string_view language) {
    if (language == "es") return kSpanish;
    if (language == "pt") return kPortuguese;
    if (language == "ru") return kRussian;
    if (language == "ko") return kKorean;
    if (language == "zh-CN") return kChineseSimplified;
    if (language == "zh-TW") return kChineseTraditional;
    if (language == "de") return kGerman;
    if (language == "fr") return kFrench;
    if (language == "it") return kItalian;
    if (language == "nl") return kDutch;
    if (language == "pl") return kPolish;
    if (language == "tr") return kTurkish;
    if (language == "uk") return kUkrainian;
    if (language == "ja") return kJapanese;
    return kEnglish;
}

// Whether the last character of `s` is a Hangul syllable with a final consonant, which
// takes the particle 은 rather than 는.
bool endsWithFinalConsonant(const std::string& s) {
    // A Hangul syllable takes three bytes in UTF-8, so a shorter text cannot end in one.
    if (s.size() < 3) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data() + s.size() - 3);
    // The first of the three bytes must be the lead byte of a three-byte character; otherwise
    // these bytes do not form one syllable.
    if ((p[0] & 0xF0) != 0xE0) return false;
    const uint32_t c = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    // Hangul syllables are laid out in blocks of 28, the first of each block without a final
    // consonant. 일 (U+C77C) lies 7036 after U+AC00, which leaves 8, so it has one; 오 (U+C624) lies
    // 6692 after it, which leaves 0.
    return c >= 0xAC00 && c <= 0xD7A3 && (c - 0xAC00) % 28 != 0;
}

// Builds the spoken text piece by piece. It keeps a reference to the word table, so the table must
// outlive it, as the constants above do. Pieces must be added in spoken order, because spacing and
// the Korean particle depend on what is already written.
class Reader {
public:
    explicit Reader(const Words& w) : w_(w) {}

    void word(const std::string& text, bool attached = false) {
        if (text.empty()) return;
        // The first word gets no space before it. An empty word returned earlier, so it leaves no
        // stray space either.
        if (!out_.empty() && !attached && !w_.noSpaces) out_ += ' ';
        out_ += text;
    }

    // A number as written by the number rule: digits with at most one decimal point.
    void number(std::string_view digits, bool negative) {
        if (negative) word(w_.negative);
        const size_t dot = digits.find('.');
        // Without a point, dot is npos and substr takes the whole text. With ".5" the whole part
        // is empty, n stays 0 and the reading is "zero point five".
        const std::string_view whole = digits.substr(0, dot);
        uint64_t n = 0;
        for (char c : whole) n = n * 10 + static_cast<uint64_t>(c - '0');
        word(w_.number(n));
        if (dot == std::string_view::npos) return;
        word(w_.point);
        // Decimals are read digit by digit, which keeps their zeros: 2.05 is "two point zero five"
        // and 10.89 "ten point eight nine".
        for (char c : digits.substr(dot + 1)) word(w_.number(static_cast<uint64_t>(c - '0')));
    }

    void power(uint64_t n) {
        const char* fixed = n == 2 ? w_.squared : n == 3 ? w_.cubed : n == 4 ? w_.fourth : nullptr;
        if (fixed) {
            const std::string s = fixed;
            // Korean "의 제곱" joins its particle onto the base, then stands as a word.
            if (w_.powersAttached && !w_.noSpaces && s.rfind("의 ", 0) == 0) {
                // For the Korean square, 의 is written straight onto the base and 제곱 follows after
                // a space: 엑스의 제곱.
                word("의", true);
                word(s.substr(std::string("의 ").size()));
            } else {
                // Elsewhere the phrase stays in one piece: a separate word in "x squared", but
                // written onto the base in Chinese and Japanese, as in x的平方.
                word(s, w_.powersAttached);
            }
            return;
        }
        // For the exponent 5, Japanese gets の + ご + じょう as a single piece, with no space before
        // it.
        if (*w_.powerSuffix) return word(w_.powerOf + w_.number(n) + w_.powerSuffix, true);
        word(w_.powerOf, w_.powersAttached && w_.noSpaces);
        word(w_.number(n));
    }

    void equals() {
        if (*w_.equals) return word(w_.equals);
        // The particle depends on the last syllable written so far, so the left side must be
        // complete: in 2+3=5 it ends in 삼, which has a final consonant, and the result is 이 더하기 삼은
        // 오.
        word(endsWithFinalConsonant(out_) ? "은" : "는", true);  // Korean: a particle on the left side
    }

    const std::string& text() const { return out_; }

private:
    const Words& w_;
    std::string out_;
};

}  // namespace

// Each pass of the loop reads one piece and moves i past it. In English "x^2-5=-1" becomes "x
// squared minus five equals negative one": the first "-" follows a term and is an operator, the
// second follows "=" and is a sign. An empty equation gives an empty text.
std::string spokenEquation(std::string_view eq, std::string_view language) {
    const Words& w = wordsFor(language);
    Reader r(w);
    bool termBefore = false;  // a number, x or ")" stands just before: a "-" is then "minus"
    bool afterRoot = false;   // the last thing read was the root
    for (size_t i = 0; i < eq.size();) {
        const auto c = static_cast<unsigned char>(eq[i]);
        const std::string_view rest = eq.substr(i);
        // substr shortens itself at the end of the text, so comparing a multi-byte symbol near the
        // end reads nothing beyond it.
        const auto starts = [&rest](std::string_view s) { return rest.substr(0, s.size()) == s; };
        // Handled before the flags are touched, so spaces and an opening parenthesis change
        // nothing: in "√(x" the x still counts as coming right after the root, and in "5+(-3)" the
        // "-" is still a sign.
        if (c == ' ' || c == '(') {
            ++i;
            continue;
        }
        // Reads the flag and clears it in one step, so that it holds for just the next piece; the
        // root branch sets it again.
        const bool rootBefore = std::exchange(afterRoot, false);
        if (c == ')') {
            termBefore = true;
            ++i;
        } else if ((c >= '0' && c <= '9') || c == '.' || (c == '-' && !termBefore)) {
            // A "-" gets here only when no term stands before it, so it belongs to the number:
            // "-7" is "negative seven", while the one in "3-7" goes to the operator branch.
            const bool negative = c == '-';
            size_t j = i + (negative ? 1 : 0);
            const size_t from = j;
            while (j < eq.size() && ((eq[j] >= '0' && eq[j] <= '9') || eq[j] == '.')) ++j;
            // In "-x" no digit follows the sign, so it is said alone and only the sign is passed.
            // termBefore stays false, as the term is still to come.
            if (j == from) {  // a sign before x or a parenthesis
                r.word(w.negative);
                i = j;
                continue;
            }
            r.number(eq.substr(from, j - from), negative);
            termBefore = true;
            i = j;
        } else if (c == 'x' || c == 'X') {
            // Polish reads "√x" as "pierwiastek z iksa", but a plain x as "iks". Languages with an
            // empty xAfterRoot use the same word in both places.
            r.word(rootBefore && *w.xAfterRoot ? w.xAfterRoot : w.x);
            termBefore = true;
            ++i;
        } else if (c == '+' || c == '-' || c == '*' || c == '/') {
            r.word(c == '+' ? w.plus : c == '-' ? w.minus : c == '*' ? w.times : w.divided);
            // After an operator a "-" is a sign again: "2*-3" is "two times negative three".
            termBefore = false;
            ++i;
        } else if (c == '=') {
            r.equals();
            termBefore = false;
            ++i;
        } else if (c == '^') {
            size_t j = i + 1;
            uint64_t n = 0;
            while (j < eq.size() && eq[j] >= '0' && eq[j] <= '9') n = n * 10 + static_cast<uint64_t>(eq[j++] - '0');
            // The exponent is read only when at least one digit followed the caret. termBefore
            // stays as the base left it, so "x^2-1" goes on with "minus".
            if (j > i + 1) r.power(n);
            i = j;
        } else if (starts("²") || starts("³")) {
            r.power(starts("²") ? 2 : 3);
            // ² and ³ take two bytes in UTF-8, while ⁴ and √ below take three; i has to move by
            // that length to land on the next character.
            i += 2;
        } else if (starts("⁴")) {
            r.power(4);
            i += 3;
        } else if (starts("√")) {
            r.word(w.root);
            // What stands under the root begins afresh, so a "-" directly after it is a sign.
            termBefore = false;
            afterRoot = true;
            i += 3;
        } else {
            // Moves on by one byte, which also passes an unknown multi-byte character: its later
            // bytes match none of the branches above.
            ++i;  // nothing else is read
        }
    }
    return r.text();
}

}  // namespace game
