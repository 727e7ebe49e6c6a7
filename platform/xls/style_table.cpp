#include "platform/xls/style_table.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/xls/error.h"
#include "platform/xls/utf16.h"

namespace xls {
namespace {

constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kStyle = 0x0293;

constexpr std::uint16_t kFirstCustomFormatId = 164;
// Font index 4 does not exist in BIFF: the fifth FONT record is font 5.
constexpr std::uint16_t kRegularFont = 0;
constexpr std::uint16_t kBoldFont = 5;
constexpr int kDefaultFontRecords = 4;

// Built-in formats whose codes do not depend on the reader's locale.
constexpr std::array<std::pair<std::string_view, std::uint16_t>, 9> kBuiltInFormats{{
    {"General", 0},
    {"0", 1},
    {"0.00", 2},
    {"#,##0", 3},
    {"#,##0.00", 4},
    {"0%", 9},
    {"0.00%", 10},
    {"0.00E+00", 11},
    {"@", 49},
}};

// The currency and accounting formats Excel keeps in every workbook, as a Brazilian Excel
// writes them; the format wants at least eight FORMAT records.
constexpr std::array<std::pair<std::uint16_t, std::string_view>, 8> kCurrencyFormats{{
    {5, "\"R$ \"#,##0;\\-\"R$ \"#,##0"},
    {6, "\"R$ \"#,##0;[Red]\\-\"R$ \"#,##0"},
    {7, "\"R$ \"#,##0.00;\\-\"R$ \"#,##0.00"},
    {8, "\"R$ \"#,##0.00;[Red]\\-\"R$ \"#,##0.00"},
    {42, "_-\"R$ \"* #,##0_-;\\-\"R$ \"* #,##0_-;_-\"R$ \"* \"-\"_-;_-@_-"},
    {41, "_-* #,##0_-;\\-* #,##0_-;_-* \"-\"_-;_-@_-"},
    {44, "_-\"R$ \"* #,##0.00_-;\\-\"R$ \"* #,##0.00_-;_-\"R$ \"* \"-\"??_-;_-@_-"},
    {43, "_-* #,##0.00_-;\\-* #,##0.00_-;_-* \"-\"??_-;_-@_-"},
}};
// A workbook holds at most 218 FORMAT records.
constexpr std::size_t kMaxCustomFormats = 218 - kCurrencyFormats.size();

// XF field values.
constexpr std::uint16_t kStyleXfFlags = 0xFFF5;  // locked, style XF, no parent
constexpr std::uint16_t kCellXfFlags = 0x0001;   // locked, cell XF, parent: the Normal style
constexpr std::uint8_t kStyleXfIgnoresAllButFont = 0xF4;
constexpr std::uint8_t kCellXfOwnsFormatFontAlignment = 0x1C;
constexpr std::uint16_t kDefaultPatternColours = 0x20C0;  // foreground 64, background 65

void writeFont(BiffWriter& out, bool bold) {
    out.beginRecord(kFont);
    out.u16(200);                // 10 points, in twentieths
    out.u16(bold ? 0x0001 : 0);  // old readers take the weight from this bold bit
    out.u16(0x7FFF);             // automatic colour
    out.u16(bold ? 700 : 400);
    out.u16(0);  // no super- or subscript
    out.u8(0);   // not underlined
    out.u8(2);   // swiss family
    out.u8(0);   // ANSI character set
    out.u8(0);
    out.shortUnicodeString(u"Arial");
    out.endRecord();
}

void writeXf(BiffWriter& out, std::uint16_t font, std::uint16_t format, std::uint16_t flags,
             HorizontalAlignment alignment, std::uint8_t usedAttributes) {
    out.beginRecord(kXf);
    out.u16(font);
    out.u16(format);
    out.u16(flags);
    out.u8(static_cast<std::uint8_t>(alignment) | 0x20);  // bottom-aligned vertically
    out.u8(0);                                            // no rotation
    out.u8(0);                                            // no indent, context reading order
    out.u8(usedAttributes);
    out.u32(0);  // no borders
    out.u16(0);  // no fill pattern, no diagonal
    out.u16(0);
    out.u16(kDefaultPatternColours);
    out.endRecord();
}

}  // namespace

StyleId StyleTable::add(const CellStyle& style) {
    const auto found = idByStyle_.find(style);
    if (found != idByStyle_.end()) {
        return found->second;
    }
    if (kDefaultCellXf + 1 + cellFormats_.size() >= kMaxXfs) {
        throw Error("a pasta de trabalho tem estilos de célula diferentes demais");
    }
    const CellFormat format{style.bold ? kBoldFont : kRegularFont, formatId(style.numberFormat),
                            style.alignment};
    cellFormats_.push_back(format);
    const StyleId id{static_cast<std::uint16_t>(kDefaultCellXf + cellFormats_.size())};
    styleByXf_.push_back(&idByStyle_.emplace(style, id).first->first);
    return id;
}

const CellStyle& StyleTable::style(StyleId id) const {
    static const CellStyle plain;
    return id.xfIndex == kDefaultCellXf ? plain : *styleByXf_.at(id.xfIndex - kDefaultCellXf - 1);
}

std::uint16_t StyleTable::formatId(const std::string& code) {
    if (code.empty()) {
        return 0;
    }
    for (const auto& [builtInCode, id] : kBuiltInFormats) {
        if (code == builtInCode) {
            return id;
        }
    }
    const auto found = customFormatIds_.find(code);
    if (found != customFormatIds_.end()) {
        return found->second;
    }
    if (customFormatIds_.size() >= kMaxCustomFormats) {
        throw Error("a pasta de trabalho tem formatos numéricos diferentes demais");
    }
    if (toUtf16(code).size() > 255) {
        throw Error("o formato numérico \"" + code + "\" tem mais de 255 caracteres");
    }
    const auto id = static_cast<std::uint16_t>(kFirstCustomFormatId + customFormatIds_.size());
    customFormatIds_.emplace(code, id);
    return id;
}

void StyleTable::write(BiffWriter& out) const {
    writeFonts(out);
    writeFormats(out);
    writeXfs(out);
    out.beginRecord(kStyle);
    out.u16(0x8000);  // built-in style on XF 0
    out.u8(0);        // Normal
    out.u8(0xFF);
    out.endRecord();
}

void StyleTable::writeFonts(BiffWriter& out) const {
    for (int i = 0; i < kDefaultFontRecords; ++i) {
        writeFont(out, false);
    }
    writeFont(out, true);
}

void StyleTable::writeFormats(BiffWriter& out) const {
    const auto writeFormat = [&](std::uint16_t id, std::string_view code) {
        out.beginRecord(kFormat);
        out.u16(id);
        out.unicodeString(toUtf16(code));
        out.endRecord();
    };
    for (const auto& [id, code] : kCurrencyFormats) {
        writeFormat(id, code);
    }
    for (const auto& [code, id] : customFormatIds_) {
        writeFormat(id, code);
    }
}

void StyleTable::writeXfs(BiffWriter& out) const {
    writeXf(out, kRegularFont, 0, kStyleXfFlags, HorizontalAlignment::General, 0);
    for (std::uint16_t i = 1; i < kDefaultCellXf; ++i) {
        writeXf(out, kRegularFont, 0, kStyleXfFlags, HorizontalAlignment::General,
                kStyleXfIgnoresAllButFont);
    }
    writeXf(out, kRegularFont, 0, kCellXfFlags, HorizontalAlignment::General, 0);
    for (const CellFormat& format : cellFormats_) {
        writeXf(out, format.fontIndex, format.formatId, kCellXfFlags, format.alignment,
                kCellXfOwnsFormatFontAlignment);
    }
}

}  // namespace xls
