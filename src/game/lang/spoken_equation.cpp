#include "game/lang/spoken_equation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {
namespace {

// The words of one language. Power words follow the base; `attached` ones are written
// onto it without a space (Korean particles, Chinese, which uses no spaces at all).
struct Words {
    const char *plus, *minus, *times, *divided, *equals, *negative, *point, *x, *root;
    const char *squared, *cubed, *fourth, *powerOf;  // powerOf comes before the exponent's number
    bool powersAttached;
    bool noSpaces;
    std::string (*number)(uint64_t);
};

// --- English ---

std::string englishBelow1000(uint64_t n) {
    static const char* ones[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                                 "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen",
                                 "seventeen", "eighteen", "nineteen"};
    static const char* tens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
    std::string out;
    if (n >= 100) {
        out = std::string(ones[n / 100]) + " hundred";
        n %= 100;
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
    std::string out = english(n / 1000) + " thousand";
    if (n % 1000) out += " " + englishBelow1000(n % 1000);
    return out;
}

// --- Spanish ---

std::string spanishBelow1000(uint64_t n) {
    static const char* small[] = {"cero", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve",
                                  "diez", "once", "doce", "trece", "catorce", "quince", "dieciséis", "diecisiete",
                                  "dieciocho", "diecinueve", "veinte", "veintiuno", "veintidós", "veintitrés",
                                  "veinticuatro", "veinticinco", "veintiséis", "veintisiete", "veintiocho",
                                  "veintinueve"};
    static const char* tens[] = {"", "", "", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta", "ochenta",
                                 "noventa"};
    static const char* hundreds[] = {"", "ciento", "doscientos", "trescientos", "cuatrocientos", "quinientos",
                                     "seiscientos", "setecientos", "ochocientos", "novecientos"};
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
    if (k > 1) {
        out = spanish(k);  // "uno" is shortened before "mil": veintiún mil, treinta y un mil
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
    if (n == 100) return "cem";
    std::string out;
    if (n >= 100) {
        out = hundreds[n / 100];
        n %= 100;
        if (n == 0) return out;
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
    if (rest == 0) return out;
    // "e" joins the thousands to a rest below a hundred or of whole hundreds only.
    return out + (rest < 100 || rest % 100 == 0 ? " e " : " ") + portugueseBelow1000(rest);
}

// --- Russian ---

std::string russianBelow1000(uint64_t n, bool feminine) {
    static const char* small[] = {"ноль", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь",
                                  "девять", "десять", "одиннадцать", "двенадцать", "тринадцать", "четырнадцать",
                                  "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"};
    static const char* tens[] = {"", "", "двадцать", "тридцать", "сорок", "пятьдесят", "шестьдесят", "семьдесят",
                                 "восемьдесят", "девяносто"};
    static const char* hundreds[] = {"", "сто", "двести", "триста", "четыреста", "пятьсот", "шестьсот", "семьсот",
                                     "восемьсот", "девятьсот"};
    std::vector<std::string> parts;
    if (n >= 100) parts.emplace_back(hundreds[n / 100]);
    uint64_t r = n % 100;
    if (r >= 20) {
        parts.emplace_back(tens[r / 10]);
        r %= 10;
    }
    if (r > 0 || parts.empty()) {
        if (feminine && r == 1) parts.emplace_back("одна");
        else if (feminine && r == 2) parts.emplace_back("две");
        else parts.emplace_back(small[r]);
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
    return out;
}

std::string russian(uint64_t n) {
    if (n < 1000) return russianBelow1000(n, false);
    const uint64_t k = n / 1000;
    const uint64_t last = k % 10, lastTwo = k % 100;
    const char* word = (lastTwo >= 11 && lastTwo <= 14) ? "тысяч"
                       : last == 1                      ? "тысяча"
                       : (last >= 2 && last <= 4)       ? "тысячи"
                                                        : "тысяч";
    std::string out = k == 1 ? std::string(word) : russianBelow1000(k % 1000, true) + " " + word;
    if (n % 1000) out += " " + russianBelow1000(n % 1000, false);
    return out;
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
            if (d != 1 || i == 3) out += digits[d];
            out += units[i];
        }
        return out;
    };
    std::string out;
    if (n >= 10000) {
        const uint64_t man = n / 10000;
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
                zero = started;
                continue;
            }
            if (zero) out += digits[0];
            zero = false;
            if (!(d == 1 && i == 2 && !started && leading)) out += digits[d];
            out += units[i];
            started = true;
        }
        return out;
    };
    if (n < 10000) return group(n, true);
    std::string out = chinese(n / 10000, tenThousand) + tenThousand;
    const uint64_t rest = n % 10000;
    if (rest == 0) return out;
    if (rest < 1000) out += digits[0];
    return out + group(rest, false);
}

std::string chineseSimplified(uint64_t n) { return chinese(n, "万"); }
std::string chineseTraditional(uint64_t n) { return chinese(n, "萬"); }

const Words kEnglish{"plus", "minus", "times", "divided by", "equals", "negative", "point", "x",
                     "the square root of", "squared", "cubed", "to the fourth power", "to the power of",
                     false, false, english};
const Words kSpanish{"más", "menos", "por", "dividido entre", "es igual a", "menos", "coma", "equis",
                     "la raíz cuadrada de", "al cuadrado", "al cubo", "a la cuarta potencia", "elevado a",
                     false, false, spanish};
const Words kPortuguese{"mais", "menos", "vezes", "dividido por", "é igual a", "menos", "vírgula", "xis",
                        "a raiz quadrada de", "ao quadrado", "ao cubo", "à quarta potência", "elevado a",
                        false, false, portuguese};
const Words kRussian{"плюс", "минус", "умножить на", "разделить на", "равно", "минус", "запятая", "икс",
                     "квадратный корень из", "в квадрате", "в кубе", "в четвёртой степени", "в степени",
                     false, false, russian};
const Words kKorean{"더하기", "빼기", "곱하기", "나누기", "", "마이너스", "점", "엑스",
                    "루트", "의 제곱", "의 세제곱", "의 네제곱", "의 거듭제곱", true, false, korean};
const Words kChineseSimplified{"加", "减", "乘以", "除以", "等于", "负", "点", "x", "根号",
                               "的平方", "的立方", "的四次方", "的次方", true, true, chineseSimplified};
const Words kChineseTraditional{"加", "減", "乘以", "除以", "等於", "負", "點", "x", "根號",
                                "的平方", "的立方", "的四次方", "的次方", true, true, chineseTraditional};

const Words& wordsFor(std::string_view language) {
    if (language == "es") return kSpanish;
    if (language == "pt") return kPortuguese;
    if (language == "ru") return kRussian;
    if (language == "ko") return kKorean;
    if (language == "zh-CN") return kChineseSimplified;
    if (language == "zh-TW") return kChineseTraditional;
    return kEnglish;
}

// Whether the last character of `s` is a Hangul syllable with a final consonant, which
// takes the particle 은 rather than 는.
bool endsWithFinalConsonant(const std::string& s) {
    if (s.size() < 3) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data() + s.size() - 3);
    if ((p[0] & 0xF0) != 0xE0) return false;
    const uint32_t c = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    return c >= 0xAC00 && c <= 0xD7A3 && (c - 0xAC00) % 28 != 0;
}

