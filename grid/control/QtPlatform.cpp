/*
 * Supplies the Qt side of the engine's process services: message boxes, an INI-backed profile
 * reader, clock, system metrics and colours, string and cursor resources, clipboard and popup
 * menus. QtPlatformServices gathers function-local static instances of each, with the editor and
 * scroll-bar hosts, into one PlatformServices value that the engine works through. Cursors travel
 * as small integer handles rather than Qt objects. LoadCursor hands them out and CursorForHandle
 * turns them back into a QCursor, so both must keep to the same numbering.
 */
#include "control/QtPlatform.h"

#include "control/QtHosts.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QSettings>
#include <QStyleHints>

#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

namespace tabulon {

namespace {

// Handles 1 to 3 are the library's own cursors. System cursors start at kFirstSystemCursor, so 4
// to 15 are never handed out, and CursorForHandle shows them, like 0, as the arrow.
enum : HCURSOR { kArrowCursor = 1, kColumnResizeCursor = 2, kRowResizeCursor = 3 };

// The system cursors a control's MousePointer asks for by their standard names; their handles follow.
constexpr std::pair<std::string_view, Qt::CursorShape> kSystemCursors[] = {
    {"IDC_ARROW", Qt::ArrowCursor},      {"IDC_CROSS", Qt::CrossCursor},
    {"IDC_IBEAM", Qt::IBeamCursor},      {"IDC_ICON", Qt::ArrowCursor},
    {"IDC_SIZE", Qt::SizeAllCursor},     {"IDC_SIZENESW", Qt::SizeBDiagCursor},
    {"IDC_SIZENS", Qt::SizeVerCursor},   {"IDC_SIZENWSE", Qt::SizeFDiagCursor},
    {"IDC_SIZEWE", Qt::SizeHorCursor},   {"IDC_UPARROW", Qt::UpArrowCursor},
    {"IDC_WAIT", Qt::WaitCursor},        {"IDC_NO", Qt::ForbiddenCursor},
    {"IDC_APPSTARTING", Qt::BusyCursor}, {"IDC_SIZEALL", Qt::SizeAllCursor},
};
// A system cursor's handle is this base plus its index in kSystemCursors. "IDC_IBEAM", at index 2,
// becomes 18, and CursorForHandle subtracts 16 to reach Qt::IBeamCursor again.
constexpr HCURSOR kFirstSystemCursor = 16;

// The view's length is passed explicitly, so the text need not end in a null and embedded nulls
// are kept.
QString Q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Only red, green and blue are packed; the colour's alpha is dropped.
COLORREF ToColorRef(const QColor& c)
{
    return RGB(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue()));
}

class QtMessageBox final : public MessageBox {
public:
    // The low four bits of flags pick the buttons and the next four the icon; icon bits matching
    // no case leave the box without an icon.
    int Show(HWND, std::string_view text, std::string_view caption, std::uint32_t flags) override
    {
        QMessageBox box;
        box.setWindowTitle(Q(caption));
        box.setText(Q(text));
        switch (flags & 0xF0) {
        case MB_ICONERROR:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONWARNING:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        if ((flags & 0xF) == MB_YESNO) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
        }
        if ((flags & 0xF) == MB_OKCANCEL) {
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
        }
        // Any other button kind gets a single OK button, and the answer is IDOK whatever the user
        // did.
        box.exec();
        return IDOK;
    }
};

class IniProfileReader final : public ProfileReader {
public:
    explicit IniProfileReader(const QString& path)
    {
        // An empty path leaves settings_ null, and every lookup then returns its fallback.
        if (!path.isEmpty()) {
            settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
        }
    }
    std::string GetProfileString(std::string_view section, std::string_view key,
                                 std::string_view fallback) override
    {
        if (!settings_) {
            return std::string(fallback);
        }
        // QSettings keeps INI sections as key groups, so "section/key" reads key in [section]. A
        // missing key gives an invalid variant and so the fallback.
        const QVariant v = settings_->value(Q(section) + '/' + Q(key));
        return v.isValid() ? v.toString().toStdString() : std::string(fallback);
    }
    int GetProfileInt(std::string_view section, std::string_view key, int fallback) override
    {
        if (!settings_) {
            return fallback;
        }
        bool ok = false;
        // The text is trimmed before parsing, so " 12 " reads as 12, while "12a" or an empty value
        // fails the parse and yields the fallback.
        const int v = settings_->value(Q(section) + '/' + Q(key)).toString().trimmed().toInt(&ok);
        return ok ? v : fallback;
    }

private:
    std::unique_ptr<QSettings> settings_;
};

class QtClock final : public Clock {
public:
    QtClock() { timer_.start(); }
    // Milliseconds since construction, cut to 32 bits, so the count wraps after about 49.7 days.
    std::uint32_t TickCount() override { return static_cast<std::uint32_t>(timer_.elapsed()); }
    double Now() override
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QDate epoch(1899, 12, 30);
        // Whole days since the epoch date plus the elapsed fraction of today: noon on the day
        // after the epoch gives 1 + 43200000 / 86400000 = 1.5.
        return static_cast<double>(epoch.daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
    }
    std::uint32_t DoubleClickTime() override
    {
        return static_cast<std::uint32_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    }

private:
    QElapsedTimer timer_;
};

class QtSystemInfo final : public SystemInfo {
public:
    std::uint32_t DialogBaseUnits() override
    {
        const QFontMetrics fm(QApplication::font());
        const int width =
            fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        // Rounds the average width of the 52 letters. A total of 364 pixels gives 364 / 26 = 14,
        // then (14 + 1) / 2 = 7; a zero result falls back to 8.
        const int x = (width / 26 + 1) / 2;
        // Average character width goes in the low word and font height in the high word.
        return MAKELONG(static_cast<std::uint16_t>(x > 0 ? x : 8), static_cast<std::uint16_t>(fm.height()));
    }
    int GetSystemMetrics(int index) override
    {
        // These are fixed sizes, not read from the style; any metric not listed reads as 0.
        switch (index) {
        case SM_CXSIZE:
        case SM_CYSIZE:
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVSCROLL:
            return 16;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        default:
            return 0;
        }
    }
    COLORREF GetSysColor(int index) override
    {
        // Colours come from the application palette at call time, so a palette change shows on the
        // next call; unknown indexes give 0.
        const QPalette p = QApplication::palette();
        switch (index) {
        case COLOR_WINDOW:
            return ToColorRef(p.color(QPalette::Base));
        case COLOR_WINDOWTEXT:
            return ToColorRef(p.color(QPalette::Text));
        case COLOR_HIGHLIGHT:
            return ToColorRef(p.color(QPalette::Highlight));
        case COLOR_HIGHLIGHTTEXT:
            return ToColorRef(p.color(QPalette::HighlightedText));
        case COLOR_BTNFACE:
            return ToColorRef(p.color(QPalette::Button));
        case COLOR_BTNSHADOW:
            return ToColorRef(p.color(QPalette::Dark));
        case COLOR_GRAYTEXT:
            return ToColorRef(p.color(QPalette::Disabled, QPalette::Text));
        case COLOR_BTNTEXT:
            return ToColorRef(p.color(QPalette::ButtonText));
        case COLOR_BTNHIGHLIGHT:
            return ToColorRef(p.color(QPalette::Light));
        default:
            return 0;
        }
    }
};

// The library's string table and cursors. Pictures come with the painting of the cells.
class QtResources final : public Resources {
public:
    std::string LoadString(int id) override
    {
        // Only these two ids have text; every other id yields an empty string.
        switch (id) {
        case 201:
            return "Tabulon";
        case 209:
            return "Maximum Message Nesting has been exceeded!";
        default:
            return {};
        }
    }
    HCURSOR LoadCursor(std::string_view name) override
    {
        if (name == "ColResizeCursor") {
            return kColumnResizeCursor;
        }
        if (name == "RowResizeCursor") {
            return kRowResizeCursor;
        }
        // Names are matched case-sensitively, and unknown names fall through to the plain arrow.
        for (std::size_t i = 0; i < std::size(kSystemCursors); ++i) {
            if (kSystemCursors[i].first == name) {
                return kFirstSystemCursor + static_cast<HCURSOR>(i);
            }
        }
        return kArrowCursor;
    }
    HCURSOR StandardArrow() override { return kArrowCursor; }
    // Pictures and icons are not loaded here; both return a null handle, and Free has nothing to
    // release.
    HBITMAP LoadPicture(std::string_view) override { return 0; }
    HICON LoadIcon(std::string_view) override { return 0; }
    void Free(std::uint32_t) override {}
    std::optional<std::vector<std::uint8_t>> FindTableConfig(HMODULE, std::string_view name) override
    {
        // A program embeds its table configurations as Qt resources under ":/TabulonCFG/<name>".
        QFile file(QStringLiteral(":/TabulonCFG/") + Q(name));
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        const QByteArray bytes = file.readAll();
        // A resource that opens but is empty yields an empty vector, not nullopt.
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }
};

class QtClipboard final : public Clipboard {
public:
    bool SetText(std::string_view text) override
    {
        // Success is reported without checking that the clipboard took the text.
        QGuiApplication::clipboard()->setText(Q(text));
        return true;
    }
    std::optional<std::string> GetText() override
    {
        const QString text = QGuiApplication::clipboard()->text();
        // A null string maps to nullopt; an empty but non-null string comes back as an empty
        // string.
        if (text.isNull()) {
            return std::nullopt;
        }
        return text.toStdString();
    }
    // Empty text counts as no text here, unlike in GetText.
    bool HasText() override { return !QGuiApplication::clipboard()->text().isEmpty(); }
};

class QtPopupMenu final : public PopupMenu {
public:
    std::uint32_t Track(const std::vector<MenuEntry>& entries, POINT screen, std::uint32_t, HWND) override
    {
        QMenu menu;
        for (const MenuEntry& e : entries) {
            // Each action carries its command id as data, which Track returns for the chosen
            // action; a dismissed menu returns 0.
            menu.addAction(Q(e.text))->setData(e.commandId);
        }
        QAction* chosen = menu.exec(QPoint(screen.x, screen.y));
        return chosen ? chosen->data().toUInt() : 0;
    }
};

} // namespace

