/*
 * Builds what a development site's card shows and carries out the card's edits. Each
 * LigneSiteActions method writes one field of the DevSite record, the overall state, one device's
 * state, the provider name or the notes, then calls the owner's save callback if one was given.
 * content() reads the record, the online state and the provider list, and fills a fresh
 * LigneSiteContent through look, symboleAppareil, adresseAffichee, fournisseur, libelleEnLigne and
 * dateSysteme. Nothing is cached between calls, so each redraw reflects the record as it is. The
 * remaining functions return fixed labels in the given language.
 */
#include "dev/ecrans/LigneSiteContent.h"

#include "dev/DevSite.h"
#include "hosting/providers/Fournisseur.h"
#include "platform/text/Text.h"
#include "platform/text/dates/DateFormat.h"
#include "platform/ui/theme/Theme.h"
#include "platform/workspace/WebOpener.h"

#include <QLocale>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// The save callback may be empty. The check skips it, because calling an empty std::function
// throws std::bad_function_call.
void LigneSiteActions::cyclerEtat() const
{
    site.setEtat(ligneSite::suivant(site.etat()));
    if (enregistrer) {
        enregistrer();
    }
}

// Cycles from this device's own state, not from the overall one. A device still to do moves to in
// progress even when the site is done.
void LigneSiteActions::cyclerAppareil(AppareilSuivi appareil) const
{
    site.regler(ligneSite::suivant(site.etat(appareil)), appareil);
    if (enregistrer) {
        enregistrer();
    }
}

// The name is stored as given, with no check against the provider list. Matching happens only at
// display time in fournisseur(), so a name no provider bears shows as no provider.
void LigneSiteActions::choisirFournisseur(const QString& nom) const
{
    site.fournisseurNom = nom;
    if (enregistrer) {
        enregistrer();
    }
}

// Called with the whole text, so each call overwrites the notes and triggers one save.
void LigneSiteActions::changerNotes(const QString& notes) const
{
    site.notes = notes;
    if (enregistrer) {
        enregistrer();
    }
}

