#include "platform/ui/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>
#include <optional>

namespace ui {
namespace {

struct QtLanguage {
    std::optional<QLocale> before;
    std::unique_ptr<QTranslator> translator;
};

QtLanguage& state() {
    static QtLanguage language;
    return language;
}

void dropTranslator() {
    if (state().translator) {
        QCoreApplication::removeTranslator(state().translator.get());
        state().translator.reset();
    }
}

}  // namespace

void speakQtLanguage(const QLocale& locale) {
    QtLanguage& language = state();
    if (!language.before) {
        language.before = QLocale();
    }
    dropTranslator();
    QLocale::setDefault(locale);
    if (locale.language() == QLocale::English) {
        return;  // Qt's own language
    }
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get())) {
        language.translator = std::move(translator);
    }
}

void restoreQtLanguage() {
    QtLanguage& language = state();
    dropTranslator();
    if (language.before) {
        QLocale::setDefault(*language.before);
        language.before.reset();
    }
}

}  // namespace ui
