#include "platform/forms/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace forms {
namespace {

// Questions belong to the window the user is working in; with none (start-up) they stand alone.
QWidget* owner()
{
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
    return QMessageBox::Ok;
}

// What closing the box without a button means: the answer that changes nothing.
Answer dismissed(Buttons buttons)
{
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
        box.setTextFormat(Qt::PlainText);
        box.exec();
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
        return color.rgb() & 0xFFFFFFu;
    }

    std::optional<PrinterChoice> ChoosePrinter(const PrinterChoice& preset) override
    {
        QPrinter printer;
        if (!preset.name.isEmpty() && !QPrinterInfo::printerInfo(preset.name).isNull())
            printer.setPrinterName(preset.name);
        printer.setCopyCount(preset.copies > 0 ? preset.copies : 1);

        QPrintDialog dialog(&printer, owner());
        // The choice carries a printer and copies only; a file or a page range chosen here would be lost.
        dialog.setOptions(QAbstractPrintDialog::PrintCollateCopies);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;

        PrinterChoice choice;
        choice.name = printer.printerName();
        const QPrinterInfo info = QPrinterInfo::printerInfo(choice.name);
        if (!info.isNull())
            choice.driver = info.makeAndModel();
        choice.copies = printer.copyCount();
        return choice;
    }
};

std::unique_ptr<Dialogs>& installed()
{
    static std::unique_ptr<Dialogs> dialogs;
    return dialogs;
}

} // namespace

Dialogs& Dialogs::instance()
{
    std::unique_ptr<Dialogs>& dialogs = installed();
    if (!dialogs)
        dialogs = std::make_unique<QtDialogs>();
    return *dialogs;
}

std::unique_ptr<Dialogs> Dialogs::install(std::unique_ptr<Dialogs> dialogs)
{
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
    return Dialogs::instance().MsgBox(text, Buttons::YesNo, icon, title) == Answer::Yes;
}

} // namespace forms