namespace ligneSite
{
// To do, and any value the switch does not name, fall back to an empty circle in the secondary
// text colour.
LookEtat look(EtatChantier etat)
{
    switch (etat) {
    case EtatChantier::enCours:
        return {u"clock.badge.checkmark"_s, Theme::amber()};
    case EtatChantier::termine:
        return {u"checkmark.circle.fill"_s, Theme::ok()};
    case EtatChantier::aFaire:
        break;
    }
    return {u"circle"_s, Theme::secondaryText()};
}

// With the three states of the cycle, done sits at position 2, and (2 + 1) % 3 = 0 brings it back
// to the first. A value missing from allCases counts as position 0, so it yields the second entry
// rather than failing.
EtatChantier suivant(EtatChantier etat)
{
    const auto& cycle = etatChantier::allCases;
    const auto trouve = std::find(cycle.cbegin(), cycle.cend(), etat);
    const std::size_t position = trouve == cycle.cend() ? 0 : std::size_t(trouve - cycle.cbegin());
    return cycle[(position + 1) % cycle.size()];
}

// Desktop, and any value the switch does not name, share the desktop symbol.
QString symboleAppareil(AppareilSuivi appareil)
{
    switch (appareil) {
    case AppareilSuivi::telephone:
        return u"iphone"_s;
    case AppareilSuivi::telephonePaysage:
        return u"iphone.landscape"_s;
    case AppareilSuivi::tablettePortrait:
        return u"ipad"_s;
    case AppareilSuivi::tablette:
        return u"ipad.landscape"_s;
    case AppareilSuivi::ordinateur:
        break;
    }
    return u"desktopcomputer"_s;
}

QString adresseAffichee(const QString& url)
{
    QString adresse = url;
    adresse.remove(u"https://"_s, Qt::CaseSensitive);
    adresse.remove(u"http://"_s, Qt::CaseSensitive);
    return text::trimmingCharacters(adresse, u"/");
}

// A linear scan where the first match wins, so with duplicate names the earlier provider in the
// list is used.
Fournisseur* fournisseur(const QString& nom, const QList<Fournisseur*>& fournisseurs)
{
    for (Fournisseur* each : fournisseurs) {
        if (text::equal(each->nom, nom)) {
            return each;
        }
    }
    return nullptr;
}

// Unknown, and any value the switch does not name, read as not checked yet.
QString libelleEnLigne(SiteStatus enLigne, Language language)
{
    switch (enLigne) {
    case SiteStatus::ok:
        return pick(language, u"En ligne"_s, u"Online"_s, u"En línea"_s, u"Online"_s);
    case SiteStatus::warn:
        return pick(language, u"À surveiller"_s, u"Needs attention"_s, u"Vigilar"_s, u"Beobachten"_s);
    case SiteStatus::down:
        return pick(language, u"Hors ligne"_s, u"Down"_s, u"Caído"_s, u"Offline"_s);
    case SiteStatus::unknown:
        break;
    }
    return pick(language, u"Pas encore vérifié"_s, u"Not checked yet"_s, u"Sin comprobar"_s, u"Noch nicht geprüft"_s);
}

QString dateSysteme(const QDateTime& date)
{
    // The system's locale, not the interface language: the platform's date formatter as it comes.
    return DateFormat::styled(DateFormat::Style::medium,
                              DateFormat::Style::short_,
                              QLocale::system().name(),
                              QTimeZone::systemTimeZone())
        .format(date);
}

// Built anew at each call from the record; nothing here writes to the site.
LigneSiteContent content(const DevSite& site,
                         SiteStatus enLigne,
                         const QList<Fournisseur*>& fournisseurs,
                         bool deplie,
                         Language language)
{
    LigneSiteContent content;
    content.nom = site.nom;
    content.enLigne = enLigne;
    content.libelleEnLigne = libelleEnLigne(enLigne, language);
    content.adresse = site.url.isEmpty() ? QString() : adresseAffichee(site.url);
    // An address stored without its scheme opens over https.
    content.lien = workspace::linkTarget(site.url).value_or(QString());
    content.fournisseur = fournisseur(site.fournisseurNom, fournisseurs);
    content.etat = site.etat();
    content.look = look(content.etat);
    content.titreEtat = etatChantier::titre(content.etat, language);
    // One entry per device, in allCases order. The tooltip joins the device title and its state
    // title, and the colour is that state's look.
    for (const AppareilSuivi appareil : appareilSuivi::allCases) {
        const EtatChantier etat = site.etat(appareil);
        content.appareils.append(
            {appareil,
             symboleAppareil(appareil),
             look(etat).couleur,
             appareilSuivi::titre(appareil, language) + u" — "_s + etatChantier::titre(etat, language)});
    }
    // The hint appears only when the card is folded, since the unfolded card shows the notes
    // themselves.
    content.marqueNotes = !deplie && !site.notes.isEmpty();
    content.majLe = dateSysteme(site.majLe);
    return content;
}

QString marqueNotes(Language language)
{
    return pick(language, u"Des notes existent"_s, u"Notes exist"_s, u"Hay notas"_s, u"Notizen vorhanden"_s);
}

QString fournisseurLabel(Language language)
{
    return pick(language, u"Fournisseur"_s, u"Provider"_s, u"Proveedor"_s, u"Anbieter"_s);
}

QString notesTitre(Language language)
{
    return pick(language, u"Notes"_s, u"Notes"_s, u"Notas"_s, u"Notizen"_s);
}

QString notesInvite(Language language)
{
    return pick(language,
                u"Ce qui reste à faire, les décisions prises, les pièges rencontrés."_s,
                u"What is left to do, decisions taken, pitfalls met."_s,
                u"Lo que queda por hacer, decisiones tomadas, trampas encontradas."_s,
                u"Was noch zu tun ist, getroffene Entscheidungen, aufgetretene Fallen."_s);
}

QString supprimer(Language language)
{
    // Reuses the shared word, so this button reads like every other delete action.
    return motsCommuns::supprimer(language);
}

QString aucunFournisseur()
{
    return u"—"_s;
}
} // namespace ligneSite
