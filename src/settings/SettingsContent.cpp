/*
 * Holds the settings page's catalogue: the ordered table of sections, plus the label texts and
 * option lists of the individual settings. Each section carries a key, a four-language title, a
 * symbol name, a tint, an optional four-language explanation and a flag. The table is built once,
 * on the first call to sections(), and section() and tiroirsOuverts() read that cached copy.
 * Option lists pair a stored value with a label in the requested language, and the numeric lists
 * come from filling one format with each number. The writing engine setting decides, through
 * clesRedaction(), which API key applies and what the first footer line says.
 */
#include "settings/SettingsContent.h"

#include "platform/ui/theme/Theme.h"
#include "writing/WriterBackend.h"

namespace reglages
{
namespace
{
QString reglagesGoogleInfo(const QString& avant, const QString& apres)
{
    // Joins one language's Google explanation around suffixeGoogle, with a single space before the
    // suffix and none after it. The second part must therefore begin with its own punctuation, as
    // ". Chaque site…" and ". Each site…" do. Example: "…the one ending in" + ' ' + suffix + ".
    // Each site…" reads as one sentence.
    return avant + u' ' + suffixeGoogle + apres;
}

// Each choice a number, its label the format filled with it.
QList<ChoixReglage> reglagesNombres(std::initializer_list<int> nombres, const QString& format)
{
    // One choice is made per number, in the order given. The value is the number as a qint64
    // QVariant, and the label is the format with every "%d" replaced by the number in decimal.
    // Example: {15, 30} with "%d days" gives (15, "15 days") then (30, "30 days"). A format
    // without "%d" gives every choice the same label.
    QList<ChoixReglage> choix;
    for (const int nombre : nombres) {
        // QString(format) makes a modifiable copy, because replace() edits its own string in place
        // and the same format serves every number.
        choix.append(
            {QVariant(qint64(nombre)), QString(format).replace(QStringLiteral("%d"), QString::number(nombre))});
    }
    return choix;
}

// The texts stay whole, one literal each.
// clang-format off
QList<SectionReglages> reglagesTable()
{
    // The sections come in display order, ten of them. Each gives its key, its title in French,
    // English, Spanish and German, a symbol name, a tint, an explanation in the same four
    // languages, and a flag. The explanation is empty for general, langue and apropos. The flag is
    // true for six sections and false for four, apps included even though it has an explanation.
    // section() matches on these keys, so renaming one here sends any caller still using the old
    // key to general.
    return {
        {QStringLiteral("general"),
         {QStringLiteral("Général"), QStringLiteral("General"), QStringLiteral("General"), QStringLiteral("Allgemein")},
         QStringLiteral("slider.horizontal.3"),
         Theme::sky(),
         {},
         false},
        {QStringLiteral("notifications"),
         {QStringLiteral("Notifications"),
          QStringLiteral("Notifications"),
          QStringLiteral("Notificaciones"),
          QStringLiteral("Mitteilungen")},
         QStringLiteral("bell.badge.fill"),
         Theme::amber(),
         {QStringLiteral("Chaque sujet se coupe séparément. Les rappels d'échéance sont affichés par Varnetholm : celui qui tombe pendant qu'il est fermé s'affiche à son prochain lancement."),
          QStringLiteral("Each subject can be silenced on its own. Renewal reminders are shown by Varnetholm: one that falls due while it is closed is shown at its next start."),
          QStringLiteral("Cada tema se puede silenciar por separado. Los recordatorios de vencimiento los muestra Varnetholm: el que vence mientras está cerrado se muestra en su próximo inicio."),
          QStringLiteral("Jedes Thema lässt sich einzeln stummschalten. Fristerinnerungen zeigt Varnetholm an: Eine, die fällig wird, während es geschlossen ist, erscheint beim nächsten Start.")},
         true},
        {QStringLiteral("langue"),
         {QStringLiteral("Langue"), QStringLiteral("Language"), QStringLiteral("Idioma"), QStringLiteral("Sprache")},
         QStringLiteral("globe"),
         Theme::sky(),
         {},
         false},
        {QStringLiteral("surveillance"),
         {QStringLiteral("Surveillance"),
          QStringLiteral("Monitoring"),
          QStringLiteral("Supervisión"),
          QStringLiteral("Überwachung")},
         QStringLiteral("gauge.with.needle"),
         Theme::horizon(),
         {QStringLiteral(
              "L'app vérifie vos sites à l'intervalle choisi : état HTTP, temps de réponse, certificat TLS, en-têtes de sécurité et versions des logiciels. « Manuelle » n'arrête pas la surveillance, elle attend simplement que vous cliquiez sur Vérifier. Le relevé de versions est un petit fichier posé sur votre serveur : il donne les versions exactes de Flarum, Moodle et FreeScout, qui ne les publient pas."),
          QStringLiteral(
              "The app checks your sites at the chosen interval: HTTP status, response time, TLS certificate, security headers and software versions. “Manual” does not stop monitoring, it simply waits for you to click Check. The versions endpoint is a small file placed on your server: it gives the exact versions of Flarum, Moodle and FreeScout, which do not publish them."),
          QStringLiteral(
              "La app comprueba sus sitios en el intervalo elegido: estado HTTP, tiempo de respuesta, certificado TLS, cabeceras de seguridad y versiones del software. «Manual» no detiene la supervisión: simplemente espera a que haga clic en Comprobar. El informe de versiones es un pequeño archivo colocado en su servidor: da las versiones exactas de Flarum, Moodle y FreeScout, que no las publican."),
          QStringLiteral(
              "Die App prüft Ihre Websites im gewählten Abstand: HTTP-Status, Antwortzeit, TLS-Zertifikat, Sicherheits-Header und Software-Versionen. „Manuell“ beendet die Überwachung nicht, sie wartet nur, bis Sie auf Prüfen klicken. Die Versionsabfrage ist eine kleine Datei auf Ihrem Server: Sie liefert die genauen Versionen von Flarum, Moodle und FreeScout, die diese nicht veröffentlichen.")},
         true},
        {QStringLiteral("google"),
         {QStringLiteral("Google Analytics"),
          QStringLiteral("Google Analytics"),
          QStringLiteral("Google Analytics"),
          QStringLiteral("Google Analytics")},
         QStringLiteral("key.fill"),
         Theme::amber(),
         {reglagesGoogleInfo(
              QStringLiteral(
                  "Sert à lire vos statistiques Google Analytics. Dans la console Google Cloud : activez les API « Google Analytics Data » et « Google Analytics Admin », puis créez un « ID client OAuth » de type « iOS » portant l'identifiant de bundle de cette app (com.morvesk.varnetholm). Le type iOS est le seul qui convienne : l'app fabrique son adresse de retour à partir de l'identifiant inversé, ce qu'un client « Application de bureau » ou « Application Web » ne fournit pas. Collez ici l'identifiant obtenu, celui qui finit par"),
              QStringLiteral(". Chaque site porte ensuite son identifiant de propriété GA4 (« properties/123456789 ») dans sa fiche.")),
          reglagesGoogleInfo(
              QStringLiteral(
                  "Used to read your Google Analytics statistics. In the Google Cloud console: enable the “Google Analytics Data” and “Google Analytics Admin” APIs, then create an “OAuth client ID” of type “iOS” carrying this app's bundle identifier (com.morvesk.varnetholm). The iOS type is the only one that works: the app builds its callback address from the reversed client ID, which a “Desktop app” or “Web application” client does not provide. Paste the resulting ID here, the one ending in"),
              QStringLiteral(". Each site then carries its GA4 property ID (“properties/123456789”) in its own page.")),
          reglagesGoogleInfo(
              QStringLiteral(
                  "Sirve para leer sus estadísticas de Google Analytics. En la consola de Google Cloud: active las API «Google Analytics Data» y «Google Analytics Admin» y cree un «ID de cliente OAuth» de tipo «iOS» con el identificador de paquete de esta app (com.morvesk.varnetholm). El tipo iOS es el único que sirve: la app construye su dirección de retorno a partir del identificador invertido, algo que un cliente «Aplicación de escritorio» o «Aplicación web» no ofrece. Pegue aquí el identificador obtenido, el que termina en"),
              QStringLiteral(". Después, cada sitio lleva su identificador de propiedad GA4 («properties/123456789») en su ficha.")),
          reglagesGoogleInfo(
              QStringLiteral("Dient zum Lesen Ihrer Google-Analytics-Statistiken. In der Google-Cloud-Konsole: Aktivieren Sie die APIs „Google Analytics Data“ und „Google Analytics Admin“ und legen Sie dann eine „OAuth-Client-ID“ vom Typ „iOS“ mit der Bundle-ID dieser App an (com.morvesk.varnetholm). Nur der Typ iOS funktioniert: Die App bildet ihre Rückrufadresse aus der umgekehrten Client-ID, was ein Client vom Typ „Desktop-App“ oder „Webanwendung“ nicht bietet. Fügen Sie hier die erhaltene ID ein, die endet auf"),
              QStringLiteral(". Jede Website trägt danach ihre GA4-Property-ID („properties/123456789“) in ihrem eigenen Eintrag."))},
         true},
        {QStringLiteral("redaction"),
         {QStringLiteral("Rédaction (IA)"),
          QStringLiteral("Writing (AI)"),
          QStringLiteral("Redacción (IA)"),
          QStringLiteral("Texterstellung (KI)")},
         QStringLiteral("square.and.pencil"),
         ThemeColor::fixed(QStringLiteral("7c5cff")),
         {QStringLiteral("Choisit qui rédige les articles : l'API Claude, l'API OpenAI, ou un outil en ligne de commande déjà installé sur cet ordinateur (aucune clé nécessaire dans ce cas). Les clés d'API saisies ici sont conservées dans le trousseau, jamais dans la base de l'app. Draw Things produit les illustrations en local : l'app doit être ouverte avec son serveur d'API activé."),
          QStringLiteral("Chooses who writes the articles: the Claude API, the OpenAI API, or a command-line tool already installed on this computer (no key needed in that case). API keys entered here are kept in the keychain, never in the app's database. Draw Things produces illustrations locally: that app must be open with its API server enabled."),
          QStringLiteral(
              "Elige quién redacta los artículos: la API de Claude, la API de OpenAI o una herramienta de línea de comandos ya instalada en este ordenador (en ese caso no hace falta clave). Las claves de API introducidas aquí se guardan en el llavero, nunca en la base de la app. Draw Things genera las ilustraciones en local: esa app debe estar abierta con su servidor de API activado."),
          QStringLiteral(
              "Legt fest, wer die Artikel schreibt: die Claude-API, die OpenAI-API oder ein bereits auf diesem Computer installiertes Befehlszeilenwerkzeug (dann ist kein Schlüssel nötig). Hier eingegebene API-Schlüssel bleiben im Schlüsselbund, nie in der Datenbank der App. Draw Things erstellt die Illustrationen lokal: Diese App muss mit aktiviertem API-Server geöffnet sein.")},
         true},
        {QStringLiteral("apps"),
         {QStringLiteral("Apps Xcode"),
          QStringLiteral("Xcode Apps"),
          QStringLiteral("Apps de Xcode"),
          QStringLiteral("Xcode-Apps")},
         QStringLiteral("hammer.fill"),
         Theme::amber(),
         {QStringLiteral("Le dossier où vivent vos projets Xcode. L'app y cherche les dépôts git pour afficher leur état dans la rubrique Apps Xcode et pour les sauvegarder."),
          QStringLiteral("The folder where your Xcode projects live. The app looks for git repositories there to show their status in the Xcode Apps section and to back them up."),
          QStringLiteral("La carpeta donde viven sus proyectos de Xcode. La app busca allí los repositorios git para mostrar su estado en la sección Apps de Xcode y para hacer su copia de seguridad."),
          QStringLiteral("Der Ordner Ihrer Xcode-Projekte. Die App sucht dort nach Git-Repositorys, um ihren Stand im Bereich Xcode-Apps zu zeigen und sie zu sichern.")},
         false},
        {QStringLiteral("console"),
         {QStringLiteral("Console (serveur)"),
          QStringLiteral("Console (server)"),
          QStringLiteral("Consola (servidor)"),
          QStringLiteral("Konsole (Server)")},
         QStringLiteral("antenna.radiowaves.left.and.right"),
         Theme::horizon(),
         {QStringLiteral("Le point d'accès sert en JSON ce qui vit dans les bases : comptes, tickets du helpdesk, commandes et produits. Le jeton reste dans le trousseau ; l'adresse peut le contenir aussi, mais l'en-tête est préférable."),
          QStringLiteral("The endpoint serves, as JSON, what lives in the databases: accounts, helpdesk tickets, orders and products. The token stays in the keychain; the address may also carry it, but the header is preferable."),
          QStringLiteral("El punto de acceso sirve en JSON lo que vive en las bases de datos: cuentas, tickets del helpdesk, pedidos y productos. El token se queda en el llavero; la dirección también puede llevarlo, pero es preferible la cabecera."),
          QStringLiteral("Der Endpunkt liefert als JSON, was in den Datenbanken liegt: Konten, Helpdesk-Tickets, Bestellungen und Produkte. Das Token bleibt im Schlüsselbund; die Adresse kann es auch enthalten, der Header ist aber vorzuziehen.")},
         true},
        {QStringLiteral("sauvegarde"),
         {QStringLiteral("Sauvegarde chiffrée"),
          QStringLiteral("Encrypted backup"),
          QStringLiteral("Copia de seguridad cifrada"),
          QStringLiteral("Verschlüsseltes Backup")},
         QStringLiteral("externaldrive.badge.timemachine"),
         Theme::ok(),
         {QStringLiteral("Deux sauvegardes partagent ce dossier : « Coffre/ » pour les données de cette app (dépôt git, un commit par sauvegarde) et « Xcode/<date>/ » pour vos projets (bouton dans Apps Xcode). La clé publique age chiffre les fichiers ; la clé privée, gardée au trousseau, sert uniquement à les restaurer — conservez-en une copie hors de cet ordinateur. La fréquence ne déclenche rien : elle sert d'alerte quand le délai est dépassé."),
          QStringLiteral(
              "Two backups share this folder: “Coffre/” for this app's data (a git repository, one commit per backup) and “Xcode/<date>/” for your projects (button in Xcode Apps). The age public key encrypts the files; the private key, kept in the keychain, is only used to restore them — keep a copy away from this computer. The frequency triggers nothing: it raises an alert once the deadline has passed."),
          QStringLiteral(
              "Dos copias comparten esta carpeta: «Coffre/» para los datos de esta app (repositorio git, un commit por copia) y «Xcode/<date>/» para sus proyectos (botón en Apps de Xcode). La clave pública age cifra los archivos; la clave privada, guardada en el llavero, solo sirve para restaurarlos — guarde una copia fuera de este ordenador. La frecuencia no desencadena nada: avisa cuando se ha superado el plazo."),
          QStringLiteral("Zwei Backups teilen sich diesen Ordner: „Coffre/“ für die Daten dieser App (ein Git-Repository, ein Commit pro Backup) und „Xcode/<date>/“ für Ihre Projekte (Taste in Xcode-Apps). Der öffentliche age-Schlüssel verschlüsselt die Dateien; der private Schlüssel im Schlüsselbund dient nur zum Wiederherstellen — bewahren Sie eine Kopie außerhalb dieses Computers auf. Die Häufigkeit löst nichts aus: Sie warnt, sobald die Frist überschritten ist.")},
         true},
        {QStringLiteral("apropos"),
         {QStringLiteral("À propos"), QStringLiteral("About"), QStringLiteral("Acerca de"), QStringLiteral("Über")},
         QStringLiteral("info.circle.fill"),
         Theme::sky(),
         {},
         false},
    };
}
// clang-format on
} // namespace

const QList<SectionReglages>& sections()
{
    // A function-local static: the table is built on the first call only, its initialisation is
    // thread-safe by the language's rules, and every caller gets a reference to that one copy for
    // the rest of the program.
    static const QList<SectionReglages> table = reglagesTable();
    return table;
}

const SectionReglages& section(const QString& cle)
{
    // A linear search by key over the ten sections. An unknown or empty key falls through to the
    // first section, general, so the returned reference always points into the static table.
    for (const SectionReglages& each : sections()) {
        if (each.cle == cle) {
            return each;
        }
    }
    return sections().constFirst();
}

QStringList tiroirsOuverts()
{
    QStringList cles;
    // Collects every section key in table order, general first and apropos last, rebuilt from the
    // cached table on each call.
    for (const SectionReglages& each : sections()) {
        cles.append(each.cle);
    }
    return cles;
}

LString titrePage()
{
    // Like every LString in this file, the four texts run French, English, Spanish, German.
    return {QStringLiteral("Réglages"),
            QStringLiteral("Settings"),
            QStringLiteral("Ajustes"),
            QStringLiteral("Einstellungen")};
}

QList<ChoixReglage> choixApparence(Language language)
{
    // The stored values are the fixed words auto, clair and sombre whatever the interface
    // language, so a saved appearance survives a language change; only the labels follow language.
    return {{QStringLiteral("auto"),
             pick(language,
                  QStringLiteral("Système"),
                  QStringLiteral("System"),
                  QStringLiteral("Sistema"),
                  QStringLiteral("System"))},
            {QStringLiteral("clair"),
             pick(language,
                  QStringLiteral("Jour"),
                  QStringLiteral("Light"),
                  QStringLiteral("Claro"),
                  QStringLiteral("Hell"))},
            {QStringLiteral("sombre"),
             pick(language,
                  QStringLiteral("Nuit"),
                  QStringLiteral("Dark"),
                  QStringLiteral("Oscuro"),
                  QStringLiteral("Dunkel"))}};
}

QList<ChoixReglage> choixRelanceAuto(Language)
{
    // The language is not used: with a bare "%d" format the labels are just the numbers "0", "1",
    // "2", "3" and "7", the same in every language.
    return reglagesNombres({0, 1, 2, 3, 7}, QStringLiteral("%d"));
}

QList<ChoixReglage> choixHeureRappel(Language language)
{
    // Hours of the day from 7 to 20, with one format per language: 18 reads "18 h" in French and
    // Spanish, "18:00" in English and "18 Uhr" in German.
    return reglagesNombres({7, 8, 9, 12, 18, 20},
                           pick(language,
                                QStringLiteral("%d h"),
                                QStringLiteral("%d:00"),
                                QStringLiteral("%d h"),
                                QStringLiteral("%d Uhr")));
}

namespace
{
QString reglagesFormatJours(Language language)
{
    // One day format is shared by choixSeuilCertificat() and choixHistorique(), so both lists
    // print their counts the same way.
    return pick(language,
                QStringLiteral("%d jours"),
                QStringLiteral("%d days"),
                QStringLiteral("%d días"),
                QStringLiteral("%d Tage"));
}
} // namespace

QList<ChoixReglage> choixSeuilCertificat(Language language)
{
    // These are day counts: 30 becomes (30, "30 jours") in French.
    return reglagesNombres({15, 30, 60, 90}, reglagesFormatJours(language));
}

QList<ChoixReglage> choixHistorique(Language language)
{
    // Day counts again, up to a year: 365 is labelled "365 Tage" in German.
    return reglagesNombres({7, 30, 90, 365}, reglagesFormatJours(language));
}

QList<ChoixReglage> choixLangue(Language language)
{
    // The automatic entry, stored as "auto", always comes first.
    QList<ChoixReglage> choix{{QStringLiteral("auto"),
                               pick(language,
                                    QStringLiteral("Automatique"),
                                    QStringLiteral("Automatic"),
                                    QStringLiteral("Automático"),
                                    QStringLiteral("Automatisch"))}};
    // The languages follow in language::allCases order, each stored by its rawValue.
    for (const Language each : language::allCases) {
        QString drapeauEtNom;
        // Each label is a flag and the language's own name, the same in any interface language;
        // only the Automatic label above is translated.
        switch (each) {
        case Language::fr:
            drapeauEtNom = QStringLiteral("🇫🇷 Français");
            break;
        case Language::en:
            drapeauEtNom = QStringLiteral("🇬🇧 English");
            break;
        case Language::es:
            drapeauEtNom = QStringLiteral("🇪🇸 Español");
            break;
        case Language::de:
            drapeauEtNom = QStringLiteral("🇩🇪 Deutsch");
            break;
        }
        choix.append({language::rawValue(each), drapeauEtNom});
    }
    return choix;
}

QList<ChoixReglage> choixIntervalle(Language language)
{
    // Value 0, manual checks only, heads the list; the timed intervals follow it as minute counts.
    QList<ChoixReglage> choix{{QVariant(qint64(0)),
                               pick(language,
                                    QStringLiteral("Manuelle uniquement"),
                                    QStringLiteral("Manual only"),
                                    QStringLiteral("Solo manual"),
                                    QStringLiteral("Nur manuell"))}};
    // Appending a whole list adds 5, 15, 30 and 60 after the manual entry; 15 reads "Every 15 min"
    // in English.
    choix.append(reglagesNombres({5, 15, 30, 60},
                                 pick(language,
                                      QStringLiteral("Toutes les %d min"),
                                      QStringLiteral("Every %d min"),
                                      QStringLiteral("Cada %d min"),
                                      QStringLiteral("Alle %d Min."))));
    return choix;
}

QList<ChoixReglage> choixVerrouillage(Language language)
{
    QList<ChoixReglage> choix = reglagesNombres({5, 15, 60},
                                                pick(language,
                                                     QStringLiteral("%d min"),
                                                     QStringLiteral("%d min"),
                                                     QStringLiteral("%d min"),
                                                     QStringLiteral("%d Min")));
    // Here the 0 entry, never, comes after 5, 15 and 60 minutes, whereas choixIntervalle() puts
    // its 0 first.
    choix.append({QVariant(qint64(0)),
                  pick(language,
                       QStringLiteral("Jamais"),
                       QStringLiteral("Never"),
                       QStringLiteral("Nunca"),
                       QStringLiteral("Nie"))});
    return choix;
}

LString apparence()
{
    // Title of the appearance choice whose stored values, auto, clair and sombre, come from
    // choixApparence().
    return {QStringLiteral("Apparence"),
            QStringLiteral("Appearance"),
            QStringLiteral("Apariencia"),
            QStringLiteral("Erscheinungsbild")};
}

LString demarrage()
{
    // Every translation names the app itself; like the other labels here, the value is built anew
    // on each call.
    return {QStringLiteral("Lancer Varnetholm à l'ouverture de session"),
            QStringLiteral("Launch Varnetholm at login"),
            QStringLiteral("Abrir Varnetholm al iniciar sesión"),
            QStringLiteral("Varnetholm bei der Anmeldung starten")};
}

LString misesAJourAuto()
{
    return {QStringLiteral("Rechercher les mises à jour automatiquement"),
            QStringLiteral("Check for updates automatically"),
            QStringLiteral("Buscar actualizaciones automáticamente"),
            QStringLiteral("Automatisch nach Updates suchen")};
}

LString notifPannes()
{
    // Here and in the three functions that follow, there is one label per notification subject;
    // the table's notifications explanation says each subject is silenced separately.
    return {QStringLiteral("Site en panne ou rétabli"),
            QStringLiteral("Site down or back up"),
            QStringLiteral("Sitio caído o restablecido"),
            QStringLiteral("Website ausgefallen oder wieder da")};
}

LString notifEcheances()
{
    return {QStringLiteral("Échéances de domaines et d'abonnements"),
            QStringLiteral("Domain and subscription renewals"),
            QStringLiteral("Vencimientos de dominios y suscripciones"),
            QStringLiteral("Domain- und Abo-Fristen")};
}

LString notifSauvegardes()
{
    return {QStringLiteral("Sauvegardes"),
            QStringLiteral("Backups"),
            QStringLiteral("Copias de seguridad"),
            QStringLiteral("Sicherungen")};
}

LString notifVeille()
{
    return {QStringLiteral("Veille (versions, certificats)"),
            QStringLiteral("Watch (versions, certificates)"),
            QStringLiteral("Vigilancia (versiones, certificados)"),
            QStringLiteral("Beobachtung (Versionen, Zertifikate)")};
}

LString relancesJours()
{
    // Titles the list of reminder days; piedNotifications() explains its comma format and its
    // fallback of 30, 7 and 1.
    return {QStringLiteral("Rappels, en jours avant l'échéance"),
            QStringLiteral("Reminders, in days before the date"),
            QStringLiteral("Recordatorios, en días antes del vencimiento"),
            QStringLiteral("Erinnerungen, Tage vor dem Termin")};
}

LString relanceAuto()
{
    // Every translation ends on a letter and a dash with no number after it, the same shape in all
    // four languages.
    return {QStringLiteral("Renouvellement automatique : rappel à J-"),
            QStringLiteral("Auto-renewal: remind me D-"),
            QStringLiteral("Renovación automática: aviso en D-"),
            QStringLiteral("Automatische Verlängerung: Erinnerung T-")};
}

LString heureRappel()
{
    // Titles the hour list of choixHeureRappel(), which runs from 7 to 20.
    return {QStringLiteral("Heure des rappels"),
            QStringLiteral("Reminder time"),
            QStringLiteral("Hora de los recordatorios"),
            QStringLiteral("Uhrzeit der Erinnerungen")};
}

LString seuilCertificat()
{
    // The sentence is left open on "sous", "under", "por debajo de" and "unter", with the count to
    // follow it.
    return {QStringLiteral("Signaler un certificat sous"),
            QStringLiteral("Flag a certificate under"),
            QStringLiteral("Señalar un certificado por debajo de"),
            QStringLiteral("Zertifikat melden unter")};
}

LString historique()
{
    // Titles the retention span offered by choixHistorique(): 7, 30, 90 or 365 days.
    return {QStringLiteral("Historique des mesures conservé"),
            QStringLiteral("Measurement history kept"),
            QStringLiteral("Historial de mediciones conservado"),
            QStringLiteral("Aufbewahrte Messhistorie")};
}

LString boutonEssai()
{
    return {QStringLiteral("Envoyer une notification d'essai"),
            QStringLiteral("Send a test notification"),
            QStringLiteral("Enviar una notificación de prueba"),
            QStringLiteral("Testmitteilung senden")};
}

LString reglagesSysteme()
{
    // Worded for the desktop's own notification settings in general, naming no single system.
    return {QStringLiteral("Réglages des notifications du bureau"),
            QStringLiteral("Desktop notification settings"),
            QStringLiteral("Ajustes de notificaciones del escritorio"),
            QStringLiteral("Mitteilungseinstellungen des Desktops")};
}

// clang-format off
LString piedNotifications()
{
    // All four translations quote the same example, 30, 7, 1, and give the same fallback values.
    return {QStringLiteral("Séparez par des virgules — « 30, 7, 1 ». Une saisie vide revient à 30, 7 et 1."),
            QStringLiteral("Separate with commas — “30, 7, 1”. An empty field falls back to 30, 7 and 1."),
            QStringLiteral("Separe con comas: «30, 7, 1». Un campo vacío vuelve a 30, 7 y 1."),
            QStringLiteral("Mit Kommas trennen — „30, 7, 1“. Ein leeres Feld führt zu 30, 7 und 1.")};
}
// clang-format on

LString langue()
{
    // The same four words as the langue section's title in the table, returned by a separate
    // function.
    return {QStringLiteral("Langue"), QStringLiteral("Language"), QStringLiteral("Idioma"), QStringLiteral("Sprache")};
}

LString intervalle()
{
    // Title of the check interval offered by choixIntervalle(), whose 0 entry means manual only.
    return {QStringLiteral("Vérification automatique"),
            QStringLiteral("Automatic check"),
            QStringLiteral("Comprobación automática"),
            QStringLiteral("Automatische Prüfung")};
}

LString versionsEndpoint()
{
    // Names the server file that the surveillance explanation and piedSurveillance() describe as
    // giving exact versions behind a token.
    return {QStringLiteral("URL du relevé de versions (serveur)"),
            QStringLiteral("Server versions endpoint URL"),
            QStringLiteral("URL del informe de versiones (servidor)"),
            QStringLiteral("URL der Server-Versionsabfrage")};
}

LString verrouillage()
{
    // Title of the vault lock delay offered by choixVerrouillage(): 5, 15 or 60 minutes, or never.
    return {QStringLiteral("Verrouillage automatique du coffre"),
            QStringLiteral("Vault auto-lock"),
            QStringLiteral("Bloqueo automático de la caja fuerte"),
            QStringLiteral("Automatische Tresor-Sperre")};
}

// clang-format off
LString piedSurveillance()
{
    // Names the same three applications as the surveillance explanation in the table, whose
    // versions are not published.
    return {
        QStringLiteral("Certaines applications (FreeScout, Flarum, Moodle) cachent leur version au public : ce point d'accès, protégé par jeton, la lit directement sur le serveur à chaque vérification."),
        QStringLiteral("Some applications (FreeScout, Flarum, Moodle) hide their version from the public: this token-protected endpoint reads it directly on the server at each check."),
        QStringLiteral("Algunas aplicaciones (FreeScout, Flarum, Moodle) ocultan su versión al público: este punto de acceso protegido por token la lee directamente en el servidor en cada comprobación."),
        QStringLiteral("Manche Anwendungen (FreeScout, Flarum, Moodle) verbergen ihre Version öffentlich: Dieser token-geschützte Endpunkt liest sie bei jeder Prüfung direkt auf dem Server.")};
}
// clang-format on

LString clientID()
{
    // Labels the field whose required ending piedGoogle() and the table's Google explanation both
    // spell out with suffixeGoogle.
    return {QStringLiteral("ID client OAuth"),
            QStringLiteral("OAuth client ID"),
            QStringLiteral("ID de cliente OAuth"),
            QStringLiteral("OAuth-Client-ID")};
}

LString googleConnecte()
{
    return {QStringLiteral("Compte Google connecté"),
            QStringLiteral("Google account connected"),
            QStringLiteral("Cuenta de Google conectada"),
            QStringLiteral("Google-Konto verbunden")};
}

LString deconnecter()
{
    return {QStringLiteral("Déconnecter"),
            QStringLiteral("Sign out"),
            QStringLiteral("Cerrar sesión"),
            QStringLiteral("Abmelden")};
}

// clang-format off
LString piedGoogle()
{
    // suffixeGoogle is placed after an ellipsis inside each language's own quotation marks, so the
    // footer shows only the required ending of the identifier.
    return {QStringLiteral("Identifiant « …") + suffixeGoogle + QStringLiteral(" » d'un client OAuth de type iOS (Google Cloud Console)."),
            QStringLiteral("“…") + suffixeGoogle + QStringLiteral("” identifier of an iOS-type OAuth client (Google Cloud Console)."),
            QStringLiteral("Identificador «…") + suffixeGoogle + QStringLiteral("» de un cliente OAuth de tipo iOS (Google Cloud Console)."),
            QStringLiteral("„…") + suffixeGoogle + QStringLiteral("“-Kennung eines OAuth-Clients vom Typ iOS (Google Cloud Console).")};
}
// clang-format on

QList<ChoixReglage> choixMoteur(Language)
{
    QList<ChoixReglage> choix;
    // One choice per WriterBackend in allCases order, stored by rawValue and labelled by
    // writerBackend::label(); the language argument is not used here.
    for (const WriterBackend moteur : writerBackend::allCases) {
        choix.append({writerBackend::rawValue(moteur), writerBackend::label(moteur)});
    }
    return choix;
}

LString moteur()
{
    // Title of the engine choice listed by choixMoteur().
    return {QStringLiteral("Moteur de rédaction"),
            QStringLiteral("Writing engine"),
            QStringLiteral("Motor de redacción"),
            QStringLiteral("Schreib-Engine")};
}

LString cleAnthropic()
{
    // One of the two writing API key labels; which of them applies follows from clesRedaction()
    // for the chosen engine.
    return {QStringLiteral("Clé API Anthropic"),
            QStringLiteral("Anthropic API key"),
            QStringLiteral("Clave API de Anthropic"),
            QStringLiteral("Anthropic-API-Schlüssel")};
}

LString cleDeepInfra()
{
    // This label gives the key to images and translation. It is not among the ClesRedaction cases,
    // so the engine choice never selects it.
    return {QStringLiteral("Clé API DeepInfra (images et traduction)"),
            QStringLiteral("DeepInfra API key (images and translation)"),
            QStringLiteral("Clave API de DeepInfra (imágenes y traducción)"),
            QStringLiteral("DeepInfra-API-Schlüssel (Bilder und Übersetzung)")};
}

LString cleOpenAI()
{
    return {QStringLiteral("Clé API OpenAI"),
            QStringLiteral("OpenAI API key"),
            QStringLiteral("Clave API de OpenAI"),
            QStringLiteral("OpenAI-API-Schlüssel")};
}

LString modeleOpenAI()
{
    return {QStringLiteral("Modèle OpenAI"),
            QStringLiteral("OpenAI model"),
            QStringLiteral("Modelo de OpenAI"),
            QStringLiteral("OpenAI-Modell")};
}

LString adresseDrawThings()
{
    // Labels the image server address; the second line of piedRedaction() expects that server on
    // port 7860.
    return {QStringLiteral("Adresse DrawThings"),
            QStringLiteral("DrawThings address"),
            QStringLiteral("Dirección de DrawThings"),
            QStringLiteral("DrawThings-Adresse")};
}

ClesRedaction clesRedaction(const QString& writerBackend)
{
    // fromSetting() turns the stored string into an engine. Each API engine needs its own key
    // field, and the two command-line engines need none.
    switch (writerBackend::fromSetting(writerBackend)) {
    case WriterBackend::claudeAPI:
        return ClesRedaction::anthropic;
    case WriterBackend::openAI:
        return ClesRedaction::openAI;
    case WriterBackend::claudeCLI:
    case WriterBackend::codexCLI:
        return ClesRedaction::aucune;
    }
    // Reached only if fromSetting() yields a value outside the four cases; the Claude API key is
    // then the one asked for.
    return ClesRedaction::anthropic;
}

// clang-format off
QStringList piedRedaction(const QString& writerBackend, Language language)
{
    QString premiere;
    // The first line depends on which key applies; the second, about the image server, is the same
    // for every engine.
    const ClesRedaction cles = clesRedaction(writerBackend);
    if (cles == ClesRedaction::aucune) {
        premiere = pick(language,
                        QStringLiteral("Utilise la commande claude ou codex installée sur cet ordinateur (abonnement, aucune clé API)."),
                        QStringLiteral("Uses the claude or codex command installed on this computer (subscription, no API key)."),
                        QStringLiteral("Usa el comando claude o codex instalado en este ordenador (suscripción, sin clave API)."),
                        QStringLiteral("Nutzt den auf diesem Computer installierten claude- oder codex-Befehl (Abo, kein API-Schlüssel)."));
    } else {
        // One set of four sentences serves both API engines. It is built with the Anthropic host,
        // and for OpenAI replace() swaps every occurrence of hoteAnthropic in the chosen sentence
        // for hoteOpenAI.
        const QString hote = hoteAnthropic;
        premiere = pick(language,
                        QStringLiteral("Créée sur ") + hote + QStringLiteral(" — conservée dans le trousseau, jamais ailleurs."),
                        QStringLiteral("Created at ") + hote + QStringLiteral(" — stored in the keychain, nowhere else."),
                        QStringLiteral("Creada en ") + hote + QStringLiteral("; se guarda en el llavero, en ningún otro lugar."),
                        QStringLiteral("Erstellt auf ") + hote + QStringLiteral(" — nur im Schlüsselbund gespeichert."));
        if (cles == ClesRedaction::openAI) {
            premiere.replace(hoteAnthropic, hoteOpenAI);
        }
    }
    const QString seconde = pick(language,
                                 QStringLiteral("L'app DrawThings doit être ouverte avec son serveur API activé (port 7860)."),
                                 QStringLiteral("The DrawThings app must be open with its API server enabled (port 7860)."),
                                 QStringLiteral("La app DrawThings debe estar abierta con su servidor API activado (puerto 7860)."),
                                 QStringLiteral("Die DrawThings-App muss mit aktiviertem API-Server geöffnet sein (Port 7860)."));
    // The result always has two lines, the engine line first and the image-server line second.
    return {premiere, seconde};
}
// clang-format on

LString dossierXcode()
{
    // Labels the projects folder that the apps section's explanation describes as the place
    // searched for git repositories.
    return {QStringLiteral("Dossier des apps Xcode"),
            QStringLiteral("Xcode apps folder"),
            QStringLiteral("Carpeta de apps de Xcode"),
            QStringLiteral("Ordner der Xcode-Apps")};
}

LString choisir()
{
    // The trailing … is one ellipsis character, not three dots, in every language.
    return {QStringLiteral("Choisir…"),
            QStringLiteral("Choose…"),
            QStringLiteral("Elegir…"),
            QStringLiteral("Auswählen…")};
}

LString ouvrirFinder()
{
    // Worded for any file manager rather than a single desktop's.
    return {QStringLiteral("Ouvrir dans le gestionnaire de fichiers"),
            QStringLiteral("Reveal in the file manager"),
            QStringLiteral("Mostrar en el gestor de archivos"),
            QStringLiteral("Im Dateimanager zeigen")};
}

LString adresseConsole()
{
    // The table's console explanation notes that this address may also carry the token, though the
    // header is preferable.
    return {QStringLiteral("Adresse du point d'accès"),
            QStringLiteral("Endpoint address"),
            QStringLiteral("Dirección del punto de acceso"),
            QStringLiteral("Adresse des Endpunkts")};
}

LString jetonConsole()
{
    // Says in every language that the token is kept in the keychain, as the console explanation
    // does.
    return {QStringLiteral("Jeton (au trousseau)"),
            QStringLiteral("Token (in keychain)"),
            QStringLiteral("Token (en el llavero)"),
            QStringLiteral("Token (im Schlüsselbund)")};
}

LString agentConsole()
{
    return {QStringLiteral("Agent qui signe les réponses"),
            QStringLiteral("Agent signing the replies"),
            QStringLiteral("Agente que firma las respuestas"),
            QStringLiteral("Agent, der die Antworten signiert")};
}

LString testerConnexion()
{
    return {QStringLiteral("Tester la connexion"),
            QStringLiteral("Test the connection"),
            QStringLiteral("Probar la conexión"),
            QStringLiteral("Verbindung testen")};
}

LString helpdesk()
{
    // Only Spanish translates this word; French, English and German keep Helpdesk.
    return {QStringLiteral("Helpdesk"),
            QStringLiteral("Helpdesk"),
            QStringLiteral("Soporte"),
            QStringLiteral("Helpdesk")};
}

LString boutiques()
{
    // English and German share the same word, Shops.
    return {QStringLiteral("Boutiques"), QStringLiteral("Shops"), QStringLiteral("Tiendas"), QStringLiteral("Shops")};
}

LString version()
{
    // Three languages share the same spelling; only Spanish carries an accent.
    return {QStringLiteral("Version"), QStringLiteral("Version"), QStringLiteral("Versión"), QStringLiteral("Version")};
}

LString titreEssai()
{
    // Title of the test notification that the boutonEssai() label offers to send; corpsEssai()
    // holds its body.
    return {QStringLiteral("Varnetholm vous parle"),
            QStringLiteral("Varnetholm speaking"),
            QStringLiteral("Varnetholm le habla"),
            QStringLiteral("Varnetholm meldet sich")};
}

LString corpsEssai()
{
    return {QStringLiteral("Si vous lisez ceci, les notifications fonctionnent."),
            QStringLiteral("If you are reading this, notifications work."),
            QStringLiteral("Si lee esto, las notificaciones funcionan."),
            QStringLiteral("Wenn Sie das lesen, funktionieren die Mitteilungen.")};
}
} // namespace reglages
