/*
 * Puts the dialog service on Qt widgets. QtDialogs answers each call with a modal Qt dialog
 * parented to owner(), and maps Qt's buttons and colours back to the service's own types.
 * installed() holds the one service of the process. instance() creates QtDialogs on first use when
 * nothing is installed, and install() swaps in another service and hands back the old one. Message
 * and AskYesNo go through instance(), so an installed test service answers them too.
 */
#include "platform/forms/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace forms {
namespace {

// Questions belong to the window the user is working in; with none (start-up) they stand alone.
QWidget* owner()
{
    // An open modal dialog comes first, so a question asked from inside it stays on top of it;
    // with neither, nullptr gives a top-level box.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    // Icon::None and any value outside the enum end here.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // Values outside the enum fall back to a lone OK button.
    return QMessageBox::Ok;
}

// What closing the box without a button means: the answer that changes nothing.
Answer dismissed(Buttons buttons)
{
    // A Yes/No box has no Cancel, so No stands in for closing it.
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
        break;
    }
    return Answer::Cancel;
}

class QtDialogs final : public Dialogs {
public:
    Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title) override
    {
        QMessageBox box(toQt(icon), title, text, toQt(buttons), owner());
        // Plain text keeps characters such as "<" in a database error from being read as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        // Any result that maps to none of the four buttons reaches default and is read through
        // dismissed.
        switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            return dismissed(buttons);
        }
    }

    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override
    {
        bool ok = false;
        QString text = QInputDialog::getText(owner(), title, prompt, QLineEdit::Normal, defaultText, &ok);
        // Only a cancel gives nullopt; an accepted empty field gives an empty string.
        if (!ok)
            return std::nullopt;
        return text;
    }

    QString GetOpenFileName(const QString& title, const QString& directory, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(owner(), title, directory, filter);
    }

    QString GetSaveFileName(const QString& title, const QString& proposal, const QString& filter) override
    {
        // QFileDialog asks before it overwrites an existing file.
        return QFileDialog::getSaveFileName(owner(), title, proposal, filter);
    }

    std::optional<quint32> ChooseColor(quint32 initial) override
    {
        const QColor color = QColorDialog::getColor(QColor::fromRgb(initial), owner());
        if (!color.isValid())
            return std::nullopt;
        // rgb() carries an alpha byte above the colour; the mask keeps 0xRRGGBB, so 0xFF336699
        // becomes 0x336699.
        return color.rgb() & 0xFFFFFFu;
    }

    // A dialog of our own over the list the caller asked the print system for: the system's print
    // dialog would ask the print system itself, on this thread and without a time-out.
    std::optional<PrinterChoice> ChoosePrinter(const PrinterChoice& preset,
                                               const QList<PrinterChoice>& offered) override
    {
        QList<PrinterChoice> listed = offered;
        const auto isPreset = [&](const PrinterChoice& printer) { return printer.name == preset.name; };
        // A preset printer that is not offered is appended as Missing. The earlier choice stays
        // visible, but it cannot be printed to.
        if (!preset.name.isEmpty() && std::none_of(listed.cbegin(), listed.cend(), isPreset)) {
            PrinterChoice gone = preset;
            gone.status = PrinterStatus::Missing;
            listed << gone;
        }

        QDialog dialog(owner());
        dialog.setWindowTitle(QStringLiteral("Drucken"));
        auto* form = new QFormLayout(&dialog);
        auto* printers = new QComboBox(&dialog);
        printers->setObjectName(QStringLiteral("printer"));
        for (const PrinterChoice& printer : listed)
            printers->addItem(printer.name + StatusMark(printer.status));
        const auto preselected = std::find_if(listed.cbegin(), listed.cend(), isPreset);
        // When the preset is not listed, the first entry is chosen. With an empty list the combo
        // box has no rows and its index stays -1.
        printers->setCurrentIndex(preselected == listed.cend() ? 0 : int(preselected - listed.cbegin()));
        form->addRow(QStringLiteral("Drucker:"), printers);
        auto* state = new QLabel(&dialog);
        state->setObjectName(QStringLiteral("printerState"));
        form->addRow(state);
        auto* copies = new QSpinBox(&dialog);
        copies->setObjectName(QStringLiteral("copies"));
        copies->setRange(1, 999);
        // A preset of zero or fewer copies shows as 1; the range 1..999 clamps larger values, so a
        // preset of 1500 shows as 999.
        copies->setValue(preset.copies > 0 ? preset.copies : 1);
        form->addRow(QStringLiteral("Kopien:"), copies);
        QSpinBox* from = nullptr;
        QSpinBox* to = nullptr;
        // The range is asked only when the page count is known. Otherwise fromPage and toPage of
        // the answer come unchanged from the chosen list entry.
        if (preset.pageCount > 0) {
            from = new QSpinBox(&dialog);
            from->setObjectName(QStringLiteral("fromPage"));
            from->setRange(1, preset.pageCount);
            from->setValue(1);
            to = new QSpinBox(&dialog);
            to->setObjectName(QStringLiteral("toPage"));
            to->setRange(1, preset.pageCount);
            to->setValue(preset.pageCount);
            // The range never runs backwards: each end holds the other in.
            QObject::connect(from, &QSpinBox::valueChanged, to, [to](int page) { to->setMinimum(page); });
            QObject::connect(to, &QSpinBox::valueChanged, from, [from](int page) { from->setMaximum(page); });
            auto* range = new QHBoxLayout;
            range->addWidget(new QLabel(QStringLiteral("Von"), &dialog));
            range->addWidget(from);
            range->addWidget(new QLabel(QStringLiteral("Bis"), &dialog));
            range->addWidget(to);
            range->addWidget(new QLabel(QStringLiteral("von %1").arg(preset.pageCount), &dialog));
            form->addRow(QStringLiteral("Seiten:"), range);
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QPushButton* print = buttons->button(QDialogButtonBox::Ok);
        print->setText(QStringLiteral("Drucken"));
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
        // A missing printer cannot take the job; a refusing one is only marked, since its queue may take
        // jobs again by the time the user prints.
        const auto showState = [&listed, state, print](int index) {
            // An index outside the list, as with no printers at all, counts as missing with an
            // empty name, which disables the print button.
            const PrinterStatus status =
                index >= 0 && index < listed.size() ? listed.at(index).status : PrinterStatus::Missing;
            state->setText(
                StatusText(index >= 0 && index < listed.size() ? listed.at(index).name : QString(), status));
            state->setVisible(status != PrinterStatus::Ready);
            print->setEnabled(index >= 0 && status != PrinterStatus::Missing);
        };
        showState(printers->currentIndex());
        // The lambda refers to the local list; tying the connection to dialog ends it when the
        // dialog is destroyed at the end of this method.
        QObject::connect(printers, &QComboBox::currentIndexChanged, &dialog, showState);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        form->addRow(buttons);
        // Cancel, Escape or closing the window all give nullopt; the index check also covers an
        // empty list.
        if (dialog.exec() != QDialog::Accepted || printers->currentIndex() < 0)
            return std::nullopt;

        // Starts from the listed entry, so driver, port and status are those of the chosen
        // printer; the user's copies and the preset's page count go on top.
        PrinterChoice choice = listed.at(printers->currentIndex());
        choice.copies = copies->value();
        choice.pageCount = preset.pageCount;
        if (from && to) {
            choice.fromPage = from->value();
            choice.toPage = to->value();
        }
        return choice;
    }

private:
    static QString StatusMark(PrinterStatus status)
    {
        switch (status) {
        case PrinterStatus::Refusing:
            return QStringLiteral(" (nimmt keine Aufträge an)");
        case PrinterStatus::Missing:
            return QStringLiteral(" (nicht verfügbar)");
        case PrinterStatus::Ready:
            break;
        }
        return QString();
    }
    static QString StatusText(const QString& name, PrinterStatus status)
    {
        switch (status) {
        case PrinterStatus::Refusing:
            return QStringLiteral("Der Drucker \"%1\" nimmt zurzeit keine Aufträge an.").arg(name);
        case PrinterStatus::Missing:
            return QStringLiteral("Der Drucker \"%1\" ist nicht verfügbar.").arg(name);
        case PrinterStatus::Ready:
            break;
        }
        return QString();
    }
};

std::unique_ptr<Dialogs>& installed()
{
    // A function-local static: empty until instance() or install() fills it.
    static std::unique_ptr<Dialogs> dialogs;
    return dialogs;
}

} // namespace

Dialogs& Dialogs::instance()
{
    std::unique_ptr<Dialogs>& dialogs = installed();
    // Created on demand, also after install(nullptr) has emptied the slot.
    if (!dialogs)
        dialogs = std::make_unique<QtDialogs>();
    return *dialogs;
}

std::unique_ptr<Dialogs> Dialogs::install(std::unique_ptr<Dialogs> dialogs)
{
    // Moving out leaves the slot empty before the new service goes in, and the caller receives
    // sole ownership of the old one.
    std::unique_ptr<Dialogs> previous = std::move(installed());
    installed() = std::move(dialogs);
    return previous;
}

void Message(const QString& title, const QString& text, Icon icon)
{
    Dialogs::instance().MsgBox(text, Buttons::Ok, icon, title);
}

bool AskYesNo(const QString& title, const QString& text, Icon icon)
{
    // Only Yes gives true; No and a dismissed box both give false.
    return Dialogs::instance().MsgBox(text, Buttons::YesNo, icon, title) == Answer::Yes;
}

} // namespace forms
