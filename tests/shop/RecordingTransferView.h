/*
 * Stands in for the shop's transfer view and records every status, progress value, maximum, action
 * and status line it is given, so a test can check afterwards what an export or upload showed.
 */
#pragma once

#include "app/shop/ShopTransferView.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace shoptest {

// A transfer view that records what the export and the upload show.
class RecordingTransferView final : public shop::ShopTransferView {
public:
    void SetStatus(const QString& text, int progress) override
    {
        // Each SetStatus call keeps its text and progress as a pair, in order. SetStatusText only
        // replaces status, so statuses holds the SetStatus calls alone.
        statuses << qMakePair(text, progress);
        status = text;
    }
    void SetStatusText(const QString& text) override { status = text; }
    void SetProgress(int value) override { progress << value; }
    void SetProgressMaximum(int maximum) override { maxima << maximum; }
    void ShowProgress(bool) override {}
    void SetFile(const QString& a, const QString&, const QString&) override { action = a; }
    void AddStatusLine(const QString& line) override { lines.prepend(line); }

    QList<QPair<QString, int>> statuses;
    QString status;
    QString action;
    QList<int> progress;
    QList<int> maxima;
    QStringList lines; // newest first
};

} // namespace shoptest
