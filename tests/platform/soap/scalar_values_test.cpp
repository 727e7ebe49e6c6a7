/*
 * Tests the text forms of SOAP scalar values: decimals, xs:dateTime, integers, booleans, doubles
 * and base64 bytes. It also covers reading a setting from the environment and parsing bracketed
 * attribute text. Most parsers return an empty optional for text they reject, while attribute text
 * throws instead. Written forms are compared with exact strings, so both acceptance and
 * normalisation are pinned down.
 */
#include "platform/soap/scalar_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/core/errors.h"
#include "platform/soap/attribute_text.h"
#include "platform/soap/configured_text.h"

namespace {

TEST(SoapDecimal, AcceptsOnlyDecimalLexicalForms) {
    // A decimal may have a sign, a point on either side of the digits, and surrounding whitespace.
    // Exponents, commas, NaN, or a lone sign or point are refused.
    for (const char* valid : {"0", "-12.50", "+3", ".5", "5.", " 7 "}) {
        EXPECT_TRUE(soap::Decimal::parse(valid).has_value()) << valid;
    }
    for (const char* invalid : {"", "-", ".", "1,5", "1e3", "12a", "1.2.3", "NaN"}) {
        EXPECT_FALSE(soap::Decimal::parse(invalid).has_value()) << invalid;
    }
    // text keeps the form that was read, trailing zero included.
    EXPECT_EQ(soap::Decimal::parse("-12.50")->text(), "-12.50");
    EXPECT_DOUBLE_EQ(soap::Decimal::parse("-12.50")->toDouble(), -12.5);
    EXPECT_EQ(soap::Decimal::fromDouble(1250.5).text(), "1250.5");
    // Doubles this large are written with six fraction digits.
    EXPECT_EQ(soap::Decimal::fromDouble(1e20).text(), "100000000000000000000.000000");
}

struct DateCase {
    const char* text;
    // Cases test the first character of written, so an empty string means the text must be
    // refused.
    const char* written;  // empty: not a valid xs:dateTime
};

TEST(SoapDateTime, ParsesAndWritesXsDateTime) {
    // A single fraction digit is written as three. Finer fractions keep their digits but lose
    // trailing zeros, 24:00:00 rolls to the next day, offsets are limited to 14 hours, and year
    // 0000 and wrongly padded years are refused. A trailing space is accepted, but a doubled Z is
    // not.
    const DateCase cases[] = {
        {"2026-12-15T10:30:00", "2026-12-15T10:30:00"},
        {"2026-12-15T10:30:00Z", "2026-12-15T10:30:00Z"},
        {"2026-12-15T10:30:00.5-03:00", "2026-12-15T10:30:00.500-03:00"},
        {"2024-02-29T23:59:59+14:00", "2024-02-29T23:59:59+14:00"},
        // Fractions finer than the millisecond keep every digit that carries a value.
        {"2026-12-15T10:30:00.1234567-03:00", "2026-12-15T10:30:00.1234567-03:00"},
        {"2026-12-15T10:30:00.000000001Z", "2026-12-15T10:30:00.000000001Z"},
        {"2026-12-15T10:30:00.1230000", "2026-12-15T10:30:00.123"},
        {"2026-12-15T10:30:00.0000000", "2026-12-15T10:30:00"},
        // 24:00:00 is the first instant of the next day, also across a year's end.
        {"2026-12-15T24:00:00", "2026-12-16T00:00:00"},
        {"2026-12-31T24:00:00.000Z", "2027-01-01T00:00:00Z"},
        {"2026-12-15T24:00:01", ""},
        {"2026-12-15T24:00:00.5", ""},
        {"2026-12-15T23:60:00", ""},
        // Years past 9999, and before year 1 (-0001 is 1 BC, which is a leap year).
        {"12026-12-15T10:30:00", "12026-12-15T10:30:00"},
        {"-0001-02-29T00:00:00", "-0001-02-29T00:00:00"},
        {"-0002-02-29T00:00:00", ""},
        {"0000-01-01T00:00:00", ""},
        {"02026-12-15T10:30:00", ""},
        {"999-12-15T10:30:00", ""},
        {"2026-12-15T10:30:00-14:00", "2026-12-15T10:30:00-14:00"},
        {"2026-12-15T10:30:00+14:01", ""},
        {"2023-02-29T00:00:00", ""},
        {"2026-13-01T00:00:00", ""},
        {"2026-12-15 10:30:00", ""},
        {"2026-12-15T10:30:00+3:00", ""},
        {"2026-12-15T10:30:00.", ""},
        {"2026-12-15T10:30:00Z ", "2026-12-15T10:30:00Z"},
        {"2026-12-15T10:30:00ZZ", ""},
        {"2026-12-15", ""},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = soap::XsDateTime::parse(c.text);
        if (*c.written == '\0') {
            EXPECT_FALSE(value.has_value());
        } else {
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(value->text(), c.written);
        }
    }
    // Noon on 1899-12-31 is 1.5 days, so days count from midnight at the start of 1899-12-30.
    const auto noon = soap::XsDateTime::parse("1899-12-31T12:00:00");
    EXPECT_DOUBLE_EQ(noon->time.days(), 1.5);
    // .1234567 keeps 123 as milliseconds and the remaining 4567 in finerDigits, so values
    // differing only in the seventh digit compare unequal.
    const auto fine = soap::XsDateTime::parse("2026-12-15T10:30:00.1234567");
    EXPECT_EQ(fine->time.toCivil().millisecond, 123);
    EXPECT_EQ(fine->finerDigits, "4567");
    EXPECT_NE(*fine, *soap::XsDateTime::parse("2026-12-15T10:30:00.1234568"));
}

TEST(SoapScalars, IntegersBooleansAndDoublesRejectWhatDoesNotFit) {
    // Integer parsing checks the exact range of the target type: INT32_MIN is accepted but one
    // past INT32_MAX is refused, and a uint8 refuses 256 and -1. A leading plus is allowed, while
    // a point or empty text is refused.
    EXPECT_EQ(soap::parseInteger<std::int32_t>("-2147483648"), INT32_MIN);
    EXPECT_FALSE(soap::parseInteger<std::int32_t>("2147483648"));
    EXPECT_FALSE(soap::parseInteger<std::uint8_t>("256"));
    EXPECT_FALSE(soap::parseInteger<std::uint8_t>("-1"));
    EXPECT_EQ(soap::parseInteger<std::int16_t>("+12"), 12);
    EXPECT_FALSE(soap::parseInteger<std::int64_t>("1.0"));
    EXPECT_FALSE(soap::parseInteger<std::int64_t>(""));
    // Booleans accept 1 and false, but the match is case-sensitive, so True is refused.
    EXPECT_EQ(soap::parseBoolean("1"), true);
    EXPECT_EQ(soap::parseBoolean("false"), false);
    EXPECT_FALSE(soap::parseBoolean("True"));
    // Doubles accept INF, NaN and exponents in that exact form; lowercase inf and a comma decimal
    // are refused.
    EXPECT_TRUE(std::isinf(*soap::parseDouble("-INF")));
    EXPECT_TRUE(std::isnan(*soap::parseDouble("NaN")));
    EXPECT_DOUBLE_EQ(*soap::parseDouble("1.5E2"), 150.0);
    EXPECT_FALSE(soap::parseDouble("1,5"));
    EXPECT_FALSE(soap::parseDouble("inf"));
    EXPECT_EQ(soap::formatDouble(0.1), "0.1");
    EXPECT_EQ(soap::formatDouble(-INFINITY), "-INF");
}

TEST(SoapBytes, Base64BothWaysAndRejectsWhatIsNotBase64) {
    // The length is given explicitly, so the leading NUL byte is kept rather than ending the
    // string.
    const soap::Bytes bytes{std::string("\x00\xFFhello", 7)};
    EXPECT_EQ(bytes.text(), "AP9oZWxsbw==");
    EXPECT_EQ(soap::Bytes::parse("AP9oZWxsbw==")->data, bytes.data);
    // Whitespace anywhere in base64 text, line breaks included, is skipped. Empty text decodes to
    // no bytes.
    EXPECT_EQ(soap::Bytes::parse(" AP9o\r\nZWxs bw== ")->data, bytes.data);
    EXPECT_EQ(soap::Bytes::parse("")->data, "");
    EXPECT_EQ(soap::Bytes::parse("QQ==")->data, "A");
    EXPECT_EQ(soap::Bytes::parse("QUI=")->data, "AB");
    // Refused inputs: padding that leaves the length short, a character outside the alphabet,
    // missing padding, text made only of padding, padding in the middle, three padding characters,
    // and data after the padding.
    for (const char* bad : {"QQ=", "Q!==", "AP9oZWxsbw", "====", "QQ==QUI=", "Q===", "====x"}) {
        EXPECT_FALSE(soap::Bytes::parse(bad).has_value()) << bad;
    }
}

TEST(SoapConfiguredText, EnvironmentValueOrFallback) {
    // Both an unset variable and an empty one give the fallback. The variable is unset at the end
    // so that no later test sees it.
    const char* name = "ERP_SOAP_TEST_CONFIGURED_TEXT";
    unsetenv(name);
    EXPECT_EQ(soap::configuredText(name, "urn:default"), "urn:default");
    setenv(name, "", 1);
    EXPECT_EQ(soap::configuredText(name, "urn:default"), "urn:default");
    setenv(name, "http://provider.example/ws", 1);
    EXPECT_EQ(soap::configuredText(name, "urn:default"), "http://provider.example/ws");
    unsetenv(name);
}

TEST(SoapAttributeText, ReadsNameValuePairs) {
    // Attribute text is a bracketed, comma-separated list of Name="value" pairs, and a comma
    // inside quotes stays part of the value. An absent name reads as empty, and empty text gives
    // no pairs.
    const soap::Attributes a =
        soap::parseAttributeText("[Namespace=\"urn:a, b\", ArrayItemName=\"int\"]");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(soap::attributeValue(a, "Namespace"), "urn:a, b");
    EXPECT_EQ(soap::attributeValue(a, "ArrayItemName"), "int");
    EXPECT_EQ(soap::attributeValue(a, "ReturnName"), "");
    EXPECT_TRUE(soap::parseAttributeText("").empty());
    // Missing brackets, an unquoted value, a stray token and a trailing comma each throw
    // core::Error.
    for (const char* bad :
         {"Namespace=\"x\"", "[Namespace=x]", "[Namespace=\"x\" y]", "[A=\"x\",]"}) {
        EXPECT_THROW(soap::parseAttributeText(bad), core::Error) << bad;
    }
}

}  // namespace
