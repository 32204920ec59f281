/*
 * Turns stored numbers back into provider families and gives each family a title in the interface
 * language. fromRaw accepts exactly the positions of allCases, which equal the enum's values 0 to
 * 5. The one-argument titre reads the current language from the application settings on every
 * call, so a title fetched after a language change follows the new language.
 */
#include "hosting/catalogue/CategorieFournisseur.h"

#include "model/AppSettings.h"

namespace categorieFournisseur
{
std::optional<CategorieFournisseur> fromRaw(qint64 raw)
{
    // With six cases, 3 gives email while -1 and 6 give nothing; the bound follows the size of
    // allCases.
    if (raw < 0 || raw >= qint64(allCases.size())) {
        return std::nullopt;
    }
    return CategorieFournisseur(raw);
}

QString titre(CategorieFournisseur categorie, Language language)
{
    // Each case passes the French, English, Spanish and German texts to pick, in that order.
    switch (categorie) {
    case CategorieFournisseur::hebergement:
        return pick(language,
                    QStringLiteral("Hébergement & domaines"),
                    QStringLiteral("Hosting & domains"),
                    QStringLiteral("Alojamiento y dominios"),
                    QStringLiteral("Hosting & Domains"));
    case CategorieFournisseur::cloud:
        return pick(language,
                    QStringLiteral("Cloud & infrastructure"),
                    QStringLiteral("Cloud & infrastructure"),
                    QStringLiteral("Nube e infraestructura"),
                    QStringLiteral("Cloud & Infrastruktur"));
    case CategorieFournisseur::ia:
        return pick(language,
                    QStringLiteral("IA & API"),
                    QStringLiteral("AI & APIs"),
                    QStringLiteral("IA y API"),
                    QStringLiteral("KI & APIs"));
    case CategorieFournisseur::email:
        return pick(language,
                    QStringLiteral("E-mail & marketing"),
                    QStringLiteral("E-mail & marketing"),
                    QStringLiteral("Correo y marketing"),
                    QStringLiteral("E-Mail & Marketing"));
    case CategorieFournisseur::paiement:
        return pick(language,
                    QStringLiteral("Paiement & e-commerce"),
                    QStringLiteral("Payments & e-commerce"),
                    QStringLiteral("Pagos y comercio"),
                    QStringLiteral("Zahlungen & E-Commerce"));
    case CategorieFournisseur::outils:
        return pick(language,
                    QStringLiteral("Outils & services"),
                    QStringLiteral("Tools & services"),
                    QStringLiteral("Herramientas y servicios"),
                    QStringLiteral("Tools & Dienste"));
    }
    // Reached only for a value outside the enumerators, such as one cast from an unchecked number;
    // it gives empty text.
    return QString();
}

QString titre(CategorieFournisseur categorie)
{
    return titre(categorie, AppSettings::shared().language());
}
} // namespace categorieFournisseur
