/*
 * Tests the help content and its page. Aide::chapitres gives eight chapters in a fixed order, each
 * with points whose title and text exist in every language. chapitresFiltres filters them by a
 * query in the interface language, and helpContent turns the filtered chapters plus the set of
 * cards the user opened into cards with an open flag and the page's texts. HelpView shows those
 * cards and is inspected through object names built from chapter and point ids (enTete_, corps_,
 * carte_, titre_). Tests set the language in AppSettings before building a view, because the view
 * reads it there.
 */
#include "app/help/HelpContent.h"

#include "app/help/HelpView.h"
#include "fakes/DesktopWording.h"
#include "fakes/net/RecordingWebHandler.h"
#include "model/AppSettings.h"
#include "platform/ui/theme/Theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Chapter ids in order, so whole lists compare in one expectation.
QStringList chapterIds(const QList<ChapitreAide>& chapitres)
{
    QStringList out;
    for (const ChapitreAide& chapitre : chapitres) {
        out.append(chapitre.id);
    }
    return out;
}

// Point ids of one chapter, in order.
QStringList pointIds(const ChapitreAide& chapitre)
{
    QStringList out;
    for (const PointAide& point : chapitre.points) {
        out.append(point.id);
    }
    return out;
}

// Expected order of Aide::chapitres(), which is also what an empty or blank query returns.
const QStringList allChapters{QStringLiteral("presentation"),
                              QStringLiteral("dashboard"),
                              QStringLiteral("sites"),
                              QStringLiteral("vault"),
                              QStringLiteral("backup"),
                              QStringLiteral("xcode"),
                              QStringLiteral("analytics"),
                              QStringLiteral("security")};
} // namespace

TEST(Aide, ChaptersAndPointsInOrderWithTheirLook)
{
    const QList<ChapitreAide>& chapitres = Aide::chapitres();
    EXPECT_EQ(chapterIds(chapitres), allChapters);
    // Row i holds the expected point ids of chapter i.
    const QStringList points[] = {
        {"p1", "p2"},
        {"d1", "d2", "d3"},
        {"s1", "s2", "s3", "s4"},
        {"c1", "c2", "c3", "c4"},
        {"b1", "b2", "b3", "b4", "b5", "b6"},
        {"x1", "x2"},
        {"a1", "a2", "a3"},
        {"z1", "z2"},
    };
    // Fatal, because the loop indexes points[i] and needs exactly eight chapters.
    ASSERT_EQ(chapitres.size(), 8);
    QSet<QString> seen;
    for (qsizetype i = 0; i < chapitres.size(); ++i) {
        SCOPED_TRACE(chapitres[i].id.toStdString());
        EXPECT_EQ(pointIds(chapitres[i]), points[i]);
        for (const PointAide& point : chapitres[i].points) {
            // seen spans all chapters, so point ids must be unique across the whole help and not
            // just within a chapter.
            EXPECT_FALSE(seen.contains(point.id));
            seen.insert(point.id);
            for (const Language language : language::allCases) {
                // Every language needs a non-empty title and text, so a point left untranslated
                // fails.
                EXPECT_FALSE(point.titre.in(language).isEmpty());
                EXPECT_FALSE(point.texte.in(language).isEmpty());
            }
        }
    }
    // 2+3+4+4+6+2+3+2 = 26 points in all.
    EXPECT_EQ(seen.size(), 26);

    // Each named accessor must be the same chapter as the one at the same index in chapitres(),
    // with that icon symbol and theme colour.
    const std::tuple<const ChapitreAide*, const char*, ThemeColor> looks[] = {
        {&Aide::presentation(), "sparkles", Theme::sky()},
        {&Aide::tableauDeBord(), "gauge.with.needle", Theme::sky()},
        {&Aide::sitesEtVersions(), "globe", Theme::horizon()},
        {&Aide::coffre(), "key.fill", Theme::amber()},
        {&Aide::sauvegardes(), "externaldrive.badge.timemachine", Theme::ok()},
        {&Aide::appsXcode(), "hammer.fill", Theme::amber()},
        {&Aide::analyseEtRedaction(), "chart.bar.xaxis", ThemeColor::fixed(QStringLiteral("7c5cff"))},
        {&Aide::securite(), "lock.shield.fill", Theme::down()},
    };
    for (qsizetype i = 0; i < 8; ++i) {
        const auto& [chapitre, icone, couleur] = looks[i];
        SCOPED_TRACE(icone);
        EXPECT_EQ(chapitre->id, chapitres[i].id);
        EXPECT_EQ(chapitre->icone, QString::fromUtf8(icone));
        EXPECT_EQ(chapitre->couleur, couleur);
    }
    // LString compares its four texts in the order fr, en, es, de.
    EXPECT_EQ(Aide::coffre().titre,
              (LString{QStringLiteral("Le coffre"),
                       QStringLiteral("The vault"),
                       QStringLiteral("La caja fuerte"),
                       QStringLiteral("Der Tresor")}));
}

