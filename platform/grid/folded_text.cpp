/*
 * Splits each accented letter into its base letter and combining marks (form D), drops the marks
 * and case-folds the rest, so Álvaro gives alvaro.
 */
#include "platform/grid/folded_text.h"

namespace grid {

QString foldedText(const std::string& text) {
    const QString decomposed =
        QString::fromStdString(text).normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (!c.isMark()) {
            key.append(c.toCaseFolded());
        }
    }
    return key;
}

}  // namespace grid
