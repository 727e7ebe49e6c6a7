#include "platform/ui/save_file_dialog.h"

#include <unistd.h>

#include <QFileInfo>

namespace ui {

SaveFileDialog::SaveFileDialog(const SaveDialogOptions& options,
                               std::function<void(const QString&)> explain)
    : QFileDialog(nullptr, options.title, QString(), qtFileFilter(options.filter)),
      explain_(std::move(explain)) {
    setAttribute(Qt::WA_QuitOnClose, false);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite);
    // Names only: Qt's details list names file types and dates in the machine's language
    // whatever the library speaks.
    setViewMode(QFileDialog::List);
    setDefaultSuffix(options.defaultExt);
    const QStringList filters = nameFilters();
    if (options.filterIndex >= 1 && options.filterIndex <= filters.size()) {
        selectNameFilter(filters[options.filterIndex - 1]);
    }
    if (!options.fileName.isEmpty()) {
        selectFile(options.fileName);
    }
}

void SaveFileDialog::accept() {
    const QString why = refusal();
    if (why.isEmpty()) {
        QFileDialog::accept();
    } else {
        explain_(why);
    }
}

// The limit Qt's dialog applies to a new file's name: the folder's longest name, in the name's
// UTF-16 units.
QString SaveFileDialog::refusal() const {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) {
        return {};
    }
    const QFileInfo chosen(files.constFirst());
    if (chosen.exists()) {
        return {};
    }
    const long longest = pathconf(QFile::encodeName(chosen.path()).constData(), _PC_NAME_MAX);
    if (longest < 0 || chosen.fileName().size() <= longest) {
        return {};
    }
    return QStringLiteral("O nome do arquivo tem %1 caracteres; a pasta aceita no máximo %2.")
        .arg(chosen.fileName().size())
        .arg(longest);
}

}  // namespace ui
