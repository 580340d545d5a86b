#pragma once

#include <QString>

namespace shop {

// What the shop export and upload show while they run: the transfer window's status line, progress
// bar, file labels and status list. The transfer window is the one real view.
class ShopTransferView {
public:
    virtual ~ShopTransferView() = default;

    // The status line and the progress bar's value together, as each step of the export sets them.
    virtual void SetStatus(const QString& text, int progress) = 0;
    virtual void SetStatusText(const QString& text) = 0;
    virtual void SetProgress(int value) = 0;
    virtual void SetProgressMaximum(int maximum) = 0;
    virtual void ShowProgress(bool visible) = 0;
    // The three file labels: action, remote folder, file name.
    virtual void SetFile(const QString& action, const QString& folder, const QString& name) = 0;
    // A line at the top of the status list (the newest line is first).
    virtual void AddStatusLine(const QString& line) = 0;
};

} // namespace shop
