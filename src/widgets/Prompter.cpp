/*
 * Implements the prompter with Qt's modal dialogs. Message boxes take their captions from the text
 * constants set by SetTexts, or from a built-in English set until then, and pass their text
 * through DisplayLines. All three file dialogs share RunFileDialog, which reports the chosen path
 * and the index of the chosen filter. The input box can attach the name validator.
 */
#include "widgets/Prompter.h"

#include "database/TextConstants.h"
#include "widgets/NameEdit.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace widgets {

QString DisplayLines(QString text) {
    // The "\n\r" pair is replaced first; turning lone carriage returns into line feeds first would
    // make "a\n\rb" into two breaks.
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

std::string TQtPrompter::Text(TextId id) const {
    static const TTextConstants english;
    return (m_texts ? *m_texts : english).Text(id);
}

bool TQtPrompter::Confirm(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(Text(TextId::WarningCaption)), DisplayLines(text),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    // Only Yes returns true; No or closing the box returns false.
    return box.exec() == QMessageBox::Yes;
}

void TQtPrompter::Inform(QWidget* parent, const QString& caption, const QString& text) {
    const QString title = caption.isEmpty() ? QString::fromStdString(Text(TextId::MessageCaption)) : caption;
    QMessageBox box(QMessageBox::NoIcon, title, DisplayLines(text), QMessageBox::Ok, parent);
    box.exec();
}

void TQtPrompter::Error(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(Text(TextId::MessageCaption)), DisplayLines(text),
                    QMessageBox::Ok, parent);
    box.exec();
}

namespace {

std::optional<TPrompter::TFileChoice> RunFileDialog(QWidget* parent, const TFileDialogSpec& spec,
                                                    const QString& lastName) {
    QFileDialog dialog(parent, spec.title);
    const QStringList filters = spec.filter.split(QStringLiteral(";;"));
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(spec.defaultSuffix);
    // Each type brings its own extension: "(*.xlsx)" makes a typed "list" into "list.xlsx".
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        const qsizetype star = filter.indexOf(QStringLiteral("*."));
        // The suffix runs from after "*." to the closing parenthesis, so "Spreadsheet (*.xlsx)"
        // gives "xlsx"; a filter without "*." leaves the suffix as it was.
        const qsizetype close = filter.indexOf(u')', star);
        if (star >= 0 && close > star)
            dialog.setDefaultSuffix(filter.mid(star + 2, close - star - 2));
    });
    dialog.setAcceptMode(spec.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An open dialog takes a typed name that does not exist; reading it then reports the missing file.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!lastName.isEmpty())
        dialog.selectFile(lastName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // indexOf gives -1 when the selected filter is not in the list, and max turns that into 0.
    return TPrompter::TFileChoice{dialog.selectedFiles().constFirst(),
                                  std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())))};
}

} // namespace

std::optional<QString> TQtPrompter::OpenFile(QWidget* parent, const TFileDialogSpec& spec, const QString& lastName) {
    TFileDialogSpec open = spec;
    // Whatever the caller's spec says, this becomes an open dialog.
    open.save = false;
    if (const auto choice = RunFileDialog(parent, open, lastName))
        return choice->path;
    return std::nullopt;
}

std::optional<QString> TQtPrompter::SaveFile(QWidget* parent, const TFileDialogSpec& spec, const QString& lastName) {
    // The index of the chosen filter is dropped here.
    if (const auto choice = SaveFileAs(parent, spec, lastName))
        return choice->path;
    return std::nullopt;
}

std::optional<TPrompter::TFileChoice> TQtPrompter::SaveFileAs(QWidget* parent, const TFileDialogSpec& spec,
                                                              const QString& lastName) {
    TFileDialogSpec save = spec;
    save.save = true;
    return RunFileDialog(parent, save, lastName);
}

std::optional<QString> TQtPrompter::InputText(QWidget* parent, const QString& caption, const QString& prompt,
                                              const QString& text, bool name) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(text);
    if (name) {
        if (auto* edit = dialog.findChild<QLineEdit*>()) {
            // The validator is created after setTextValue, so its record of the previous text
            // starts as the given text. It is parented to the edit and is deleted with it.
            auto* validator = new TNameValidator(edit);
            // Setting loaded keeps the given text acceptable even if it is longer than 15
            // characters or holds characters outside Latin-1.
            validator->loaded = text;
            edit->setValidator(validator);
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace widgets
