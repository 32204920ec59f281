#include "dev/ecrans/FeuilleDev.h"

#include "model/AppSettings.h"
#include "platform/ui/theme/Theme.h"
#include "platform/ui/theme/WindowAppearance.h"

#include <QEvent>
#include <QPainter>

FeuilleDev::FeuilleDev(QWidget* parent)
    : QDialog(parent)
{
    setModal(true);
    appliquerApparence();
}

void FeuilleDev::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::night().resolved(this));
    QDialog::paintEvent(event);
}

void FeuilleDev::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Following the desktop, the sheet takes the application's new palette as it comes.
    if (event->type() == QEvent::ApplicationPaletteChange && !AppSettings::shared().schema()) {
        appliquerApparence();
    }
}

void FeuilleDev::appliquerApparence()
{
    std::optional<Appearance> apparence;
    if (const std::optional<AppSettings::ColorScheme> schema = AppSettings::shared().schema()) {
        apparence = *schema == AppSettings::ColorScheme::dark ? Appearance::dark : Appearance::light;
    }
    windowappearance::apply(*this, apparence, Theme::sky());
}