class Reader {
public:
    explicit Reader(const Words& w) : w_(w) {}

    void word(const std::string& text, bool attached = false) {
        if (text.empty()) return;
        if (!out_.empty() && !attached && !w_.noSpaces) out_ += ' ';
        out_ += text;
    }

    // A number as written by the number rule: digits with at most one decimal point.
    void number(std::string_view digits, bool negative) {
        if (negative) word(w_.negative);
        const size_t dot = digits.find('.');
        const std::string_view whole = digits.substr(0, dot);
        uint64_t n = 0;
        for (char c : whole) n = n * 10 + static_cast<uint64_t>(c - '0');
        word(w_.number(n));
        if (dot == std::string_view::npos) return;
        word(w_.point);
        for (char c : digits.substr(dot + 1)) word(w_.number(static_cast<uint64_t>(c - '0')));
    }

    void power(uint64_t n) {
        const char* fixed = n == 2 ? w_.squared : n == 3 ? w_.cubed : n == 4 ? w_.fourth : nullptr;
        if (fixed) {
            const std::string s = fixed;
            // Korean "의 제곱" joins its particle onto the base, then stands as a word.
            if (w_.powersAttached && !w_.noSpaces && s.rfind("의 ", 0) == 0) {
                word("의", true);
                word(s.substr(std::string("의 ").size()));
            } else {
                word(s, w_.powersAttached);
            }
            return;
        }
        word(w_.powerOf, w_.powersAttached && w_.noSpaces);
        word(w_.number(n));
    }

    void equals() {
        if (*w_.equals) return word(w_.equals);
        word(endsWithFinalConsonant(out_) ? "은" : "는", true);  // Korean: a particle on the left side
    }

    const std::string& text() const { return out_; }

private:
    const Words& w_;
    std::string out_;
};

}  // namespace

std::string spokenEquation(std::string_view eq, std::string_view language) {
    const Words& w = wordsFor(language);
    Reader r(w);
    bool termBefore = false;  // a number, x or ")" stands just before: a "-" is then "minus"
    for (size_t i = 0; i < eq.size();) {
        const auto c = static_cast<unsigned char>(eq[i]);
        const std::string_view rest = eq.substr(i);
        const auto starts = [&rest](std::string_view s) { return rest.substr(0, s.size()) == s; };
        if (c == ' ' || c == '(') {
            ++i;
        } else if (c == ')') {
            termBefore = true;
            ++i;
        } else if ((c >= '0' && c <= '9') || c == '.' || (c == '-' && !termBefore)) {
            const bool negative = c == '-';
            size_t j = i + (negative ? 1 : 0);
            const size_t from = j;
            while (j < eq.size() && ((eq[j] >= '0' && eq[j] <= '9') || eq[j] == '.')) ++j;
            if (j == from) {  // a sign before x or a parenthesis
                r.word(w.negative);
                i = j;
                continue;
            }
            r.number(eq.substr(from, j - from), negative);
            termBefore = true;
            i = j;
        } else if (c == 'x' || c == 'X') {
            r.word(w.x);
            termBefore = true;
            ++i;
        } else if (c == '+' || c == '-' || c == '*' || c == '/') {
            r.word(c == '+' ? w.plus : c == '-' ? w.minus : c == '*' ? w.times : w.divided);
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
            if (j > i + 1) r.power(n);
            i = j;
        } else if (starts("²") || starts("³")) {
            r.power(starts("²") ? 2 : 3);
            i += 2;
        } else if (starts("⁴")) {
            r.power(4);
            i += 3;
        } else if (starts("√")) {
            r.word(w.root);
            termBefore = false;
            i += 3;
        } else {
            ++i;  // nothing else is read
        }
    }
    return r.text();
}

}  // namespace game
