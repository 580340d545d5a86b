#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmOnlineShopSettingsFonts;
}
namespace shop {
struct CorporateIdentity;
}

// "Online Shop - Gestaltung": the colours of the shop's title bar and its text, the title picture and
// the shop title. The controls hold the settings until "Speichern"; each colour label's "Tag" property
// holds the colour as hex text, the picture box's "Tag" the picture's extension.
class frmOnlineShopSettingsFonts : public QWidget {
    Q_OBJECT
public:
    explicit frmOnlineShopSettingsFonts(QWidget* parent = nullptr);
    ~frmOnlineShopSettingsFonts() override;

private:
    void Show(const shop::CorporateIdentity& ci);
    void SetBalkenfarbe(qint32 color);
    void SetSchriftfarbe(qint32 color);
    void ShowPicture(const QString& path);
    void cmdBalkenfarbe_Click();
    void cmdSchriftfarbe_Click();
    void cmdHintergrundbild_Click();
    void cmdSave_Click();
    void cmdDefault_Click();

    std::unique_ptr<Ui::frmOnlineShopSettingsFonts> ui;
    qint32 m_balkenfarbe = 0; // colour values with red in the low byte, as stored
    qint32 m_schriftfarbe = 0;
};
