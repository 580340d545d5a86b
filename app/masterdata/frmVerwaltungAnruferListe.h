#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmVerwaltungAnruferListe;
}
namespace forms {
class DataControl;
}

// "Anrufer Liste": the logged incoming calls, newest first, each "verpasst" or "empfangen". A double
// click or a typed character takes the current caller into order entry; "Liste Löschen" empties the list.
// Shown modally; each opening is a window of its own that reads the list anew.
class frmVerwaltungAnruferListe : public QDialog {
    Q_OBJECT
public:
    explicit frmVerwaltungAnruferListe(QWidget* parent = nullptr);
    ~frmVerwaltungAnruferListe() override;

    // Lays the columns out; does not read the rows again.
    void FormatGrid();
    // Marks the current call as received and, when its number is a telephone number, opens order entry
    // with it; the window closes. Without a current row it only closes. When order entry holds an order
    // that the operator keeps (core::OrderEntryMayDiscard), nothing happens: no mark, the list stays.
    void SelectKundeVonAnruferListe();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh();
    void cmdDelete_Click();

    std::unique_ptr<Ui::frmVerwaltungAnruferListe> ui;
    forms::DataControl* m_dataControl = nullptr;
};
