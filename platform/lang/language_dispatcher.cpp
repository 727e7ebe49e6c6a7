#include "platform/lang/language_dispatcher.h"

#include "platform/core/errors.h"

namespace lang {

LanguageDispatcher::LanguageDispatcher(std::vector<std::string> languages)
    : languages_(std::move(languages)) {}

void LanguageDispatcher::setActiveLanguage(int number) {
    active_ = number;
    languageName();
}

const std::string& LanguageDispatcher::languageName() const {
    const int index = active_ - 1;
    if (index < 0 || index >= static_cast<int>(languages_.size())) {
        throw core::Error("List index out of bounds (" + std::to_string(index) + ")");
    }
    return languages_[static_cast<size_t>(index)];
}

}  // namespace lang
