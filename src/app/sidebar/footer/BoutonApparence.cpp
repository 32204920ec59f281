/*
 * A footer button that shows the appearance a click would switch to and writes that choice into
 * the settings. It refreshes only when the appearance setting changes, whoever changed it.
 */
#include "app/sidebar/footer/BoutonApparence.h"

#include "app/sidebar/footer/BoutonApparenceContent.h"
#include "model/AppSettings.h"

BoutonApparence::BoutonApparence(AppSettings& settings, QWidget* parent)
    : PiedButton(QString(), QString(), ThemeColor::fixed(QString()), parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("boutonApparence"));
    connect(&m_settings, &AppSettings::changed, this, [this](AppSettings::Setting setting) {
        if (setting == AppSettings::Setting::apparenceChoix) {
            refresh();
        }
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The next choice is computed from the setting as it stands now, not from what the button
        // last showed, so a change made elsewhere is respected.
        m_settings.setApparenceChoix(
            boutonApparenceContent(m_settings.apparenceChoix(), m_settings.language()).choixSuivant);
    });
    refresh();
}

void BoutonApparence::refresh()
{
    const BoutonApparenceContent content = boutonApparenceContent(m_settings.apparenceChoix(), m_settings.language());
    setContent(content.title, content.symbol, content.tint);
    setToolTip(content.tooltip);
}
