/*
 * Computes what the mock-ups page shows from its entries and an optional uid filter, and supplies
 * the page's texts in four languages through pick, given in the order French, English, Spanish,
 * German. The view calls visibles first and passes its result to titre and introduction, so all
 * three work from the same list.
 */
#include "vault/maquettes/MaquettesContent.h"

#include "model/vault/Credential.h"
#include "platform/text/Text.h"
#include "vault/editor/CredentialEditContent.h"

#include <algorithm>

namespace maquettes
{
QList<Credential*> visibles(QList<Credential*> fiches, const std::optional<QString>& uidFiltre)
{
    // Sorting before filtering gives the same order with or without a filter. stable_sort leaves
    // entries with equal labels in the order the query returned them.
    std::stable_sort(fiches.begin(), fiches.end(), [](const Credential* a, const Credential* b) {
        return text::lessThan(a->label, b->label);
    });
    if (uidFiltre) {
        // A filter that matches no uid leaves the list empty, and the view shows that as the empty
        // state.
        fiches.removeIf([&uidFiltre](const Credential* fiche) { return fiche->uid != *uidFiltre; });
    }
    return fiches;
}

QString titre(const QList<Credential*>& visibles, const std::optional<QString>& uidFiltre, Language language)
{
    // Only a filtered page takes an entry's label. A filter that matched nothing falls back to the
    // generic title, the same as the unfiltered page.
    if (uidFiltre && !visibles.isEmpty()) {
        return visibles.constFirst()->label;
    }
    return titrePage(language);
}

bool introduction(const QList<Credential*>& visibles, const std::optional<QString>& uidFiltre)
{
    // For example, a filtered page with one entry gets no introduction, and an unfiltered page
    // with no entry gets none either.
    return !uidFiltre && !visibles.isEmpty();
}

std::optional<QString> url(const QString& hostText)
{
    // The rule lives in editeurContenu and is shared with it, not repeated here.
    return editeurContenu::adresseOuvrable(hostText);
}

QString titrePage(Language language)
{
    return pick(language,
                QStringLiteral("Maquettes"),
                QStringLiteral("Mockups"),
                QStringLiteral("Maquetas"),
                QStringLiteral("Entwürfe"));
}

QString texteIntroduction(Language language)
{
    return pick(language,
                QStringLiteral("Chaque maquette est un site présenté à un client : l'adresse privée, l'identifiant et "
                               "le mot de passe à lui communiquer."),
                QStringLiteral("Each mockup is a site shown to a client: the private address, login and password to "
                               "share with them."),
                QStringLiteral("Cada maqueta es un sitio mostrado a un cliente: la dirección privada, el usuario y la "
                               "contraseña que se le comunican."),
                QStringLiteral("Jeder Entwurf ist eine dem Kunden gezeigte Website: private Adresse, Benutzername und "
                               "Passwort zum Weitergeben."));
}

QString texteVide(Language language)
{
    return pick(language,
                QStringLiteral("Aucune maquette pour l'instant. Le « + » crée la première fiche : nom, adresse, "
                               "identifiant et mot de passe."),
                QStringLiteral("No mockup yet. The “+” creates the first entry: name, address, login and password."),
                QStringLiteral("Aún no hay maquetas. El « + » crea la primera ficha: nombre, dirección, usuario y "
                               "contraseña."),
                QStringLiteral("Noch keine Entwürfe. Das „+“ erstellt den ersten Eintrag: Name, Adresse, Benutzername "
                               "und Passwort."));
}

QString ajouter(Language language)
{
    return pick(language,
                QStringLiteral("Ajouter une maquette"),
                QStringLiteral("Add a mockup"),
                QStringLiteral("Añadir una maqueta"),
                QStringLiteral("Entwurf hinzufügen"));
}

QString modifier(Language language)
{
    return pick(language,
                QStringLiteral("Modifier la fiche"),
                QStringLiteral("Edit the entry"),
                QStringLiteral("Editar la ficha"),
                QStringLiteral("Eintrag bearbeiten"));
}

QString ouvrir(Language language)
{
    return pick(language,
                QStringLiteral("Ouvrir la maquette"),
                QStringLiteral("Open the mockup"),
                QStringLiteral("Abrir la maqueta"),
                QStringLiteral("Entwurf öffnen"));
}

QString adresse(Language language)
{
    return pick(language,
                QStringLiteral("Adresse (URL)"),
                QStringLiteral("Address (URL)"),
                QStringLiteral("Dirección (URL)"),
                QStringLiteral("Adresse (URL)"));
}

QString masque()
{
    // The mask has the same length for every password, so it does not show how long the stored one
    // is.
    return QStringLiteral("••••••••");
}
} // namespace maquettes
