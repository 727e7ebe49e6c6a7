#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/xls/biff_writer.h"
#include "platform/xls/cell_style.h"

namespace xls {

// The workbook's fonts, number formats and cell formats (XF records). Equal styles share one
// XF; formats Excel has built in are referred to by their fixed identifiers, the others get
// FORMAT records from identifier 164 on.
class StyleTable {
  public:
    // Excel reserves the first 15 XFs for cell styles; the 16th is the default cell format.
    static constexpr std::uint16_t kDefaultCellXf = 15;
    // A BIFF8 workbook holds at most 4,050 XF records.
    static constexpr std::size_t kMaxXfs = 4050;

    // Raises xls::Error when the workbook already holds as many cell formats as Excel allows.
    StyleId add(const CellStyle& style);
    // The style registered as `id`.
    const CellStyle& style(StyleId id) const;

    // FONT, FORMAT, XF and STYLE records, in the order the workbook globals want them.
    void write(BiffWriter& out) const;

  private:
    struct CellFormat {
        std::uint16_t fontIndex;
        std::uint16_t formatId;
        HorizontalAlignment alignment;
    };

    std::uint16_t formatId(const std::string& code);
    void writeFonts(BiffWriter& out) const;
    void writeFormats(BiffWriter& out) const;
    void writeXfs(BiffWriter& out) const;

    std::map<CellStyle, StyleId> idByStyle_;
    std::vector<const CellStyle*> styleByXf_;  // XF 16 onwards, keys of idByStyle_
    std::vector<CellFormat> cellFormats_;      // XF 16 onwards
    std::map<std::string, std::uint16_t> customFormatIds_;
};

}  // namespace xls
