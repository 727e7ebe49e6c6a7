#pragma once

#include <string>
#include <vector>

namespace lang {

// The numbered languages a screen module can speak, and the one now active. Languages are
// numbered from 1 in the order given.
class LanguageDispatcher {
  public:
    explicit LanguageDispatcher(std::vector<std::string> languages);

    int activeLanguage() const { return active_; }
    // Makes the number active, then looks its name up: a number without a language stays set
    // and raises core::Error "List index out of bounds (N)".
    void setActiveLanguage(int number);
    const std::string& languageName() const;
    const std::vector<std::string>& languages() const { return languages_; }

  private:
    std::vector<std::string> languages_;
    int active_ = 1;
};

}  // namespace lang
