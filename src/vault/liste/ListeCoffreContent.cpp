/*
 * Turns the vault page's source into the flat list of lines that ListeCoffre measures and shows,
 * and builds the page's toolbar and the texts of its file actions. elements walks the kinds chosen
 * by genres and appends, per section, a header line and one line per entry; folded and unfolded
 * rows differ only by their count of detail lines. Every text picks among a French, English,
 * Spanish and German version by language.
 */
#include "vault/liste/ListeCoffreContent.h"

#include "model/vault/Credential.h"
#include "sites/domains/SiteAccessDomainContent.h"

namespace
{
// Each group yields a header, appended even when the group has no entries, then one row per entry;
// every folded row counts 0 details, so all of them share the shape "l0" and are measured once.
void listeCoffreSections(QList<ElementListe>& elements,
                         const QList<GroupeCoffre>& groupes,
                         const VaultListeSource& source)
{
    for (const GroupeCoffre& groupe : groupes) {
        elements.append({ElementListe::Genre::entete, groupe.titre});
        for (Credential* entry : groupe.entries) {
            // Only an unfolded row needs its detail lines now: they set its height.
            const qsizetype details =
                source.deplies.contains(entry->uid) ? vaultSections::lignesDetail(*entry, source.index).size() : 0;
            elements.append({ElementListe::Genre::ligne, {}, entry, details});
        }
    }
}

ActionBarre listeCoffreAction(const char* symbole, const QString& texte)
{
    // Every action starts visible and active; barre changes only the account check afterwards.
    return {QString::fromLatin1(symbole), texte, true, true};
}
} // namespace

