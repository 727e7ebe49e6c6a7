#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lang {

// Translations of the grid controls' built-in texts, read from an INI file with one section per
// language and lines "ResourceName=Text". The languages are the sections in file order.
class Localizer {
  public:
    Localizer() = default;
    ~Localizer();
    Localizer(const Localizer&) = delete;
    Localizer& operator=(const Localizer&) = delete;

    // Reads the file, remembers its name and makes this localizer active. A file that cannot
    // be opened or read raises core::Error naming it; the localizer is then unchanged.
    void loadFromFile(const std::string& path);

    const std::string& fileName() const { return fileName_; }
    const std::vector<std::string>& languages() const { return languages_; }

    // Selects the language at the index counted from 0, clamped to the last one; with no
    // languages nothing is selected (-1).
    void selectLanguage(int index);
    int languageIndex() const { return languageIndex_; }

    bool active() const { return active_; }
    void setActive(bool active);

    // The text of the resource in the selected language; `fallback` when there is none.
    std::string text(std::string_view resource, std::string_view fallback) const;

  private:
    std::string fileName_;
    std::vector<std::string> languages_;
    std::map<std::string, std::map<std::string, std::string, std::less<>>> texts_;
    int languageIndex_ = -1;
    bool active_ = false;
};

// The built-in text of a control: the active localizer's translation, or the fallback.
std::string localizedText(std::string_view resource, std::string_view fallback);

}  // namespace lang
