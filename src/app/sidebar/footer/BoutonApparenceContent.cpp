/*
 * Maps the stored appearance choice and the language to what the day/night button shows: a symbol,
 * a tint, a title, a tooltip, and the choice a click writes.
 */
#include "app/sidebar/footer/BoutonApparenceContent.h"

#include "platform/ui/theme/Theme.h"

BoutonApparenceContent boutonApparenceContent(const QString& apparenceChoix, Language language)
{
    // Any value other than "clair" counts as dark, so the button offers light. With "sombre", for
    // example, it shows sun.max.fill in amber, and a click writes "clair".
    const bool sombre = apparenceChoix != QLatin1String("clair");
    BoutonApparenceContent content{
        sombre,
        sombre ? QStringLiteral("sun.max.fill") : QStringLiteral("moon.fill"),
        sombre ? Theme::amber() : Theme::sky(),
        sombre ? pick(language,
                      QStringLiteral("Jour"),
                      QStringLiteral("Light"),
                      QStringLiteral("Claro"),
                      QStringLiteral("Hell"))
               : pick(language,
                      QStringLiteral("Nuit"),
                      QStringLiteral("Dark"),
                      QStringLiteral("Oscuro"),
                      QStringLiteral("Dunkel")),
        pick(language,
             QStringLiteral("Passer en mode jour ou nuit"),
             QStringLiteral("Switch between light and dark"),
             QStringLiteral("Cambiar entre claro y oscuro"),
             QStringLiteral("Zwischen hell und dunkel wechseln")),
        sombre ? QStringLiteral("clair") : QStringLiteral("sombre"),
    };
    return content;
}