namespace listeCoffre
{
QList<CredentialKind> genres(const VaultFiltres& filtres)
{
    // A page filtered to one kind shows that kind alone, else every kind in allCases order.
    if (filtres.filtre) {
        return {*filtres.filtre};
    }
    return {credentialKind::allCases.begin(), credentialKind::allCases.end()};
}

QList<ElementListe> elements(const VaultListeSource& source, bool visiblesVide)
{
    QList<ElementListe> elements;
    for (const CredentialKind kind : genres(source.page)) {
        switch (kind) {
        case CredentialKind::google:
            listeCoffreSections(elements, vaultSections::googleGroupes(source), source);
            break;
        case CredentialKind::database:
            listeCoffreSections(elements, vaultSections::dbGroupes(source), source);
            break;
        case CredentialKind::ai:
            listeCoffreSections(elements, vaultSections::aiGroupes(source), source);
            break;
        case CredentialKind::social: {
            // Social rows bypass listeCoffreSections: they carry no detail count but mark whether
            // the index holds a newest measure for the entry, which picks their shape.
            const GroupesSociaux social = vaultSections::socialGroupes(source);
            for (const GroupeCoffre& section : social.sections) {
                elements.append({ElementListe::Genre::entete, section.titre});
                for (Credential* entry : section.entries) {
                    elements.append(
                        {ElementListe::Genre::sociale, {}, entry, 0, source.index.derniere(*entry) != nullptr});
                }
            }
            // The social groups' own empty message comes after their sections and before the
            // general empty text added at the end, so both can appear.
            if (social.messageVide) {
                elements.append({ElementListe::Genre::vide, *social.messageVide});
            }
            break;
        }
        case CredentialKind::siteAccess:
        case CredentialKind::email:
        case CredentialKind::affiliation:
        case CredentialKind::maquette:
        case CredentialKind::other: {
            // These kinds form one section titled by the kind's label in the page language, filled
            // from source.filtres in its order with the entries of exactly this kind.
            GroupeCoffre section{credentialKind::label(kind).in(source.language), {}};
            for (Credential* entry : source.filtres) {
                // An unknown stored kind reads as other, and is listed there.
                if (entry->kind() == kind) {
                    section.entries.append(entry);
                }
            }
            // A kind without entries shows nothing, not even its header.
            if (!section.entries.isEmpty()) {
                listeCoffreSections(elements, {section}, source);
            }
            break;
        }
        }
    }
    // Appended after every kind's lines, including social's own empty message.
    if (visiblesVide) {
        elements.append({ElementListe::Genre::vide, siteAccess::vide(source.language)});
    }
    return elements;
}

BarreCoffreContent barre(const VaultFiltres& filtres, bool sondeEnCours, Language language)
{
    BarreCoffreContent barre;
    barre.recherche = pick(language,
                           QStringLiteral("Rechercher"),
                           QStringLiteral("Search"),
                           QStringLiteral("Buscar"),
                           QStringLiteral("Suchen"));
    barre.apercuPDF = listeCoffreAction("doc.richtext",
                                        pick(language,
                                             QStringLiteral("Afficher le PDF"),
                                             QStringLiteral("View PDF"),
                                             QStringLiteral("Ver el PDF"),
                                             QStringLiteral("PDF anzeigen")));
    // The export action's text is the same string as the export-error alert's title.
    barre.exportPDF = listeCoffreAction("arrow.down.doc", titreErreurExport(language));
    barre.verifier = listeCoffreAction("antenna.radiowaves.left.and.right",
                                       pick(language,
                                            QStringLiteral("Vérifier les comptes"),
                                            QStringLiteral("Check the accounts"),
                                            QStringLiteral("Verificar las cuentas"),
                                            QStringLiteral("Konten prüfen")));
    // The account check shows only on the social page and is greyed while a check runs.
    barre.verifier.visible = filtres.filtre == CredentialKind::social;
    barre.verifier.actif = !sondeEnCours;
    barre.sauvegarde = listeCoffreAction("externaldrive.badge.timemachine",
                                         pick(language,
                                              QStringLiteral("Sauvegarde du coffre"),
                                              QStringLiteral("Vault backup"),
                                              QStringLiteral("Copia de la caja fuerte"),
                                              QStringLiteral("Tresor-Sicherung")));
    barre.sauvegardeChiffree = listeCoffreAction("square.and.arrow.up",
                                                 pick(language,
                                                      QStringLiteral("Sauvegarde chiffrée…"),
                                                      QStringLiteral("Encrypted backup…"),
                                                      QStringLiteral("Copia cifrada…"),
                                                      QStringLiteral("Verschlüsselte Sicherung…")));
    barre.restaurer = listeCoffreAction("square.and.arrow.down",
                                        pick(language,
                                             QStringLiteral("Restaurer une sauvegarde…"),
                                             QStringLiteral("Restore a backup…"),
                                             QStringLiteral("Restaurar una copia…"),
                                             QStringLiteral("Sicherung wiederherstellen…")));
    barre.nouvelAcces = listeCoffreAction("plus",
                                          pick(language,
                                               QStringLiteral("Nouvel accès"),
                                               QStringLiteral("New credential"),
                                               QStringLiteral("Nuevo acceso"),
                                               QStringLiteral("Neuer Zugang")));
    // On a filtered page the kind list stays empty, so the new entry takes that page's kind.
    if (!filtres.filtre) {
        for (const CredentialKind kind : credentialKind::allCases) {
            barre.genres.append({kind, credentialKind::symbol(kind), credentialKind::label(kind).in(language)});
        }
    }
    return barre;
}

QList<Credential*> aSonder(const QList<Credential*>& credentials, const VaultFiltres& filtres)
{
    QList<Credential*> entries;
    for (Credential* entry : credentials) {
        // Compares the stored raw number with the social kind's value, so only entries stored
        // exactly as social pass.
        if (entry->kindRaw != qint64(CredentialKind::social)) {
            continue;
        }
        // With no brand filter every social entry passes, whatever the search or network filter.
        if (filtres.domaineFiltre && vaultContent::marqueDe(*entry).value_or(QString()) != *filtres.domaineFiltre) {
            continue;
        }
        entries.append(entry);
    }
    return entries;
}

QString titreEnClair(Language language)
{
    // The title of the warning shown before a clear-text PDF.
    return pick(language,
                QStringLiteral("PDF en clair"),
                QStringLiteral("Plain-text PDF"),
                QStringLiteral("PDF sin cifrar"),
                QStringLiteral("Unverschlüsseltes PDF"));
}

// clang-format off
QString messageEnClair(Language language)
{
    // The warning's body names the encrypted backup as the alternative.
    return pick(language,
                QStringLiteral("Ce PDF contient tous les secrets, lisibles par quiconque ouvre le fichier. Pour une copie sûre, préférez la sauvegarde chiffrée."),
                QStringLiteral("This PDF holds every secret, readable by anyone who opens the file. For a safe copy, prefer the encrypted backup."),
                QStringLiteral("Este PDF contiene todos los secretos, legibles por cualquiera que abra el archivo. Para una copia segura, prefiera la copia cifrada."),
                QStringLiteral("Dieses PDF enthält alle Geheimnisse, lesbar für jeden, der die Datei öffnet. Für eine sichere Kopie besser die verschlüsselte Sicherung nutzen."));
}
// clang-format on

QString continuerEnClair(Language language)
{
    return pick(language,
                QStringLiteral("Continuer en clair"),
                QStringLiteral("Continue unencrypted"),
                QStringLiteral("Continuar sin cifrar"),
                QStringLiteral("Unverschlüsselt fortfahren"));
}

QString titreErreurExport(Language language)
{
    return pick(language,
                QStringLiteral("Exporter en PDF"),
                QStringLiteral("Export as PDF"),
                QStringLiteral("Exportar a PDF"),
                QStringLiteral("Als PDF exportieren"));
}
} // namespace listeCoffre