TEST(Aide, QuotedBodiesAreWordForWord)
{
    struct Case
    {
        const char* id;
        // Four texts in language::allCases order; u8 literals keep the accents and quote marks as
        // UTF-8.
        const char8_t* texts[4];
    };
    const Case cases[] = {
        {"p2",
         {u8"La barre latérale gauche donne accès aux grandes rubriques ; les Réglages et cette aide se trouvent tout "
          u8"en bas. Un petit « i » bleu, à côté d'un titre, explique la rubrique sans quitter la page.",
          u8"The left sidebar gives access to the main sections; Settings and this help are at the very bottom. A "
          u8"small blue “i” next to a title explains that section without leaving the page.",
          u8"La barra lateral izquierda da acceso a las secciones principales; los Ajustes y esta ayuda están abajo "
          u8"del todo. Una pequeña «i» azul junto a un título explica la sección sin salir de la página.",
          u8"Die linke Seitenleiste führt zu den Hauptbereichen; Einstellungen und diese Hilfe befinden sich ganz "
          u8"unten. Ein kleines blaues „i“ neben einem Titel erklärt den Bereich, ohne die Seite zu verlassen."}},
        {"s2",
         {u8"Chaque ligne affiche les versions détectées : « WP 7.0.4 », « Moodle 5.1.1 », « Flarum 1.8.17 », « "
          u8"FreeScout 1.8.230 ». En turquoise, le logiciel est à jour. En ambre avec une flèche (« 1.8.17 → 1.8.19 "
          u8"»), une version plus récente existe.",
          u8"Each row shows the detected versions: “WP 7.0.4”, “Moodle 5.1.1”, “Flarum 1.8.17”, “FreeScout 1.8.230”. "
          u8"In turquoise, the software is up to date. In amber with an arrow (“1.8.17 → 1.8.19”), a newer version "
          u8"exists.",
          u8"Cada línea muestra las versiones detectadas: «WP 7.0.4», «Moodle 5.1.1», «Flarum 1.8.17», «FreeScout "
          u8"1.8.230». En turquesa, el software está al día. En ámbar con una flecha («1.8.17 → 1.8.19»), existe una "
          u8"versión más reciente.",
          u8"Jede Zeile zeigt die erkannten Versionen: „WP 7.0.4“, „Moodle 5.1.1“, „Flarum 1.8.17“, „FreeScout "
          u8"1.8.230“. In Türkis ist die Software aktuell. In Bernstein mit Pfeil („1.8.17 → 1.8.19“) gibt es eine "
          u8"neuere Version."}},
        {"b5",
         {u8"« Restaurer une sauvegarde… » demande le fichier (ou simplement le dossier) de sauvegarde, déchiffre avec "
          u8"votre clé privée et réinjecte sites, groupes, accès et secrets. La restauration ajoute et met à jour, "
          u8"mais ne supprime jamais : une fiche créée depuis la sauvegarde reste intacte, et un secret existant n'est "
          u8"pas écrasé par du vide.",
          u8"“Restore a backup…” asks for the backup file (or simply the folder), decrypts it with your private key "
          u8"and re-injects sites, groups, credentials and secrets. Restoring adds and updates, but never deletes: an "
          u8"entry created since the backup is left intact, and an existing secret is not overwritten with nothing.",
          u8"«Restaurar una copia…» pide el archivo (o simplemente la carpeta) de copia, descifra con su clave privada "
          u8"y reinyecta sitios, grupos, accesos y secretos. La restauración añade y actualiza, pero nunca elimina: "
          u8"una ficha creada después de la copia queda intacta, y un secreto existente no se sobrescribe con nada.",
          u8"„Backup wiederherstellen …“ fragt nach der Backup-Datei (oder einfach dem Ordner), entschlüsselt sie mit "
          u8"Ihrem privaten Schlüssel und spielt Websites, Gruppen, Zugänge und Geheimnisse zurück. Die "
          u8"Wiederherstellung fügt hinzu und aktualisiert, löscht aber nie: Ein seit dem Backup erstellter Eintrag "
          u8"bleibt unangetastet, und ein vorhandenes Geheimnis wird nicht durch Leeres ersetzt."}},
        {"z1",
         {u8"Vos accès ne sont envoyés à aucun serveur. Les seules connexions sortantes sont : la vérification de vos "
          u8"propres sites, les catalogues de versions officielles, l'API Google Analytics si vous la connectez, et "
          u8"les API d'IA si vous rédigez un article.",
          u8"Your credentials are sent to no server. The only outgoing connections are: checking your own sites, the "
          u8"official version catalogues, the Google Analytics API if you connect it, and the AI APIs if you write an "
          u8"article.",
          u8"Sus accesos no se envían a ningún servidor. Las únicas conexiones salientes son: la comprobación de sus "
          u8"propios sitios, los catálogos de versiones oficiales, la API de Google Analytics si la conecta, y las API "
          u8"de IA si redacta un artículo.",
          u8"Ihre Zugänge werden an keinen Server gesendet. Die einzigen ausgehenden Verbindungen sind: die Prüfung "
          u8"Ihrer eigenen Websites, die offiziellen Versionskataloge, die Google-Analytics-API, falls Sie sie "
          u8"verbinden, und die KI-APIs, falls Sie einen Artikel schreiben."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const PointAide* found = nullptr;
        // Scans every chapter without breaking out. Ids are unique (checked above), so at most one
        // point matches.
        for (const ChapitreAide& chapitre : Aide::chapitres()) {
            for (const PointAide& point : chapitre.points) {
                if (point.id == QLatin1String(c.id)) {
                    found = &point;
                }
            }
        }
        ASSERT_NE(found, nullptr);
        for (qsizetype i = 0; i < 4; ++i) {
            // Relies on allCases listing languages in the same order as texts.
            const Language language = language::allCases[i];
            // Compared as UTF-8 bytes, so every accent and quote mark must match exactly. The cast
            // is needed because char8_t is a distinct type from char.
            EXPECT_EQ(found->texte.in(language).toUtf8(), QByteArray(reinterpret_cast<const char*>(c.texts[i])));
        }
    }
}

TEST(HelpContent, SearchKeepsWholeChaptersMatchingPointsOrNothing)
{
    struct Case
    {
        const char* name;
        const char* query;
        Language language;
        QStringList chapters;
        QStringList pointsOfFirst; // empty: not checked
    };
    const Case cases[] = {
        {"empty", "", Language::fr, allChapters, {"p1", "p2"}},
        {"spaces only", "   ", Language::fr, allChapters, {}},
        {"tabs and spaces", " \t ", Language::en, allChapters, {}},
        // The vault chapter whole; the security chapter keeps only its point on the vault PDF.
        {"capitals match the chapter title", "VAULT", Language::en, {"vault", "security"}, {"c1", "c2", "c3", "c4"}},
        {"trimmed before matching", "  vault\t", Language::en, {"vault", "security"}, {"c1", "c2", "c3", "c4"}},
        {"a word of one body", "pcloud", Language::en, {"backup"}, {"b6"}},
        {"accents count", "securite", Language::fr, {}, {}},
        {"with its accents", "sécurité", Language::fr, {"security"}, {"z1", "z2"}},
        {"only the interface language", "vault", Language::fr, {}, {}},
        {"a point title", "zurechtfinden", Language::de, {"presentation"}, {"p2"}},
        {"nothing matches", "zzqx", Language::es, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<ChapitreAide> shown = chapitresFiltres(QString::fromUtf8(c.query), c.language);
        EXPECT_EQ(chapterIds(shown), c.chapters);
        // The first chapter's points are checked only when a row lists them and the search showed
        // something.
        if (!c.pointsOfFirst.isEmpty() && !shown.isEmpty()) {
            EXPECT_EQ(pointIds(shown.constFirst()), c.pointsOfFirst);
        }
        // Whenever security comes second, it must have been cut down to its z2 point alone.
        if (shown.size() == 2 && shown[1].id == QLatin1String("security")) {
            EXPECT_EQ(pointIds(shown[1]), QStringList{QStringLiteral("z2")});
        }
    }
}

TEST(HelpContent, CardsAreOpenDuringAnySearchOrWhenOpenedByTheUser)
{
    // The cards the user opened, outside any search.
    const QSet<QString> ouverts{QStringLiteral("presentation"), QStringLiteral("backup")};
    struct Case
    {
        const char* query;
        QStringList open;
    };
    const Case cases[] = {
        {"", {"presentation", "backup"}},
        {"   ", allChapters}, // a raw text of spaces is a search: every card is open
        {"pcloud", {"backup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // With an empty query only the user's cards are open. A blank query counts as a search, so
        // every card opens. "pcloud" keeps only the backup card, and opens it.
        const HelpContent content = helpContent(QString::fromUtf8(c.query), ouverts, Language::en);
        QStringList open;
        for (const HelpCard& carte : content.cartes) {
            if (carte.ouvert) {
                open.append(carte.chapitre.id);
            }
        }
        EXPECT_EQ(open, c.open);
    }
    const HelpContent german = helpContent(QString(), {}, Language::de);
    EXPECT_EQ(german.titre, QStringLiteral("Hilfe"));
    EXPECT_EQ(german.invite, QStringLiteral("Hilfe durchsuchen"));
    EXPECT_EQ(german.piedQuestion, QStringLiteral("Eine Frage, die hier fehlt?"));
    // Only the scheme of the link is pinned.
    EXPECT_EQ(german.lienAdresse.left(8), QStringLiteral("https://"));
}

TEST(HelpView, TheFirstChapterStartsOpenAndHeadersToggle)
{
    AppSettings::shared().setLanguageChoice(QStringLiteral("en"));
    HelpView view;
    view.resize(800, 600);
    view.show();
    // A body widget exists only while its card is open, so its presence tells whether the card is
    // open.
    const auto bodyShown = [&view](const char* id) {
        return view.findChild<QWidget*>(QStringLiteral("corps_") + QLatin1String(id)) != nullptr;
    };
    // A fresh view opens the first chapter and no other.
    EXPECT_EQ(view.ouverts(), QSet<QString>{QStringLiteral("presentation")});
    EXPECT_TRUE(bodyShown("presentation"));
    EXPECT_FALSE(bodyShown("vault"));

    // Clicking a header toggles its card: vault opens here, and presentation closes below.
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("enTete_vault")), Qt::LeftButton);
    EXPECT_TRUE(bodyShown("vault"));
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("enTete_presentation")), Qt::LeftButton);
    EXPECT_FALSE(bodyShown("presentation"));
    EXPECT_EQ(view.ouverts(), QSet<QString>{QStringLiteral("vault")});

    // A search shows only what matches, every card open; clearing it brings back the user's choice.
    view.rechercheField()->setText(QStringLiteral("pcloud"));
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("titre_b6"))->text(), QStringLiteral("The cloud pitfall"));
    // A point that does not match gets no widget, and neither does a chapter with no match.
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("titre_b5")), nullptr);
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("carte_vault")), nullptr);
    view.rechercheField()->setText(QStringLiteral("no such words"));
    // With no match at all, the no-results label appears and the footer stays.
    ASSERT_NE(view.findChild<QLabel*>(QStringLiteral("aucunResultatLabel")), nullptr);
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("aucunResultatLabel"))->text(),
              QStringLiteral("No chapter matches this search."));
    EXPECT_NE(view.findChild<QWidget*>(QStringLiteral("piedAide")), nullptr);
    // Clearing the search brings back the user's choice: vault open, presentation closed.
    view.rechercheField()->clear();
    EXPECT_TRUE(bodyShown("vault"));
    EXPECT_FALSE(bodyShown("presentation"));

    RecordingWebHandler browser;
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("siteLink")), Qt::LeftButton);
    // The link click must hand exactly the content's lienAdresse to the recording handler.
    EXPECT_EQ(browser.openedTexts(), QStringList{helpContent(QString(), {}, Language::en).lienAdresse});
}

