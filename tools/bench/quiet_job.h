// A long job's operator for the benchmarks: nobody. It never cancels, keeps
// nothing it is shown, and prints failures to the standard error.
#pragma once

#include "job_ui.h"

#include <QCoreApplication>
#include <cstdio>

class QuietJob : public JobUi
{
public:
    void open(const QString &, const QString &, int, int) override {}
    void close() override {}
    void processEvents() override { QCoreApplication::processEvents(); }
    void setValue(int) override {}
    void setLabel(const QString &) override {}
    bool cancelled() const override { return false; }
    void showError(const QString &title, const QString &text) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
    bool ask(const QString &, const QString &) override { return false; }
};
