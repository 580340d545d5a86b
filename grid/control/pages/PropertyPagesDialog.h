// The property pages of the grid control in one dialog: a tab per page (General, Columns, Rows,
// Headings\Labels, Current Cell, Selection, Sorting, Colors, Fonts), with OK, Cancel and Apply. The pages
// edit the controls given to the dialog.
#pragma once

#include <QDialog>
#include <QList>

#include <vector>

class QDialogButtonBox;
class QTabWidget;

namespace tabulon {

class CTabulonCtrl;
class CTBPropPage;

class PropertyPagesDialog : public QDialog {
    Q_OBJECT

public:
    explicit PropertyPagesDialog(const QList<CTabulonCtrl*>& controls, QWidget* parent = nullptr);
    ~PropertyPagesDialog() override;

    const std::vector<CTBPropPage*>& pages() const { return pages_; }
    // The page with this caption, or null.
    CTBPropPage* page(const QString& caption) const;
    // Applies every page: false when a page kept a value it could not write (that page is shown).
    bool applyAll();

signals:
    // After every apply, whether or not all values were taken.
    void applied();

private:
    void followModified();

    QTabWidget* tabs_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    std::vector<CTBPropPage*> pages_;
};

} // namespace tabulon
