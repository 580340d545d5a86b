/*
 * Helpers that place forms on screen with one look. After SetMdiArea registers an area,
 * ShowMdiChild hosts forms as child windows in it and ShowModal parents lone dialogs to its
 * window. With no area, or after the area is destroyed and the QPointer reads null, forms show as
 * centred top-level windows. TwipsToPixels converts sizes at a fixed 15 twips per pixel.
 * UseDesignFont and UseGermanStandardTexts set the application-wide font and Qt's own standard
 * texts.
 */
#include "platform/forms/FormRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

namespace forms {
namespace {

constexpr int TwipsPerPixel = 15;

QPointer<QMdiArea>& mdiArea()
{
    static QPointer<QMdiArea> area;
    return area;
}

QMdiSubWindow* childWindowOf(QWidget* form)
{
    QMdiArea* area = MdiArea();
    if (!area)
        return nullptr;
    for (QMdiSubWindow* child : area->subWindowList())
        if (child->widget() == form)
            return child;
    return nullptr;
}

// A form that closes itself (its close button calls close()) takes its child window along; without
// this the MDI area would keep an empty frame.
class ChildCloser final : public QObject {
public:
    ChildCloser(QMdiSubWindow* child, QWidget* form) : QObject(child), m_child(child), m_form(form)
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter only watches; returning false lets the form handle the close itself.
        if (watched == m_form && event->type() == QEvent::Close) {
            // Decided after the form's own closeEvent: it may refuse.
            QTimer::singleShot(0, this, [this] {
                if (m_child && (!m_form || m_form->isHidden()))
                    m_child->deleteLater();
            });
        }
        return false;
    }

private:
    QPointer<QMdiSubWindow> m_child;
    QPointer<QWidget> m_form;
};

} // namespace

int TwipsToPixels(int twips)
{
    // Adding half a pixel first rounds to the nearest pixel: 22 twips give 29/15 = 1, and 23 twips
    // give 30/15 = 2.
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

QSize TwipsToPixels(int widthTwips, int heightTwips)
{
    return {TwipsToPixels(widthTwips), TwipsToPixels(heightTwips)};
}

void UseDesignFont()
{
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(9);
    // QFontInfo reports the family actually matched. A different name means the condensed face is
    // missing, so the wider fallback is used one pixel smaller.
    if (QFontInfo(font).family() != font.family()) {
        font = QFont(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(8);
    }
    QApplication::setFont(font);
}

bool UseGermanStandardTexts()
{
    static QTranslator* translator = nullptr;
    // The static is set only after a successful install, so a failed load can be tried again; once
    // one succeeds, later calls do nothing.
    if (translator)
        return true;
    // The translator is parented to the application, which then owns it; on failure it is deleted
    // here.
    auto* loaded = new QTranslator(QCoreApplication::instance());
    if (!loaded->load(QLocale(QLocale::German, QLocale::Switzerland), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(loaded)) {
        delete loaded;
        return false;
    }
    translator = loaded;
    return true;
}

void CenterOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The available geometry leaves out task bars and docks.
    const QRect available = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    window->move(available.x() + (available.width() - size.width()) / 2,
                 available.y() + (available.height() - size.height()) / 2);
}

void SetMdiArea(QMdiArea* area)
{
    mdiArea() = area;
}

QMdiArea* MdiArea()
{
    return mdiArea().data();
}

QMdiSubWindow* ShowMdiChild(QWidget* form)
{
    QMdiArea* area = MdiArea();
    const Qt::WindowFlags flags = form->windowFlags();
    const bool fixed = flags.testFlag(Qt::MSWindowsFixedSizeDialogHint);
    if (!area) {
        // A form that is already shown is only brought to the front, not moved again.
        if (!form->isVisible()) {
            if (fixed)
                form->setFixedSize(form->size());
            CenterOnScreen(form);
            form->show();
        }
        form->raise();
        form->activateWindow();
        return nullptr;
    }

    if (QMdiSubWindow* child = childWindowOf(form)) {
        if (child->isMinimized())
            child->showNormal();
        else
            child->show();
        area->setActiveSubWindow(child);
        child->raise();
        return child;
    }

    const QSize size = form->size();
    // A form that chooses its own title bar buttons (a fixed dialog) keeps them as a child window.
    QMdiSubWindow* child = area->addSubWindow(
        form, flags.testFlag(Qt::CustomizeWindowHint) ? flags & ~Qt::WindowType_Mask : Qt::WindowFlags());
    // Closing the child deletes the form, as unloading did; the next Instance() builds it anew.
    child->setAttribute(Qt::WA_DeleteOnClose);
    // The closer is parented to the child window and goes with it.
    new ChildCloser(child, form);
    child->resize(size);
    if (fixed)
        child->setFixedSize(size);
    const QSize view = area->viewport()->size();
    // Centred in the visible part of the area, and never placed left of or above its top-left
    // corner.
    child->move(std::max(0, (view.width() - size.width()) / 2),
                std::max(0, (view.height() - size.height()) / 2));
    child->show();
    area->setActiveSubWindow(child);
    child->raise();
    return child;
}

int ShowModal(QDialog* dialog)
{
    // Qt::Dialog keeps the dialog a separate window above the main window rather than a widget
    // embedded in it.
    if (!dialog->parentWidget() && MdiArea())
        dialog->setParent(MdiArea()->window(), dialog->windowFlags() | Qt::Dialog);
    // A dialog that nobody resized gets the size its layout asks for.
    if (!dialog->testAttribute(Qt::WA_Resized))
        dialog->adjustSize();
    CenterOnScreen(dialog);
    return dialog->exec();
}

} // namespace forms
