#include "platform/pix/amount.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>

#include "platform/core/errors.h"

namespace pix {

Amount amountFromDouble(double value) {
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double scaled = std::nearbyint(value * 10000.0);
    std::fesetround(previous);
    return static_cast<Amount>(scaled);
}

double amountToDouble(Amount amount) {
    return static_cast<double>(amount) / 10000.0;
}

std::string amountText(Amount amount) {
    const bool negative = amount < 0;
    const std::int64_t magnitude = negative ? -amount : amount;
    const std::int64_t cents = (magnitude + 50) / 100;
    std::string text = std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") +
                       std::to_string(cents % 100);
    return negative ? "-" + text : text;
}

Amount parseAmountText(std::string_view text) {
    const auto fail = [&] { throw core::ConversionError("Valor inválido: " + std::string(text)); };
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    i += negative ? 1 : 0;
    std::int64_t whole = 0;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        whole = whole * 10 + (text[i] - '0');
    }
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (fractionDigits == 4) {
                fail();
            }
            fraction = fraction * 10 + (text[i] - '0');
            ++fractionDigits;
        }
    }
    if (digits == 0 || i != text.size() || digits > 14) {
        fail();
    }
    for (; fractionDigits < 4; ++fractionDigits) {
        fraction *= 10;
    }
    const Amount amount = whole * 10000 + fraction;
    return negative ? -amount : amount;
}

}  // namespace pix
