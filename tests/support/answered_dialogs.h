/*
 * Stands in for the platform's file dialogs: each dialog returns the same preset answer, and
 * records the title, filters and default name it was shown so a test can check them.
 */
#pragma once
// File dialogs answered by the test: a path, or nothing (cancelled).
#include "host/file_dialogs.h"

namespace cx::test {

class AnsweredDialogs : public FileDialogs {
public:
    std::optional<QString> answer;
    QString lastTitle, lastDefault;
    std::vector<FileFilter> lastFilters;
    std::optional<QString> openFile(const QString& title, const std::vector<FileFilter>& f) override
    {
        lastTitle = title;
        lastFilters = f;
        return answer;
    }
    std::optional<QStringList> openFiles(const QString& title, const std::vector<FileFilter>& f) override
    {
        lastTitle = title;
        lastFilters = f;
        // With no answer the multi-file dialog counts as cancelled; otherwise the single answer
        // becomes a one-element list.
        if (!answer)
            return std::nullopt;
        return QStringList{*answer};
    }
    std::optional<QString> chooseFolder(const QString& title) override
    {
        lastTitle = title;
        return answer;
    }
    std::optional<QString> saveFile(const QString& title, const QString& def, const std::vector<FileFilter>& f) override
    {
        lastTitle = title;
        lastDefault = def;
        lastFilters = f;
        return answer;
    }
};

}  // namespace cx::test
