#pragma once

#include "model/Language.h"
#include "platform/ui/theme/ThemeColor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the settings page says: its sections, the choices of its pickers and its fixed texts, in the four
// languages. Pure data, read by SettingsView and its tests.

/// One collapsible section of the page.
struct SectionReglages
{
    QString cle; // kept in the set of unfolded sections
    LString titre;
    QString icone;
    ThemeColor teinte;
    LString info; // the information bubble; empty: none
    bool pied = false;
};

/// One choice of a picker: the value stored and its label.
struct ChoixReglage
{
    QVariant tag;
    QString label;

    bool operator==(const ChoixReglage&) const = default;
};

namespace reglages
{
/// The ten sections, top to bottom.
const QList<SectionReglages>& sections();
/// The section of a key; the first one for an unknown key.
const SectionReglages& section(const QString& cle);
/// Every section key: every section starts unfolded.
QStringList tiroirsOuverts();

/// The end Google gives to the OAuth client identifiers of installed apps.
inline constexpr QLatin1StringView suffixeGoogle(".apps.googleusercontent.com");

LString titrePage();

// Pickers, each choice tagged with the value it stores.
QList<ChoixReglage> choixApparence(Language language);
QList<ChoixReglage> choixRelanceAuto(Language language);
QList<ChoixReglage> choixHeureRappel(Language language);
QList<ChoixReglage> choixSeuilCertificat(Language language);
QList<ChoixReglage> choixHistorique(Language language);
QList<ChoixReglage> choixLangue(Language language);
QList<ChoixReglage> choixIntervalle(Language language);
QList<ChoixReglage> choixVerrouillage(Language language);

// Labels of the rows.
LString apparence();
LString demarrage();
LString misesAJourAuto();
LString notifPannes();
LString notifEcheances();
LString notifSauvegardes();
LString notifVeille();
LString relancesJours();
LString relanceAuto();
LString heureRappel();
LString seuilCertificat();
LString historique();
LString boutonEssai();
LString reglagesSysteme();
LString piedNotifications();
LString langue();
LString intervalle();
LString versionsEndpoint();
LString verrouillage();
LString piedSurveillance();
LString clientID();
LString googleConnecte();
LString deconnecter();
LString piedGoogle();

// The writing section.
QList<ChoixReglage> choixMoteur(Language language);
LString moteur();
LString cleAnthropic();
LString cleDeepInfra();
LString cleOpenAI();
LString modeleOpenAI();
LString adresseDrawThings();
/// Where the API keys of each service are created, named in the footer.
inline constexpr QLatin1StringView hoteAnthropic("console.anthropic.com");
inline constexpr QLatin1StringView hoteOpenAI("platform.openai.com");

/// The key rows of the writing section for one engine.
enum class ClesRedaction {
    anthropic, // the Anthropic key
    openAI,    // the DeepInfra key, the OpenAI key and the model
    aucune,    // the command-line tools use their own subscription
};
/// The rows of a stored engine text; a text that is no engine counts as the Claude API.
ClesRedaction clesRedaction(const QString& writerBackend);
/// The footer's two lines for a stored engine text.
QStringList piedRedaction(const QString& writerBackend, Language language);

// The Xcode apps section.
LString dossierXcode();
LString choisir();
LString ouvrirFinder();

// The console section.
LString adresseConsole();
LString jetonConsole();
LString agentConsole();
LString testerConnexion();
LString helpdesk();
LString boutiques();

// The About section.
LString version();

/// The test notice's title and body.
LString titreEssai();
LString corpsEssai();
inline constexpr QLatin1StringView idEssai("essai.notification");
} // namespace reglages
