#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmAuftragswesenVorbestellungenAlarm;
}

// "Auftragswesen: Fällige Vorbestellung": names a due pre-order on its button txt_AuftragsNr; the button
// opens the pre-order list on that pre-order. One instance, a small window of its own, centred on the
// screen and above the main window; it appears without taking the keyboard focus, so an operator typing
// an order types on. While a modal box is open (a question, a message) the alarm keeps out of sight and
// comes back when the box is closed: above the box it would hide the box's buttons, and its own would be
// blocked by it.
class frmAuftragswesenVorbestellungenAlarm : public QWidget {
    Q_OBJECT
public:
    explicit frmAuftragswesenVorbestellungenAlarm(QWidget* parent = nullptr);
    ~frmAuftragswesenVorbestellungenAlarm() override;

    // Writes the number on the button and shows the window (again), without activating it.
    void ShowAlarm(const QString& nummer);
    QString AuftragsNr() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void txt_AuftragsNr_Click();
    // Shows the alarm when no modal box is open; otherwise keeps it hidden until the box goes.
    void ShowWhenFree();
    // Follows a change of the stored pre-orders: when the pre-order named went (booked, deleted, stored
    // again under a new number), the alarm names the pre-order due now, or goes out of sight when none is.
    void VorbestellungenGeaendert(qint32 gone);

    bool m_faellig = false; // a due pre-order waits to be shown

    std::unique_ptr<Ui::frmAuftragswesenVorbestellungenAlarm> ui;
};
