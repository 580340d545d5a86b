#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class frmInternetBestellungen;
}
namespace forms {
class DataControl;
}

// "Internet Bestellungen": the web orders of the last import, all or those of one delivery day, with the
// details of the chosen order. A double click takes the order into order entry; the order can be
// confirmed to the customer by e-mail and deleted on the shop and here.
class frmInternetBestellungen : public QWidget {
    Q_OBJECT
public:
    explicit frmInternetBestellungen(QWidget* parent = nullptr);
    ~frmInternetBestellungen() override;

    // The e-mail address of the order chosen last; the confirmation e-mail starts from it.
    QString strKundenEMail;

    // Lays the list's columns out; does not read the rows again.
    void FormatGrid();
    // True when the floor of the chosen order is one of the floors the customer window offers
    // (exactly, with letter case; an empty floor counts). The argument is not used.
    bool CheckIfEtageExistsInCombo(const QString& etage);

    void cmdShowAll_Click();
    void cmdLoad_Click();
    void cmdDelete_Click();

private:
    void Refresh();
    // Follows a change of the stored web orders: the rows are read again under the same filter.
    void WebBestellungenGeaendert();
    void BestellungGrid_DblClick();
    void ShowDetails(int row);
    QString Column(int row, int column) const;

    std::unique_ptr<Ui::frmInternetBestellungen> ui;
    forms::DataControl* m_dataControl = nullptr;
};
