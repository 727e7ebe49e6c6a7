#include "platform/pix/amount.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/core/errors.h"

namespace pix {

Amount amountFromDouble(double value) {
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double scaled = std::nearbyint(value * 10000.0);
    std::fesetround(previous);
    // kMaxAmount + 1 is exact in a double; the comparison is false for NaN.
    if (!(std::fabs(scaled) < static_cast<double>(kMaxAmount + 1))) {
        std::ostringstream text;
        text << value;
        throw core::ConversionError("Valor fora da faixa: " + text.str());
    }
    return static_cast<Amount>(scaled);
}

double amountToDouble(Amount amount) {
    return static_cast<double>(amount) / 10000.0;
}

std::string amountText(Amount amount) {
    const bool negative = amount < 0;
    // Unsigned, so that even the most negative amount has a magnitude.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
    const std::uint64_t cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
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
    int digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        if (digits == kMaxAmountDigits) {
            fail();
        }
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
    if (digits == 0 || i != text.size()) {
        fail();
    }
    for (; fractionDigits < 4; ++fractionDigits) {
        fraction *= 10;
    }
    const Amount amount = whole * 10000 + fraction;
    return negative ? -amount : amount;
}

}  // namespace pix