TEST(HelpView, EveryChapterOpenSpeaksOfThisDesktopInEachLanguage)
{
    // Screenshots are taken only when this variable names a folder.
    const QString shots = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    for (const Language language : language::allCases) {
        const QString code = language::rawValue(language);
        SCOPED_TRACE(code.toStdString());
        AppSettings::shared().setLanguageChoice(code);
        HelpView view;
        view.resize(820, 700);
        view.show();
        for (const ChapitreAide& chapitre : Aide::chapitres()) {
            // Only closed headers are clicked, because clicking an open one would close it.
            if (!view.ouverts().contains(chapitre.id)) {
                QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("enTete_") + chapitre.id),
                                  Qt::LeftButton);
            }
        }
        // All eight chapters are now open.
        ASSERT_EQ(view.ouverts().size(), 8);

        // Every point is on the page, in this language, and none names the Mac.
        const QStringList texts = fakes::shownTexts(view);
        for (const ChapitreAide& chapitre : Aide::chapitres()) {
            for (const PointAide& point : chapitre.points) {
                EXPECT_TRUE(texts.contains(point.titre.in(language))) << point.id.toStdString();
                // Each title and body must appear as one whole shown string.
                EXPECT_TRUE(texts.contains(point.texte.in(language))) << point.id.toStdString();
            }
        }
        auto* securite = view.findChild<QLabel*>(QStringLiteral("titre_z1"));
        ASSERT_NE(securite, nullptr);
        EXPECT_EQ(securite->text(), Aide::securite().points.at(0).titre.in(language));
        const QStringList named = fakes::textsNamingTheMac(texts);
        // On failure, the texts that name the Mac are printed one per line.
        EXPECT_TRUE(named.isEmpty()) << named.join(u'\n').toStdString();

        // Screenshots are taken for French and English only.
        if (!shots.isEmpty() && (language == Language::fr || language == Language::en)) {
            // Tall enough for the whole column, cut under its footer.
            view.resize(820, 8000);
            QCoreApplication::processEvents(); // the new cards are shown by a queued call
            const QWidget* pied = view.findChild<QWidget*>(QStringLiteral("piedAide"));
            ASSERT_NE(pied, nullptr);
            // Bottom edge of the footer in the view's coordinates, plus a 16-pixel margin; the
            // grab is cropped there.
            const int bas = pied->mapTo(&view, QPoint(0, pied->height())).y() + 16;
            // Creates the folder with any missing parents.
            QDir().mkpath(shots);
            view.grab(QRect(0, 0, view.width(), bas))
                .save(QDir(shots).filePath(QStringLiteral("aide-%1.png").arg(code)));
        }
    }
}
