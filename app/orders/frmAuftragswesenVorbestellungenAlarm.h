#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmAuftragswesenVorbestellungenAlarm;
}

// "Auftragswesen: Fällige Vorbestellung": names a due pre-order on its button txt_AuftragsNr; the button
// opens the pre-order list on that pre-order. One instance, a small window of its own, centred on the
// screen and above the main window; it appears without taking the keyboard focus, so an operator typing
// an order types on.
class frmAuftragswesenVorbestellungenAlarm : public QWidget {
    Q_OBJECT
public:
    explicit frmAuftragswesenVorbestellungenAlarm(QWidget* parent = nullptr);
    ~frmAuftragswesenVorbestellungenAlarm() override;

    // Writes the number on the button and shows the window (again), without activating it.
    void ShowAlarm(const QString& nummer);
    QString AuftragsNr() const;

private:
    void txt_AuftragsNr_Click();

    std::unique_ptr<Ui::frmAuftragswesenVorbestellungenAlarm> ui;
};
