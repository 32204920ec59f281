/*
 * Supplies the built-in help content as eight chapters. Each chapter has a title in French,
 * English, Spanish and German, a short name string, a colour, and a list of help points with their
 * own ids, headings and paragraphs. Two private helpers turn brace lists of four UTF-8 literals
 * into LString and PointAide values. Each public chapter function builds its chapter once in a
 * function-local static and returns a const reference to it. chapitres() calls those eight
 * functions in a fixed order and keeps the results in one list, so that list decides which
 * chapters exist and in which position each appears.
 */
#include "app/help/Aide.h"

#include "platform/ui/theme/Theme.h"

namespace Aide
{
namespace
{
// Holds one piece of text in four languages as raw UTF-8 literals. Aggregate initialisation fills
// the fields by position, and every brace list below relies on the order fr, en, es, de. For
// example, {u8"Le coffre", u8"The vault", u8"La caja fuerte", u8"Der Tresor"} puts "The vault"
// into en. Adding a language means adding a field here, passing it on in lstring, and adding a
// fifth string to every brace list in the file.
struct Texte
{
    // Each pointer is set from a u8 string literal, which has static storage duration. A Texte
    // built as a temporary argument therefore never points at text that has gone away. French is
    // the first string of each brace list.
    const char8_t* fr;
    // English text, the second string of each brace list; quotations in it use the curly “ and ”
    // marks.
    const char8_t* en;
    // Spanish text, the third string. Spanish quotations here use « » with no inner spaces, unlike
    // the French text, which puts a space inside « and ».
    const char8_t* es;
    // German text, the fourth string. German quotations open with „ and close with “, as in „Zu
    // erledigen“, so copying quoted text between languages also means changing the marks.
    const char8_t* de;
};

// Turns a Texte into an LString by decoding each of the four literals into a QString. The strings
// are passed to LString by position in fr, en, es, de order, matching the Texte fields. All four
// arguments have the same type, so swapping two of them here would compile without complaint. It
// would then move one language's text under another for every title and paragraph in every chapter
// at once.
LString lstring(const Texte& texte)
{
    // fromUtf8 decodes the bytes of each u8 literal as UTF-8. Multi-byte characters such as é, ü,
    // ß, « and → therefore arrive as the intended single characters rather than as pairs of
    // Latin-1 characters.
    return LString{QString::fromUtf8(texte.fr),
                   QString::fromUtf8(texte.en),
                   QString::fromUtf8(texte.es),
                   QString::fromUtf8(texte.de)};
}

// Builds one help point from a short id and two Texte values. Each call site passes the short
// heading first and the paragraph second. In point("d2", {u8"À traiter", ...}, {u8"La carte « À
// traiter » liste...", ...}), the four headings go into the PointAide's second field and the four
// paragraphs into its third. Swapping the two brace lists would still compile.
PointAide point(const char* id, const Texte& titre, const Texte& texte)
{
    // fromLatin1 maps each byte of id to one character. That is exact for the plain ASCII ids used
    // here, such as "b5". A non-ASCII id written in UTF-8 would instead come out as several
    // Latin-1 characters.
    return PointAide{QString::fromLatin1(id), lstring(titre), lstring(texte)};
}
} // namespace
// Returns the opening chapter, identified by "presentation", with two points, p1 and p2. The first
// call builds the chapter in a function-local static, and later calls return a reference to that
// same object without rebuilding it. C++ guarantees this initialisation runs only once, even if
// two threads make the first call at the same moment.
const ChapitreAide& presentation()
{
    // Brace initialisation fills ChapitreAide in this order: identifier string, four-language
    // title, short name string, colour, then the list of points. Theme::sky() is evaluated only
    // during this one-time initialisation, not on every call.
    static const ChapitreAide chapitre{
        QStringLiteral("presentation"),
        lstring({u8"À quoi sert Varnetholm",
                 u8"What Varnetholm is for",
                 u8"Para qué sirve Varnetholm",
                 u8"Wozu Varnetholm dient"}),
        QStringLiteral("sparkles"),
        Theme::sky(),
        {
            point("p1",
                  {u8"Une tour de contrôle", u8"A control tower", u8"Una torre de control", u8"Ein Kontrollturm"},
                  {u8"Varnetholm rassemble en un seul endroit la surveillance de vos sites, vos accès, vos sauvegardes "
                   u8"et le suivi de vos apps Xcode. Tout reste sur cet ordinateur : aucune donnée n'est confiée à un "
                   u8"service extérieur.",
                   u8"Varnetholm gathers in one place the monitoring of your sites, your credentials, your backups and "
                   u8"the tracking of your Xcode apps. Everything stays on this computer: no data is handed to an "
                   u8"outside service.",
                   u8"Varnetholm reúne en un solo lugar la vigilancia de sus sitios, sus accesos, sus copias de "
                   u8"seguridad y el seguimiento de sus apps Xcode. Todo se queda en este ordenador: ningún dato se "
                   u8"confía a un servicio externo.",
                   u8"Varnetholm vereint an einem Ort die Überwachung Ihrer Websites, Ihre Zugänge, Ihre Backups und "
                   u8"den Überblick über Ihre Xcode-Apps. Alles bleibt auf diesem Computer: Keine Daten gehen an einen "
                   u8"externen Dienst."}),
            point(
                "p2",
                {u8"Se repérer", u8"Finding your way", u8"Orientarse", u8"Zurechtfinden"},
                {u8"La barre latérale gauche donne accès aux grandes rubriques ; les Réglages et cette aide se "
                 u8"trouvent tout en bas. Un petit « i » bleu, à côté d'un titre, explique la rubrique sans quitter la "
                 u8"page.",
                 u8"The left sidebar gives access to the main sections; Settings and this help are at the very bottom. "
                 u8"A small blue “i” next to a title explains that section without leaving the page.",
                 u8"La barra lateral izquierda da acceso a las secciones principales; los Ajustes y esta ayuda están "
                 u8"abajo del todo. Una pequeña «i» azul junto a un título explica la sección sin salir de la página.",
                 u8"Die linke Seitenleiste führt zu den Hauptbereichen; Einstellungen und diese Hilfe befinden sich "
                 u8"ganz unten. Ein kleines blaues „i“ neben einem Titel erklärt den Bereich, ohne die Seite zu "
                 u8"verlassen."}),
        },
    };
    // The returned reference points at the static, so it stays valid for the rest of the program,
    // and callers may hold on to it.
    return chapitre;
}

// Returns the dashboard chapter, identified by "dashboard", with three points, d1 to d3. It is
// built once on the first call, like every chapter function here. Its d1 text describes the tiles
// and d2 the list of items to handle. If those parts of the dashboard change, both paragraphs need
// updating in all four languages.
const ChapitreAide& tableauDeBord()
{
    // Uses the same Theme::sky() colour as presentation(). The two chapters differ by identifier,
    // title and name string, not by colour.
    static const ChapitreAide chapitre{
        QStringLiteral("dashboard"),
        lstring({u8"Tableau de bord", u8"Dashboard", u8"Panel de control", u8"Übersicht"}),
        QStringLiteral("gauge.with.needle"),
        Theme::sky(),
        {
            point("d1",
                  {u8"Les quatre tuiles", u8"The four tiles", u8"Los cuatro paneles", u8"Die vier Kacheln"},
                  {u8"Les tuiles du haut résument l'essentiel : sites en ligne, alertes, certificats, sauvegardes, "
                   u8"mises à jour. Un clic sur une tuile ouvre la page où agir ; celle des alertes fait défiler "
                   u8"jusqu'à la liste « À traiter ».",
                   u8"The tiles at the top sum up what matters: sites online, alerts, certificates, backups, updates. "
                   u8"Clicking a tile opens the page where you can act on it; the alerts tile scrolls down to the “To "
                   u8"handle” list.",
                   u8"Los paneles de arriba resumen lo esencial: sitios en línea, alertas, certificados, copias de "
                   u8"seguridad, actualizaciones. Un clic en un panel abre la página donde actuar; el de las alertas "
                   u8"baja hasta la lista «Por atender».",
                   u8"Die Kacheln oben fassen das Wichtigste zusammen: erreichbare Websites, Warnungen, Zertifikate, "
                   u8"Backups, Updates. Ein Klick auf eine Kachel öffnet die Seite, auf der Sie handeln können; die "
                   u8"Warnungs-Kachel springt zur Liste „Zu erledigen“."}),
            point(
                "d2",
                {u8"À traiter", u8"To handle", u8"Por atender", u8"Zu erledigen"},
                {u8"La carte « À traiter » liste les incidents en cours : sites en panne ou en alerte, certificats qui "
                 u8"expirent, contenus qui ne répondent plus. Quand une sauvegarde est en retard, un bouton la lance "
                 u8"directement depuis la carte.",
                 u8"The “To handle” card lists the current incidents: sites down or in warning, expiring certificates, "
                 u8"content that no longer answers. When a backup is overdue, a button starts it right from the card.",
                 u8"La tarjeta «Por atender» lista los incidentes en curso: sitios caídos o en alerta, certificados "
                 u8"que caducan, contenidos que ya no responden. Cuando una copia de seguridad está atrasada, un botón "
                 u8"la lanza desde la propia tarjeta.",
                 u8"Die Karte „Zu erledigen“ listet die aktuellen Vorfälle: ausgefallene oder gewarnte Websites, "
                 u8"ablaufende Zertifikate, Inhalte, die nicht mehr antworten. Ist ein Backup überfällig, startet eine "
                 u8"Schaltfläche es direkt von der Karte aus."}),
            point("d3",
                  {u8"Vérification", u8"Checking", u8"Comprobación", u8"Prüfung"},
                  {u8"Le bouton de vérification contrôle d'un coup tous les sites surveillés. Sans rien faire, "
                   u8"Varnetholm refait ce tour automatiquement à l'intervalle choisi dans les réglages de "
                   u8"surveillance, tant que l'application est ouverte.",
                   u8"The check button tests every monitored site at once. Without you doing anything, Varnetholm "
                   u8"repeats this round automatically at the interval chosen in the monitoring settings, as long as "
                   u8"the application is open.",
                   u8"El botón de comprobación revisa de una vez todos los sitios vigilados. Sin que haga nada, "
                   u8"Varnetholm repite esta ronda automáticamente con el intervalo elegido en los ajustes de "
                   u8"vigilancia, mientras la aplicación esté abierta.",
                   u8"Die Prüf-Schaltfläche testet alle überwachten Websites auf einmal. Ohne Ihr Zutun wiederholt "
                   u8"Varnetholm diese Runde automatisch im Intervall aus den Überwachungseinstellungen, solange die "
                   u8"Anwendung geöffnet ist."}),
        },
    };
    // Every call after the first returns this same already-built object.
    return chapitre;
}

// Returns the chapter on sites, detected versions and updates, identified by "sites", with four
// points, s1 to s4. The version numbers quoted in s2 and the arrow example are fixed text in the
// help. They are written out separately in each of the four languages, so changing one example
// means editing it four times.
const ChapitreAide& sitesEtVersions()
{
    // Uses Theme::horizon() for its colour, and this is the only chapter in the file that does.
    static const ChapitreAide chapitre{
        QStringLiteral("sites"),
        lstring({u8"Sites, versions et mises à jour",
                 u8"Sites, versions and updates",
                 u8"Sitios, versiones y actualizaciones",
                 u8"Websites, Versionen und Updates"}),
        QStringLiteral("globe"),
        Theme::horizon(),
        {
            point("s1",
                  {u8"Groupes repliables", u8"Collapsible groups", u8"Grupos plegables", u8"Einklappbare Gruppen"},
                  {u8"Les sites sont rangés par groupes, que l'on replie ou déplie d'un clic sur leur en-tête. La "
                   u8"recherche parcourt aussi les groupes repliés : un site trouvé apparaît même si son groupe est "
                   u8"fermé.",
                   u8"Sites are sorted into groups that fold and unfold with a click on their header. The search also "
                   u8"looks inside folded groups: a matching site shows even when its group is closed.",
                   u8"Los sitios se ordenan en grupos que se pliegan o despliegan con un clic en su encabezado. La "
                   u8"búsqueda también recorre los grupos plegados: un sitio encontrado aparece aunque su grupo esté "
                   u8"cerrado.",
                   u8"Die Websites sind in Gruppen geordnet, die sich per Klick auf ihre Kopfzeile ein- und ausklappen "
                   u8"lassen. Die Suche durchsucht auch eingeklappte Gruppen: Eine gefundene Website erscheint, auch "
                   u8"wenn ihre Gruppe geschlossen ist."}),
            point("s2",
                  {u8"Badges de version", u8"Version badges", u8"Distintivos de versión", u8"Versions-Badges"},
                  {u8"Chaque ligne affiche les versions détectées : « WP 7.0.4 », « Moodle 5.1.1 », « Flarum 1.8.17 », "
                   u8"« FreeScout 1.8.230 ». En turquoise, le logiciel est à jour. En ambre avec une flèche (« 1.8.17 "
                   u8"→ 1.8.19 »), une version plus récente existe.",
                   u8"Each row shows the detected versions: “WP 7.0.4”, “Moodle 5.1.1”, “Flarum 1.8.17”, “FreeScout "
                   u8"1.8.230”. In turquoise, the software is up to date. In amber with an arrow (“1.8.17 → 1.8.19”), "
                   u8"a newer version exists.",
                   u8"Cada línea muestra las versiones detectadas: «WP 7.0.4», «Moodle 5.1.1», «Flarum 1.8.17», "
                   u8"«FreeScout 1.8.230». En turquesa, el software está al día. En ámbar con una flecha («1.8.17 → "
                   u8"1.8.19»), existe una versión más reciente.",
                   u8"Jede Zeile zeigt die erkannten Versionen: „WP 7.0.4“, „Moodle 5.1.1“, „Flarum 1.8.17“, "
                   u8"„FreeScout 1.8.230“. In Türkis ist die Software aktuell. In Bernstein mit Pfeil („1.8.17 → "
                   u8"1.8.19“) gibt es eine neuere Version."}),
            point("s3",
                  {u8"D'où viennent les versions",
                   u8"Where versions come from",
                   u8"De dónde vienen las versiones",
                   u8"Woher die Versionen stammen"},
                  {u8"Les versions sont lues sur la page d'accueil de chaque site pendant la vérification habituelle. "
                   u8"Flarum, Moodle et FreeScout font exception : leurs versions viennent du point d'accès protégé "
                   u8"par jeton indiqué dans les réglages de surveillance.",
                   u8"Versions are read from each site's home page during the usual check. Flarum, Moodle and "
                   u8"FreeScout are the exception: their versions come from the token-protected endpoint set in the "
                   u8"monitoring settings.",
                   u8"Las versiones se leen en la página de inicio de cada sitio durante la comprobación habitual. "
                   u8"Flarum, Moodle y FreeScout son la excepción: sus versiones vienen del punto de acceso protegido "
                   u8"por token indicado en los ajustes de vigilancia.",
                   u8"Die Versionen werden bei der üblichen Prüfung von der Startseite jeder Website gelesen. "
                   u8"Ausnahmen sind Flarum, Moodle und FreeScout: Ihre Versionen kommen vom tokengeschützten Endpunkt "
                   u8"aus den Überwachungseinstellungen."}),
            point(
                "s4",
                {u8"Mettre à jour", u8"Updating", u8"Actualizar", u8"Aktualisieren"},
                {u8"La page d'un site montre une carte des versions détectées ; quand une version plus récente existe, "
                 u8"un bouton ambre ouvre la page d'administration du site pour faire la mise à jour. Varnetholm "
                 u8"n'applique jamais une mise à jour lui-même.",
                 u8"A site's page shows a card of the detected versions; when a newer version exists, an amber button "
                 u8"opens the site's admin page so you can update it there. Varnetholm never applies an update itself.",
                 u8"La página de un sitio muestra una tarjeta con las versiones detectadas; cuando existe una versión "
                 u8"más reciente, un botón ámbar abre la página de administración del sitio para actualizarlo allí. "
                 u8"Varnetholm nunca aplica una actualización por sí mismo.",
                 u8"Die Seite einer Website zeigt eine Karte der erkannten Versionen; gibt es eine neuere Version, "
                 u8"öffnet eine bernsteinfarbene Schaltfläche die Admin-Seite der Website, um dort zu aktualisieren. "
                 u8"Varnetholm spielt nie selbst ein Update ein."}),
        },
    };
    // As with the other chapters, the static lives until the program ends, so the reference
    // returned here never dangles.
    return chapitre;
}

// Returns the vault chapter, identified by "vault", with four points, c1 to c4: what the entries
// hold, where secrets are stored, unlocking, and the vault PDF. c4 says the PDF holds every secret
// in clear text, and z2 in securite() makes the same point in its own words. The two paragraphs
// are independent literals and only stay consistent if edited together.
const ChapitreAide& coffre()
{
    // Theme::amber() is also the colour of appsXcode(). Only the identifier, title, name string
    // and points set this chapter apart from that one.
    static const ChapitreAide chapitre{
        QStringLiteral("vault"),
        lstring({u8"Le coffre", u8"The vault", u8"La caja fuerte", u8"Der Tresor"}),
        QStringLiteral("key.fill"),
        Theme::amber(),
        {
            point("c1",
                  {u8"Ce qu'il contient", u8"What it holds", u8"Qué contiene", u8"Was er enthält"},
                  {u8"Le coffre range vos fiches d'accès : accès aux sites, clés Google et API, boîtes e-mail, bases "
                   u8"de données, affiliations, clés d'IA, réseaux sociaux, maquettes clients et tout le reste.",
                   u8"The vault keeps your credential entries: site access, Google and API keys, e-mail boxes, "
                   u8"databases, affiliate accounts, AI keys, social networks, client mock-ups and everything else.",
                   u8"La caja fuerte guarda sus fichas de acceso: accesos a sitios, claves Google y API, buzones de "
                   u8"correo, bases de datos, afiliaciones, claves de IA, redes sociales, maquetas de clientes y todo "
                   u8"lo demás.",
                   u8"Der Tresor verwahrt Ihre Zugangseinträge: Website-Zugänge, Google- und API-Schlüssel, "
                   u8"E-Mail-Postfächer, Datenbanken, Affiliate-Konten, KI-Schlüssel, soziale Netzwerke, "
                   u8"Kunden-Entwürfe und alles Übrige."}),
            point("c2",
                  {u8"Où vivent les secrets",
                   u8"Where the secrets live",
                   u8"Dónde viven los secretos",
                   u8"Wo die Geheimnisse leben"},
                  {u8"Les mots de passe et les clés privées ne vivent que dans le trousseau du système, le Secret "
                   u8"Service du bureau (GNOME Trousseau ou KWallet). La base de données ne garde que les champs "
                   u8"descriptifs : nom, identifiant, adresse, notes.",
                   u8"Passwords and private keys live only in the system keychain, the desktop's Secret Service (GNOME "
                   u8"Keyring or KWallet). The database keeps only the descriptive fields: name, user name, address, "
                   u8"notes.",
                   u8"Las contraseñas y las claves privadas solo viven en el llavero del sistema, el Secret Service "
                   u8"del escritorio (GNOME Keyring o KWallet). La base de datos solo guarda los campos descriptivos: "
                   u8"nombre, usuario, dirección, notas.",
                   u8"Passwörter und private Schlüssel liegen nur im Schlüsselbund des Systems, dem Secret Service des "
                   u8"Desktops (GNOME Keyring oder KWallet). Die Datenbank speichert nur die beschreibenden Felder: "
                   u8"Name, Benutzername, Adresse, Notizen."}),
            point("c3",
                  {u8"Déverrouillage", u8"Unlocking", u8"Desbloqueo", u8"Entsperren"},
                  {u8"Afficher ou copier un secret demande de vous authentifier : le bureau demande le mot de passe de "
                   u8"votre session, ou votre empreinte si elle est configurée. Le déverrouillage dure tant que "
                   u8"l'application tourne, ou jusqu'au verrouillage automatique fixé dans les réglages. L'œil affiche "
                   u8"le secret, l'icône de copie le place dans le presse-papiers.",
                   u8"Showing or copying a secret asks you to authenticate: the desktop asks for your session "
                   u8"password, or your fingerprint if one is set up. The unlock lasts while the application runs, or "
                   u8"until the automatic lock set in the settings. The eye shows the secret; the copy icon puts it on "
                   u8"the clipboard.",
                   u8"Mostrar o copiar un secreto pide autenticarse: el escritorio pide la contraseña de su sesión, o "
                   u8"su huella si está configurada. El desbloqueo dura mientras la aplicación funcione, o hasta el "
                   u8"bloqueo automático fijado en los ajustes. El ojo muestra el secreto; el icono de copiar lo pone "
                   u8"en el portapapeles.",
                   u8"Zum Anzeigen oder Kopieren eines Geheimnisses müssen Sie sich ausweisen: Der Desktop fragt nach "
                   u8"dem Passwort Ihrer Sitzung oder nach Ihrem Fingerabdruck, falls eingerichtet. Die Entsperrung "
                   u8"gilt, solange die Anwendung läuft, oder bis zur automatischen Sperre aus den Einstellungen. Das "
                   u8"Auge zeigt das Geheimnis, das Kopier-Symbol legt es in die Zwischenablage."}),
            point("c4",
                  {u8"PDF du coffre", u8"Vault PDF", u8"PDF de la caja fuerte", u8"Tresor-PDF"},
                  {u8"Consulter le PDF du coffre n'écrit rien sur le disque ; l'exporter l'enregistre à l'endroit "
                   u8"choisi. Ce PDF contient tous les secrets en clair.",
                   u8"Viewing the vault PDF writes nothing to disk; exporting it saves it where you choose. This PDF "
                   u8"holds every secret in clear text.",
                   u8"Consultar el PDF de la caja fuerte no escribe nada en el disco; exportarlo lo guarda donde usted "
                   u8"elija. Este PDF contiene todos los secretos en claro.",
                   u8"Das Ansehen des Tresor-PDFs schreibt nichts auf die Festplatte; das Exportieren speichert es am "
                   u8"gewählten Ort. Dieses PDF enthält alle Geheimnisse im Klartext."}),
        },
    };
    // The four points appear in the order of their brace list, c1 to c4. Moving a point() call
    // moves the point without changing its id.
    return chapitre;
}

// Returns the largest chapter, identified by "backup", with six points, b1 to b6. They cover the
// shared destination, the two backup buttons, age encryption, expected frequency, restoring, and
// sync folders. b3 and z2 in securite() both describe the age public key. A change to how
// encryption is explained needs edits in both chapters and in all four languages of each.
const ChapitreAide& sauvegardes()
{
    // Theme::ok() gives this chapter its colour, and no other chapter uses it.
    static const ChapitreAide chapitre{
        QStringLiteral("backup"),
        lstring({u8"Sauvegardes et restauration",
                 u8"Backups and restore",
                 u8"Copias de seguridad y restauración",
                 u8"Backups und Wiederherstellung"}),
        QStringLiteral("externaldrive.badge.timemachine"),
        Theme::ok(),
        {
            point("b1",
                  {u8"Deux sauvegardes distinctes",
                   u8"Two distinct backups",
                   u8"Dos copias distintas",
                   u8"Zwei getrennte Backups"},
                  {u8"Les deux sauvegardes partagent le dossier de destination. Les données de l'application vont dans "
                   u8"un dossier versionné avec git ; les dépôts Xcode sont copiés en bundles git complets dans des "
                   u8"dossiers datés.",
                   u8"Both backups share the destination folder. The application data goes into a git-versioned "
                   u8"folder; the Xcode repositories are copied as complete git bundles into dated folders.",
                   u8"Las dos copias comparten la carpeta de destino. Los datos de la aplicación van a una carpeta "
                   u8"versionada con git; los repositorios Xcode se copian como bundles git completos en carpetas "
                   u8"fechadas.",
                   u8"Beide Backups teilen sich den Zielordner. Die Daten der Anwendung kommen in einen mit git "
                   u8"versionierten Ordner; die Xcode-Repositories werden als vollständige git-Bundles in datierte "
                   u8"Ordner kopiert."}),
            point("b2",
                  {u8"Les deux boutons", u8"The two buttons", u8"Los dos botones", u8"Die zwei Schaltflächen"},
                  {u8"« Sauvegarder maintenant » enregistre les données de l'application : sites, groupes, fiches, "
                   u8"secrets et réglages. Le bouton des apps Xcode sauvegarde les dépôts : un travail non validé y "
                   u8"entre par un commit temporaire, défait aussitôt le bundle fait, si bien que vos fichiers et "
                   u8"votre branche restent tels quels.",
                   u8"“Back up now” saves the application data: sites, groups, entries, secrets and settings. The "
                   u8"Xcode apps button backs up the repositories: uncommitted work goes in through a temporary "
                   u8"commit, undone as soon as the bundle is made, so your files and your branch stay as they were.",
                   u8"«Hacer copia ahora» guarda los datos de la aplicación: sitios, grupos, fichas, secretos y "
                   u8"ajustes. El botón de las apps Xcode copia los repositorios: el trabajo sin confirmar entra "
                   u8"mediante un commit temporal, deshecho en cuanto se crea el bundle, de modo que sus archivos y su "
                   u8"rama quedan como estaban.",
                   u8"„Jetzt sichern“ speichert die Daten der Anwendung: Websites, Gruppen, Einträge, Geheimnisse und "
                   u8"Einstellungen. Die Schaltfläche der Xcode-Apps sichert die Repositories: Nicht committete Arbeit "
                   u8"kommt über einen temporären Commit hinein, der gleich nach dem Bundle rückgängig gemacht wird, "
                   u8"sodass Ihre Dateien und Ihr Branch unverändert bleiben."}),
            point(
                "b3",
                {u8"Le chiffrement (clés age)",
                 u8"Encryption (age keys)",
                 u8"El cifrado (claves age)",
                 u8"Verschlüsselung (age-Schlüssel)"},
                {u8"La clé publique age chiffre chaque fichier de sauvegarde ; la clé privée, gardée dans le trousseau "
                 u8"du système, ne sert qu'à restaurer. Gardez-en une copie hors de cet ordinateur : sans elle, aucune "
                 u8"sauvegarde ne peut être relue.",
                 u8"The age public key encrypts every backup file; the private key, kept in the system keychain, is "
                 u8"only used to restore. Keep a copy of it off this computer: without it, no backup can be read back.",
                 u8"La clave pública age cifra cada archivo de copia; la clave privada, guardada en el llavero del "
                 u8"sistema, solo sirve para restaurar. Guarde una copia fuera de este ordenador: sin ella, ninguna "
                 u8"copia puede leerse.",
                 u8"Der öffentliche age-Schlüssel verschlüsselt jede Backup-Datei; der private Schlüssel, im "
                 u8"Schlüsselbund des Systems verwahrt, dient nur der Wiederherstellung. Bewahren Sie eine Kopie "
                 u8"außerhalb dieses Computers auf: Ohne ihn lässt sich kein Backup mehr lesen."}),
            point(
                "b4",
                {u8"Fréquence et alerte", u8"Frequency and alert", u8"Frecuencia y alerta", u8"Häufigkeit und Warnung"},
                {u8"La fréquence attendue ne déclenche rien : elle sert seulement de repère. Le tableau de bord montre "
                 u8"un retard en ambre, et en rouge quand aucune sauvegarde n'a jamais été faite.",
                 u8"The expected frequency triggers nothing: it only sets a reference. The dashboard shows lateness in "
                 u8"amber, and in red when no backup was ever made.",
                 u8"La frecuencia esperada no lanza nada: solo sirve de referencia. El panel de control muestra el "
                 u8"retraso en ámbar, y en rojo cuando nunca se ha hecho ninguna copia.",
                 u8"Die erwartete Häufigkeit löst nichts aus: Sie dient nur als Richtwert. Die Übersicht zeigt eine "
                 u8"Verspätung in Bernstein, und in Rot, wenn noch nie ein Backup gemacht wurde."}),
            point(
                "b5",
                {u8"Restaurer", u8"Restoring", u8"Restaurar", u8"Wiederherstellen"},
                {u8"« Restaurer une sauvegarde… » demande le fichier (ou simplement le dossier) de sauvegarde, "
                 u8"déchiffre avec votre clé privée et réinjecte sites, groupes, accès et secrets. La restauration "
                 u8"ajoute et met à jour, mais ne supprime jamais : une fiche créée depuis la sauvegarde reste "
                 u8"intacte, et un secret existant n'est pas écrasé par du vide.",
                 u8"“Restore a backup…” asks for the backup file (or simply the folder), decrypts it with your private "
                 u8"key and re-injects sites, groups, credentials and secrets. Restoring adds and updates, but never "
                 u8"deletes: an entry created since the backup is left intact, and an existing secret is not "
                 u8"overwritten with nothing.",
                 u8"«Restaurar una copia…» pide el archivo (o simplemente la carpeta) de copia, descifra con su clave "
                 u8"privada y reinyecta sitios, grupos, accesos y secretos. La restauración añade y actualiza, pero "
                 u8"nunca elimina: una ficha creada después de la copia queda intacta, y un secreto existente no se "
                 u8"sobrescribe con nada.",
                 u8"„Backup wiederherstellen …“ fragt nach der Backup-Datei (oder einfach dem Ordner), entschlüsselt "
                 u8"sie mit Ihrem privaten Schlüssel und spielt Websites, Gruppen, Zugänge und Geheimnisse zurück. Die "
                 u8"Wiederherstellung fügt hinzu und aktualisiert, löscht aber nie: Ein seit dem Backup erstellter "
                 u8"Eintrag bleibt unangetastet, und ein vorhandenes Geheimnis wird nicht durch Leeres ersetzt."}),
            point("b6",
                  {u8"Le piège du nuage", u8"The cloud pitfall", u8"La trampa de la nube", u8"Die Cloud-Falle"},
                  {u8"Un dossier de destination placé dans un dossier de synchronisation (pCloud, Dropbox) ne "
                   u8"fonctionne que si le service tourne. Varnetholm le vérifie pour pCloud et refuse de sauvegarder "
                   u8"quand il n'est pas lancé.",
                   u8"A destination inside a sync-service folder (pCloud, Dropbox) only works while that service runs. "
                   u8"Varnetholm checks this for pCloud and refuses to back up when it is not running.",
                   u8"Una carpeta de destino dentro de una carpeta de sincronización (pCloud, Dropbox) solo funciona "
                   u8"si el servicio está en marcha. Varnetholm lo comprueba para pCloud y se niega a hacer la copia "
                   u8"cuando no lo está.",
                   u8"Ein Zielordner in einem Sync-Ordner (pCloud, Dropbox) funktioniert nur, solange der Dienst "
                   u8"läuft. Varnetholm prüft das für pCloud und verweigert das Backup, wenn er nicht läuft."}),
        },
    };
    // b5 and b6 are the only point ids in the file that go past 4. Ids only need to be spelled out
    // in the point() calls, so adding a b7 means one more point() entry before this closing brace.
    return chapitre;
}

// Returns the Xcode apps chapter, identified by "xcode", with two points, x1 and x2. The French
// and Spanish titles are the same text, "Apps Xcode". Texte still needs all four entries filled,
// since lstring decodes each field separately and nothing falls back to another language.
const ChapitreAide& appsXcode()
{
    // Takes Theme::amber(), the same colour as coffre().
    static const ChapitreAide chapitre{
        QStringLiteral("xcode"),
        lstring({u8"Apps Xcode", u8"Xcode apps", u8"Apps Xcode", u8"Xcode-Apps"}),
        QStringLiteral("hammer.fill"),
        Theme::amber(),
        {
            point("x1",
                  {u8"Vue d'ensemble de vos projets",
                   u8"Overview of your projects",
                   u8"Vista general de sus proyectos",
                   u8"Überblick über Ihre Projekte"},
                  {u8"Varnetholm parcourt le dossier de projets choisi dans les réglages et montre pour chaque projet "
                   u8"sa version, son identifiant, son icône, l'état de son dépôt git et sa fiche sur l'App Store "
                   u8"quand elle existe.",
                   u8"Varnetholm scans the projects folder chosen in the settings and shows for each project its "
                   u8"version, its identifier, its icon, the state of its git repository and its App Store listing "
                   u8"when there is one.",
                   u8"Varnetholm recorre la carpeta de proyectos elegida en los ajustes y muestra para cada proyecto "
                   u8"su versión, su identificador, su icono, el estado de su repositorio git y su ficha en la App "
                   u8"Store cuando existe.",
                   u8"Varnetholm durchsucht den in den Einstellungen gewählten Projektordner und zeigt zu jedem "
                   u8"Projekt Version, Kennung, Symbol, den Zustand seines git-Repositorys und seinen "
                   u8"App-Store-Eintrag, falls vorhanden."}),
            point("x2",
                  {u8"Git n'est pas une sauvegarde",
                   u8"Git is not a backup",
                   u8"Git no es una copia de seguridad",
                   u8"Git ist kein Backup"},
                  {u8"Un dépôt git vit sur le même disque que votre travail : une panne ou une erreur les emporte "
                   u8"ensemble. La sauvegarde chiffrée des dépôts en garde une copie complète, historique compris, "
                   u8"dans le dossier de sauvegarde.",
                   u8"A git repository lives on the same disk as your work: a failure or a mistake takes both at once. "
                   u8"The encrypted repository backup keeps a complete copy, history included, in the backup folder.",
                   u8"Un repositorio git vive en el mismo disco que su trabajo: una avería o un error se llevan ambos "
                   u8"a la vez. La copia cifrada de los repositorios guarda una copia completa, historial incluido, en "
                   u8"la carpeta de copias.",
                   u8"Ein git-Repository liegt auf derselben Festplatte wie Ihre Arbeit: Ein Defekt oder ein Fehler "
                   u8"trifft beide zugleich. Das verschlüsselte Repository-Backup bewahrt eine vollständige Kopie samt "
                   u8"Verlauf im Backup-Ordner auf."}),
        },
    };
    // x2 refers back to the repository backup described in b1 and b2 of sauvegardes(). The three
    // paragraphs are separate literals and stay consistent only if edited together.
    return chapitre;
}

// Returns the analytics and writing chapter, identified by "analytics", with three points, a1 to
// a3: Google Analytics setup, the article engine, and images. The a1 heading is the same in all
// four languages but still takes four entries. Its body repeats the property example
// "properties/123456789" in every language, so a change to that format must be made four times.
const ChapitreAide& analyseEtRedaction()
{
    // The colour comes from ThemeColor::fixed with a literal string, not from a Theme accessor.
    // This is the only chapter whose colour is written inline, so changing it means editing the
    // string here.
    static const ChapitreAide chapitre{
        QStringLiteral("analytics"),
        lstring({u8"Analyse et rédaction",
                 u8"Analytics and writing",
                 u8"Analítica y redacción",
                 u8"Analyse und Redaktion"}),
        QStringLiteral("chart.bar.xaxis"),
        ThemeColor::fixed(QStringLiteral("7c5cff")),
        {
            point("a1",
                  {u8"Google Analytics", u8"Google Analytics", u8"Google Analytics", u8"Google Analytics"},
                  {u8"Créez un identifiant client OAuth dans la console Google Cloud et collez-le dans les réglages "
                   u8"Google. Chaque site porte ensuite l'identifiant de sa propriété GA4, sous la forme « "
                   u8"properties/123456789 ».",
                   u8"Create an OAuth client ID in the Google Cloud console and paste it into the Google settings. "
                   u8"Each site then carries its GA4 property ID, in the form “properties/123456789”.",
                   u8"Cree un ID de cliente OAuth en la consola de Google Cloud y péguelo en los ajustes de Google. "
                   u8"Cada sitio lleva después el ID de su propiedad GA4, con la forma «properties/123456789».",
                   u8"Erstellen Sie in der Google-Cloud-Konsole eine OAuth-Client-ID und fügen Sie sie in die "
                   u8"Google-Einstellungen ein. Jede Website trägt dann die ID ihrer GA4-Property in der Form "
                   u8"„properties/123456789“."}),
            point("a2",
                  {u8"Moteur de rédaction", u8"Writing engine", u8"Motor de redacción", u8"Redaktions-Engine"},
                  {u8"Les articles peuvent être rédigés avec l'API Claude, l'API OpenAI ou un outil en ligne de "
                   u8"commande. Le moteur et ses clés se choisissent dans les réglages de rédaction ; les clés sont "
                   u8"gardées dans le trousseau du système.",
                   u8"Articles can be written with the Claude API, the OpenAI API or a command-line tool. The engine "
                   u8"and its keys are chosen in the writing settings; the keys are kept in the system keychain.",
                   u8"Los artículos pueden redactarse con la API de Claude, la API de OpenAI o una herramienta de "
                   u8"línea de comandos. El motor y sus claves se eligen en los ajustes de redacción; las claves se "
                   u8"guardan en el llavero del sistema.",
                   u8"Artikel lassen sich mit der Claude-API, der OpenAI-API oder einem Kommandozeilen-Werkzeug "
                   u8"schreiben. Engine und Schlüssel wählen Sie in den Redaktionseinstellungen; die Schlüssel liegen "
                   u8"im Schlüsselbund des Systems."}),
            point("a3",
                  {u8"Images", u8"Images", u8"Imágenes", u8"Bilder"},
                  {u8"Les illustrations viennent de Draw Things, lancé sur votre machine avec son serveur d'API "
                   u8"activé. Son adresse se règle dans les réglages de rédaction.",
                   u8"Illustrations come from Draw Things, running on your machine with its API server turned on. Its "
                   u8"address is set in the writing settings.",
                   u8"Las ilustraciones vienen de Draw Things, en marcha en su equipo con su servidor de API activado. "
                   u8"Su dirección se ajusta en los ajustes de redacción.",
                   u8"Die Illustrationen stammen von Draw Things, das auf Ihrem Rechner mit eingeschaltetem API-Server "
                   u8"läuft. Seine Adresse legen Sie in den Redaktionseinstellungen fest."}),
        },
    };
    // a2 names the writing settings and the system keychain. z1 in securite() lists the outgoing
    // connections, including the AI APIs. Adding an engine may call for edits in both chapters.
    return chapitre;
}

// Returns the privacy and security chapter, identified by "security", with two points, z1 and z2.
// It is the last chapter in the list built by chapitres().
const ChapitreAide& securite()
{
    // Theme::down() supplies the colour, and only this chapter uses it. Its point ids use the
    // prefix z, which keeps them distinct from the s ids of sitesEtVersions(). With that, every
    // point id in the file is unique across chapters.
    static const ChapitreAide chapitre{
        QStringLiteral("security"),
        lstring({u8"Confidentialité et sécurité",
                 u8"Privacy and security",
                 u8"Privacidad y seguridad",
                 u8"Datenschutz und Sicherheit"}),
        QStringLiteral("lock.shield.fill"),
        Theme::down(),
        {
            point("z1",
                  {u8"Rien ne sort d'ici",
                   u8"Nothing leaves this computer",
                   u8"Nada sale de aquí",
                   u8"Nichts verlässt diesen Computer"},
                  {u8"Vos accès ne sont envoyés à aucun serveur. Les seules connexions sortantes sont : la "
                   u8"vérification de vos propres sites, les catalogues de versions officielles, l'API Google "
                   u8"Analytics si vous la connectez, et les API d'IA si vous rédigez un article.",
                   u8"Your credentials are sent to no server. The only outgoing connections are: checking your own "
                   u8"sites, the official version catalogues, the Google Analytics API if you connect it, and the AI "
                   u8"APIs if you write an article.",
                   u8"Sus accesos no se envían a ningún servidor. Las únicas conexiones salientes son: la comprobación "
                   u8"de sus propios sitios, los catálogos de versiones oficiales, la API de Google Analytics si la "
                   u8"conecta, y las API de IA si redacta un artículo.",
                   u8"Ihre Zugänge werden an keinen Server gesendet. Die einzigen ausgehenden Verbindungen sind: die "
                   u8"Prüfung Ihrer eigenen Websites, die offiziellen Versionskataloge, die Google-Analytics-API, "
                   u8"falls Sie sie verbinden, und die KI-APIs, falls Sie einen Artikel schreiben."}),
            point("z2",
                  {u8"Les deux copies à protéger",
                   u8"The two copies to protect",
                   u8"Las dos copias a proteger",
                   u8"Die zwei zu schützenden Kopien"},
                  {u8"Le PDF du coffre et les sauvegardes non chiffrées contiennent tout en clair. Renseignez une clé "
                   u8"publique age pour chiffrer les sauvegardes, et rangez le PDF comme un trousseau de clés.",
                   u8"The vault PDF and unencrypted backups hold everything in clear text. Set an age public key to "
                   u8"encrypt the backups, and store the PDF like a set of keys.",
                   u8"El PDF de la caja fuerte y las copias sin cifrar contienen todo en claro. Indique una clave "
                   u8"pública age para cifrar las copias, y guarde el PDF como un juego de llaves.",
                   u8"Das Tresor-PDF und unverschlüsselte Backups enthalten alles im Klartext. Hinterlegen Sie einen "
                   u8"öffentlichen age-Schlüssel, um die Backups zu verschlüsseln, und verwahren Sie das PDF wie einen "
                   u8"Schlüsselbund."}),
        },
    };
    // The chapter holds only its two points, in the order listed, z1 then z2.
    return chapitre;
}

// Returns all help chapters in display order: presentation, dashboard, sites, vault, backup,
// xcode, analytics, security. The first call builds the list by calling each of the eight chapter
// functions. Any of those that has not run yet builds its own static at that moment, so the first
// call to chapitres() constructs every chapter.
const QList<ChapitreAide>& chapitres()
{
    // Each element is initialised from the reference returned by a chapter function. A QList built
    // from a brace list holds its own ChapitreAide values alongside the per-function statics. A
    // new chapter needs both its own function and an entry here, or chapitres() will never return
    // it. Its position in this brace list becomes its position in the result.
    static const QList<ChapitreAide> tous{presentation(),
                                          tableauDeBord(),
                                          sitesEtVersions(),
                                          coffre(),
                                          sauvegardes(),
                                          appsXcode(),
                                          analyseEtRedaction(),
                                          securite()};
    // Every call returns a const reference to the same list, so callers cannot add, remove or
    // reorder chapters at run time.
    return tous;
}
} // namespace Aide