PlatformServices QtPlatformServices(const QString& intlProfile)
{
    // Function-local statics are built on the first call and live until the program ends; of them,
    // only the profile reader is replaced on later calls.
    static QtMessageBox messageBox;
    static QtClock clock;
    static QtSystemInfo system;
    static QtResources resources;
    static QtClipboard clipboard;
    static QtPopupMenu popupMenu;
    static std::unique_ptr<IniProfileReader> profile;
    // The reader is rebuilt for the given path on each call, so services from a later call read
    // the newly named file.
    profile = std::make_unique<IniProfileReader>(intlProfile);
    PlatformServices s;
    s.messageBox = &messageBox;
    s.clock = &clock;
    s.system = &system;
    s.resources = &resources;
    s.clipboard = &clipboard;
    s.popupMenu = &popupMenu;
    s.profile = profile.get();
    s.editors = &QtEditorHost();
    s.scrollBars = &QtScrollBarHost();
    return s;
}

QCursor CursorForHandle(HCURSOR cursor)
{
    // This is the inverse of LoadCursor's numbering; any handle outside it, 0 included, becomes
    // the arrow.
    switch (cursor) {
    case kColumnResizeCursor:
        return QCursor(Qt::SplitHCursor);
    case kRowResizeCursor:
        return QCursor(Qt::SplitVCursor);
    default:
        // The >= test keeps the subtraction from going below zero before the bound check.
        if (cursor >= kFirstSystemCursor && cursor - kFirstSystemCursor < std::size(kSystemCursors)) {
            return QCursor(kSystemCursors[cursor - kFirstSystemCursor].second);
        }
        return QCursor(Qt::ArrowCursor);
    }
}

} // namespace tabulon
