#pragma once

// A prompter for tests: answers from a script, in order, and records everything it was asked. A question
// without a scripted answer is recorded as unexpected and answered with No / Cancel.

#include "widgets/Prompter.h"

#include <QStringList>

#include <deque>
#include <optional>

using namespace widgets;

class TScriptedPrompter : public TPrompter {
public:
    std::deque<bool> confirmAnswers;
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<int> filterAnswers; // the file type chosen in a dialog that offers several; 0 when none left

    QStringList confirms;
    QStringList informs;
    QStringList errors;
    QList<TFileDialogSpec> fileDialogs;
    QStringList fileDialogLastNames;
    QStringList inputs; // "caption|prompt|text"
    QStringList unexpected;

    bool Confirm(QWidget*, const QString& text) override {
        confirms << text;
        if (confirmAnswers.empty()) {
            unexpected << QStringLiteral("Confirm: ") + text;
            return false;
        }
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    void Inform(QWidget*, const QString&, const QString& text) override { informs << text; }
    void Error(QWidget*, const QString& text) override { errors << text; }
    std::optional<QString> OpenFile(QWidget*, const TFileDialogSpec& spec, const QString& lastName) override {
        return File(spec, lastName);
    }
    std::optional<QString> SaveFile(QWidget*, const TFileDialogSpec& spec, const QString& lastName) override {
        return File(spec, lastName);
    }
    std::optional<TFileChoice> SaveFileAs(QWidget*, const TFileDialogSpec& spec, const QString& lastName) override {
        const std::optional<QString> path = File(spec, lastName);
        int filter = 0;
        if (!filterAnswers.empty()) {
            filter = filterAnswers.front();
            filterAnswers.pop_front();
        }
        if (!path)
            return std::nullopt;
        return TFileChoice{*path, filter};
    }
    std::optional<QString> InputText(QWidget*, const QString& caption, const QString& prompt, const QString& text,
                                     bool = false) override {
        inputs << caption + u'|' + prompt + u'|' + text;
        if (inputAnswers.empty()) {
            unexpected << QStringLiteral("InputText: ") + caption;
            return std::nullopt;
        }
        return Take(inputAnswers);
    }

    bool Idle() const {
        return unexpected.isEmpty() && confirmAnswers.empty() && fileAnswers.empty() && inputAnswers.empty();
    }

private:
    // The first scripted answer. Returned through a value filled by emplace: GCC 12 warns wrongly about a
    // copied std::optional<QString> being uninitialized.
    static std::optional<QString> Take(std::deque<std::optional<QString>>& answers) {
        std::optional<QString> answer;
        if (answers.front())
            answer.emplace(*answers.front());
        answers.pop_front();
        return answer;
    }

    std::optional<QString> File(const TFileDialogSpec& spec, const QString& lastName) {
        fileDialogs << spec;
        fileDialogLastNames << lastName;
        if (fileAnswers.empty()) {
            unexpected << QStringLiteral("File dialog: ") + spec.title;
            return std::nullopt;
        }
        return Take(fileAnswers);
    }
};
