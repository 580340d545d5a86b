/*
 * Builds one dialog that holds every property page as a tab, all editing the same list of
 * controls. The constructor creates the pages, hands each the control list and listens for its
 * changed signal. applyAll applies the pages in tab order and emits applied. followModified
 * enables the Apply button only while some page reports unsaved edits. OK applies and closes only
 * when every page took its values; Cancel closes without applying.
 */
#include "control/pages/PropertyPagesDialog.h"

#include "control/pages/ColorsPage.h"
#include "control/pages/ColumnsPage.h"
#include "control/pages/CurrentCellPage.h"
#include "control/pages/FontsPage.h"
#include "control/pages/GeneralPage.h"
#include "control/pages/HeadingsLabelsPage.h"
#include "control/pages/RowsPage.h"
#include "control/pages/SelectionPage.h"
#include "control/pages/SortingPage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tabulon {

PropertyPagesDialog::PropertyPagesDialog(const QList<CTabulonCtrl*>& controls, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Tabulon Properties"));
    resize(760, 460);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    buttons_ =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons_);
    // This order is the tab order, and page() returns the first page whose caption matches.
    pages_ = {new CTabulonPropPage, new CColInfoPropPage, new CRowInfoPPG,
              new CRowInfoPropPage, new CInterfacePPG,    new CSelectionPPG,
              new CSortInfoPPG,     new CColorPropPage,   new CFontPropPage};
    for (CTBPropPage* page : pages_) {
        tabs_->addTab(page, page->caption());
        page->setObjects(controls);
        connect(page, &CTBPropPage::changed, this, [this] { followModified(); });
    }
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        // When a page fails to apply, the dialog stays open on that page.
        if (applyAll()) {
            accept();
        }
    });
    connect(buttons_->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { applyAll(); });
    // This sets the Apply button's first state after setObjects has loaded every page, so it
    // starts enabled only if a page already reports a change.
    followModified();
}

PropertyPagesDialog::~PropertyPagesDialog()
{
    // A cell edit still open ends as the pages go, and tells of a change no one is left to follow.
    for (CTBPropPage* p : pages_) {
        disconnect(p, nullptr, this, nullptr);
    }
}

CTBPropPage* PropertyPagesDialog::page(const QString& caption) const
{
    for (CTBPropPage* p : pages_) {
        if (p->caption() == caption) {
            return p;
        }
    }
    return nullptr;
}

bool PropertyPagesDialog::applyAll()
{
    bool ok = true;
    for (CTBPropPage* p : pages_) {
        // Every page is still applied after one fails, but only the first failing page is brought
        // to the front, because ok is cleared there.
        if (!p->apply() && ok) {
            ok = false;
            tabs_->setCurrentWidget(p);
        }
    }
    // Applied pages may now be unmodified, so the Apply button's state is worked out again.
    followModified();
    emit applied();
    return ok;
}

void PropertyPagesDialog::followModified()
{
    bool modified = false;
    for (const CTBPropPage* p : pages_) {
        modified = modified || p->isModified();
    }
    buttons_->button(QDialogButtonBox::Apply)->setEnabled(modified);
}

} // namespace tabulon
