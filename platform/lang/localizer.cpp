#include "platform/lang/localizer.h"

#include <sstream>

#include "platform/core/whole_file.h"

namespace lang {
namespace {

// A translation file holds a few hundred short lines.
constexpr std::uintmax_t kMaxFileBytes = 4 * 1024 * 1024;

// The one localizer that the controls ask; the last one made active wins.
const Localizer* g_active = nullptr;

std::string_view trim(std::string_view s) {
    const size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) {
        return {};
    }
    const size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

}  // namespace

Localizer::~Localizer() {
    if (g_active == this) {
        g_active = nullptr;
    }
}

void Localizer::loadFromFile(const std::string& path) {
    std::istringstream content(core::readWholeFile(path, kMaxFileBytes));
    std::vector<std::string> languages;
    std::map<std::string, std::map<std::string, std::string, std::less<>>> texts;
    std::string line;
    std::string section;
    while (std::getline(content, line)) {
        const std::string_view l = trim(line);
        if (l.empty() || l.front() == ';') {
            continue;
        }
        if (l.front() == '[' && l.back() == ']') {
            section = std::string(l.substr(1, l.size() - 2));
            languages.push_back(section);
            continue;
        }
        const size_t eq = l.find('=');
        if (eq != std::string_view::npos && !section.empty()) {
            texts[section].emplace(std::string(trim(l.substr(0, eq))),
                                   std::string(l.substr(eq + 1)));
        }
    }
    fileName_ = path;
    languages_ = std::move(languages);
    texts_ = std::move(texts);
    languageIndex_ = -1;
    setActive(true);
}

void Localizer::selectLanguage(int index) {
    if (languages_.empty()) {
        languageIndex_ = -1;
        return;
    }
    const int last = static_cast<int>(languages_.size()) - 1;
    languageIndex_ = index < 0 ? 0 : (index > last ? last : index);
}

void Localizer::setActive(bool active) {
    active_ = active;
    if (active) {
        g_active = this;
    } else if (g_active == this) {
        g_active = nullptr;
    }
}

std::string Localizer::text(std::string_view resource, std::string_view fallback) const {
    if (languageIndex_ < 0) {
        return std::string(fallback);
    }
    const auto language = texts_.find(languages_[static_cast<size_t>(languageIndex_)]);
    if (language == texts_.end()) {
        return std::string(fallback);
    }
    const auto it = language->second.find(resource);
    return it == language->second.end() ? std::string(fallback) : it->second;
}

std::string localizedText(std::string_view resource, std::string_view fallback) {
    return g_active ? g_active->text(resource, fallback) : std::string(fallback);
}

}  // namespace lang
