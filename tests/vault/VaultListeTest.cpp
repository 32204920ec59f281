// The unlocked vault page: its list, its toolbar and the sheets and files these lead to, clicked through the
// page with an in-memory store, a memory keychain and the fake owner authenticator.
#include "fakes/EventLoop.h"
#include "fakes/FakeOwnerAuthenticator.h"
#include "fakes/FileDialogDriver.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/WidgetImage.h"
#include "fakes/net/FakeHttpServer.h"
#include "model/AppSettings.h"
#include "model/sites/Site.h"
#include "model/vault/Credential.h"
#include "platform/async/VirtualClock.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/theme/Theme.h"
#include "vault/VaultSession.h"
#include "vault/VaultView.h"
#include "vault/backup/FeuilleRestaurationCoffre.h"
#include "vault/backup/FeuilleSauvegardeCoffre.h"
#include "vault/backup/VaultBackup.h"
#include "vault/editor/CredentialEditView.h"
#include "vault/liste/LigneCoffre.h"
#include "vault/liste/ListeCoffre.h"
#include "vault/pdf/ApercuPDF.h"
#include "vault/social/MesureSociale.h"
#include "vault/social/Presence.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Five passes of processEvents let a handler's posted events run, and then the events those post
// in turn, before the test looks at the page. It does not wait on timers or on slow work.
// vaultListeWaitFor covers those cases.
void vaultListeSettle()
{
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::processEvents();
    }
}

// Runs the event loop until `done` holds; sealing and opening a backup derive a key, which takes real time.
bool vaultListeWaitFor(const std::function<bool()>& done)
{
    // Callers assert on the returned flag, so a condition that never comes true ends the test at
    // the 120-second limit instead of blocking it. Timers and work outside the event loop keep
    // running while it waits.
    return processEventsUntil(done, 120s);
}

// A one-page PDF, so that the preview has a document to load.
QByteArray vaultListePdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and the painter live in their own scope. The painter ends when it is
        // destroyed, and that completes the PDF inside the buffer. So bytes holds a whole document
        // only once the brace closes.
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("listing"));
    }
    return bytes;
}

// Each test gets a fresh in-memory store, keychain, virtual clock and session. The session's
// auto-lock and the presence pauses both run on m_clock, so time passes only when a test advances
// it.
class VaultListeTest : public testing::Test
{
protected:
    // French is chosen because every asserted text is French. The Presenter is reset so its
    // recorded messages, pickers and queued answers start empty. Tests such as the PDF one count
    // on exactly one message after one action.
    VaultListeTest()
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        Presenter::reset();
        m_presence.setClock(&m_clock);
    }
    // The Presenter is reset again so answers queued but never used do not reach the next test.
    ~VaultListeTest() override
    {
        Presenter::reset();
    }

    // Reads m_store on each call. After a test replaces the store, as the empty-vault cases do,
    // later calls reach the new one.
    store::ModelContext& context()
    {
        return m_store->mainContext();
    }

    // The entry is inserted with no site and is not written until save(). The returned reference
    // is the stored object, so fields set on it are saved with it.
    Credential& add(CredentialKind kind, const QString& label)
    {
        return *context().insert(std::make_unique<Credential>(kind, label, nullptr));
    }

    // An ASSERT inside a helper ends only the helper. The failure is still recorded for the test.
    void save()
    {
        ASSERT_TRUE(context().save().ok());
    }

    // Builds the page on the fixture's context and session. Google-key sorting, the split of bases
    // and accounts, and the initial import are left null. PDF generation goes through genererPDF,
    // so tests can see which entries each PDF was asked for. With ouvert false the session stays
    // locked and the test unlocks it itself. The 760 by 900 size sets how many rows fit, which the
    // scrolling test bounds.
    std::unique_ptr<VaultView> view(VaultFiltres filtres = {}, bool ouvert = true)
    {
        VaultView::Environment environment{context(), m_session};
        environment.classerClesGoogle = nullptr;
        environment.separerBasesEtComptes = nullptr;
        environment.importInitial = nullptr;
        environment.presence = &m_presence;
        environment.genererPDF = [this](QList<Credential*> entries) {
            return genererPDF(std::move(entries));
        };
        auto page = std::make_unique<VaultView>(std::move(filtres), environment);
        page->resize(760, 900);
        if (ouvert) {
            // Unlocking before show() means the page first appears with its list rather than the
            // lock screen.
            EXPECT_TRUE(QCoro::waitFor(m_session.unlock()));
        }
        page->show();
        vaultListeSettle();
        return page;
    }

    // Records the entries and hands back m_pdf. Once a test resets m_pdf, the result is empty,
    // which the page treats as nothing made.
    QCoro::Task<std::optional<QByteArray>> genererPDF(QList<Credential*> entries)
    {
        m_pdfEntries.append(entries);
        std::optional<QByteArray> pdf = m_pdf; // a copy: the task's result is moved out of what it returns
        co_return pdf;
    }

    // Turns entries into their labels, so a list of entries compares as readable text in failure
    // output.
    static QStringList labels(const QList<Credential*>& entries)
    {
        QStringList out;
        for (const Credential* entry : entries) {
            out.append(entry->label);
        }
        return out;
    }

    // What the list shows, one text per line: "# header", an entry's label, or "! text".
    static QStringList shown(const VaultView& page)
    {
        QStringList out;
        // Elements are read in display order, so a header comes just before the entries of its
        // group.
        for (const ElementListe& element : page.listeCoffre().elements()) {
            switch (element.genre) {
            case ElementListe::Genre::entete:
                out.append(u"# "_s + element.texte);
                break;
            case ElementListe::Genre::vide:
                out.append(u"! "_s + element.texte);
                break;
            // Every other genre is taken as an entry row, whose credential gives the label.
            default:
                out.append(element.credential()->label);
            }
        }
        return out;
    }

    // Finds the toolbar button by object name, then the action inside its menu by object name. It
    // triggers the action directly instead of opening the menu, and then settles. A missing
    // button, menu or action fails with the action's name.
    static void trigger(VaultView& page, const QString& menu, const QString& action)
    {
        QToolButton* button = page.barre(menu);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->menu(), nullptr);
        auto* item = button->menu()->findChild<QAction*>(action);
        ASSERT_NE(item, nullptr) << action.toStdString();
        item->trigger();
        vaultListeSettle();
    }

    // findChildren searches the whole tree under the page. Only shown sheets are kept, so a sheet
    // that is hidden but still a child is not counted.
    template <typename Sheet>
    QList<Sheet*> visibleSheets(const VaultView& page)
    {
        QList<Sheet*> visible;
        for (Sheet* sheet : page.findChildren<Sheet*>()) {
            if (sheet->isVisible()) {
                visible.append(sheet);
            }
        }
        return visible;
    }

    // Opened again by each fixture, and replaced within the empty-vault test for each case.
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    MemoryKeychain m_keychain;
    // m_guard takes the keychain's address. It is declared after m_keychain, so it is built after
    // it and destroyed before it.
    KeychainGuard m_guard{&m_keychain};
    FakeOwnerAuthenticator m_authenticator;
    // Declared before m_session and m_presence, which hold its address. So the clock is built
    // before them and destroyed after them.
    VirtualClock m_clock;
    // The 5 matches the delay the tests rely on: advancing m_clock by five minutes locks the
    // session. The language is fixed to French like the settings.
    VaultSession m_session{{&m_authenticator,
                            &m_clock,
                            [] { return qint64(5); },
                            [] {
                                return Language::fr;
                            }}};
    Presence m_presence;
    // Starts as a real one-page PDF, so previews and exports have bytes to load and write.
    std::optional<QByteArray> m_pdf = vaultListePdf();
    QList<QList<Credential*>> m_pdfEntries; // what each PDF was made of
};

// The empty-vault row as shown() renders it, with its "! " prefix.
const QString s_vaultListeVide = u"! Coffre vide. Ajoutez un accès avec le bouton +."_s;
} // namespace

TEST_F(VaultListeTest, NothingToListShowsOnlyTheEmptyVaultRow)
{
    struct Case
    {
        const char* name;
        bool entries;
        VaultFiltres filtres;
        QString search;
    };
    // Each case reaches the empty row by a different road: no entries, a kind with none, a search
    // that matches nothing, or a brand page whose social entry belongs to another domain.
    const Case cases[] = {
        {"empty vault", false, {}, {}},
        {"page of a kind without entries", true, {CredentialKind::email}, {}},
        {"search without match", true, {}, u"zzz"_s},
        {"brand page without the brand's accounts", true, {CredentialKind::social, {}, {}, {}, u"acme.com"_s}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's page was destroyed at the end of its iteration. So no page still
        // points into the store that is dropped here.
        m_store = fakes::openMemoryStore();
        if (c.entries) {
            add(CredentialKind::siteAccess, u"Blog"_s);
            // Scoped to other.org, this social entry is what the acme.com brand page must leave
            // out.
            add(CredentialKind::social, u"Compte"_s).domainScope = u"other.org"_s;
            save();
        }
        auto page = view(c.filtres);
        page->searchField().setText(c.search);
        // Checked without settling: the list follows the search text within the setText call
        // itself.
        EXPECT_EQ(shown(*page), QStringList{s_vaultListeVide});
        QList<QWidget*> lines = page->listeCoffre().lignesMontrees();
        ASSERT_EQ(lines.size(), 1);
        // The one made line must be the label widget itself, not an entry row showing the text.
        auto* label = qobject_cast<QLabel*>(lines.first());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->objectName(), u"videLabel"_s);
        EXPECT_TRUE(label->isVisible());
    }
}

TEST_F(VaultListeTest, TheUnfilteredListGroupsTheKindsInOrderAndTheSearchNarrowsItAtEachKeystroke)
{
    add(CredentialKind::other, u"Zeta"_s);
    add(CredentialKind::email, u"acme mail"_s).username = u"contact"_s;
    add(CredentialKind::siteAccess, u"Blog ACME"_s);
    add(CredentialKind::siteAccess, u"Admin"_s).hostText = u"acme.com"_s;
    Credential& db = add(CredentialKind::database, u"wp_main"_s);
    db.databaseName = u"wp_main"_s;
    add(CredentialKind::ai, u"Claude"_s).aiProviderRaw = 2;
    add(CredentialKind::social, u"Acme X"_s).socialRaw = 2;
    add(CredentialKind::maquette, u"Maquette"_s);
    add(CredentialKind::affiliation, u"Programme"_s);
    Credential& inconnu = add(CredentialKind::other, u"Inconnu"_s);
    inconnu.kindRaw = 42; // written by a newer version: listed as other
    save();

    // Kinds appear in a fixed order, not in insertion order, and labels are sorted inside each
    // group. The AI header names the provider, and the social header names the network. The entry
    // with kind 42 lands under Autre, before Zeta by label.
    auto page = view();
    EXPECT_EQ(shown(*page),
              (QStringList{u"# Accès site"_s,
                           u"Admin"_s,
                           u"Blog ACME"_s,
                           u"# E-mail"_s,
                           u"acme mail"_s,
                           u"# Bases de données"_s,
                           u"wp_main"_s,
                           u"# Affiliation"_s,
                           u"Programme"_s,
                           u"# Clés IA · Anthropic (Claude)"_s,
                           u"Claude"_s,
                           u"# X"_s,
                           u"Acme X"_s,
                           u"# Maquette client"_s,
                           u"Maquette"_s,
                           u"# Autre"_s,
                           u"Inconnu"_s,
                           u"Zeta"_s}))
        << "no Google header: the kind has no entry";

    // Typing narrows at once, case aside, through the label, the user name or the host.
    QTest::keyClicks(&page->searchField(), u"ACME"_s);
    // Matches: "Admin" through its host acme.com, "Blog ACME" and "Acme X" through their labels,
    // and "acme mail" through its label despite the case. wp_main, Programme and the rest drop
    // out.
    EXPECT_EQ(page->search(), u"ACME"_s);
    EXPECT_EQ(shown(*page),
              (QStringList{u"# Accès site"_s,
                           u"Admin"_s,
                           u"Blog ACME"_s,
                           u"# E-mail"_s,
                           u"acme mail"_s,
                           u"# X"_s,
                           u"Acme X"_s}));
    // One backspace shortens the search at once, so the filter follows each key and not only a
    // confirmed entry.
    QTest::keyClick(&page->searchField(), Qt::Key_Backspace);
    EXPECT_EQ(page->search(), u"ACM"_s);

    // A new entry saved while the list shows appears without any other action.
    page->searchField().clear();
    // Google type 1 adds the "Clé API" suffix to the Google header. The check runs right after
    // save, with no event pass between them.
    add(CredentialKind::google, u"Maps"_s).googleTypeRaw = 1;
    save();
    EXPECT_TRUE(shown(*page).contains(u"# Clés Google / API · Clé API"_s));
}

TEST_F(VaultListeTest, OnlyTheLinesInSightAreMadeAndScrollingMakesTheOthers)
{
    // Names are padded to four digits, so label order matches number order and "compte 2999" is
    // last.
    for (int i = 0; i < 3000; ++i) {
        add(CredentialKind::email, u"compte %1"_s.arg(i, 4, 10, QChar(u'0')));
    }
    save();
    auto page = view({CredentialKind::email});
    ListeCoffre& liste = page->listeCoffre();
    // 3001 elements: 3000 entries plus the one e-mail header.
    ASSERT_EQ(liste.elements().size(), 3001);
    const int made = int(liste.lignesMontrees().size());
    EXPECT_GT(made, 5);
    EXPECT_LT(made, 60) << "a screenful, not the vault";
    // The full height is reserved, with more than 30 pixels per entry, although only a screenful
    // of rows exists. This keeps the scroll bar's range true to the whole list.
    EXPECT_GT(liste.hauteurTotale(), 3000 * 30);

    // Jumping to the maximum must replace the made rows rather than add to them, so the count
    // stays under 60.
    liste.verticalScrollBar()->setValue(liste.verticalScrollBar()->maximum());
    vaultListeSettle();
    EXPECT_LT(liste.lignesMontrees().size(), 60);
    bool last = false;
    for (QWidget* line : liste.lignesMontrees()) {
        auto* row = qobject_cast<LigneCoffre*>(line);
        // lignesMontrees also holds non-entry widgets, such as the header line, so the cast
        // filters those out.
        if (row && row->content().credential->label == u"compte 2999"_s) {
            last = row->isVisible() && row->geometry().bottom() <= liste.viewport()->height();
        }
    }
    EXPECT_TRUE(last) << "the last entry is in sight at the bottom";
}

TEST_F(VaultListeTest, ThePDFListsTheWholeVaultBehindTheClearTextWarning)
{
    add(CredentialKind::social, u"b social"_s);
    add(CredentialKind::email, u"c mail"_s);
    add(CredentialKind::email, u"A mail"_s);
    save();
    // The page shows only e-mail, narrowed further to "c mail". The PDF must still cover all three
    // entries.
    auto page = view({CredentialKind::email});
    page->searchField().setText(u"c mail"_s);

    // Cancelled: nothing is made.
    Presenter::setNextChoice(std::nullopt);
    QTest::mouseClick(page->barre(u"apercuPDFButton"_s), Qt::LeftButton);
    vaultListeSettle();
    // The warning is the only message, and it offers a single action, so choice 0 below means
    // continue.
    ASSERT_EQ(Presenter::messages().size(), 1);
    const Presenter::Message warning = Presenter::messages().first();
    EXPECT_EQ(warning.title, u"PDF en clair"_s);
    EXPECT_EQ(warning.text,
              u"Ce PDF contient tous les secrets, lisibles par quiconque ouvre le fichier. Pour une copie sûre, "
              "préférez la sauvegarde chiffrée."_s);
    EXPECT_EQ(warning.actions, QStringList{u"Continuer en clair"_s});
    EXPECT_TRUE(m_pdfEntries.isEmpty());
    EXPECT_TRUE(page->findChildren<ApercuPDF*>().isEmpty());

    // Confirmed twice: the whole vault in label order each time, and a new preview each time.
    for (int press = 0; press < 2; ++press) {
        Presenter::setNextChoice(0);
        page->confirmerPDF(VaultView::ActionPDF::apercu);
        vaultListeSettle();
    }
    ASSERT_EQ(m_pdfEntries.size(), 2);
    EXPECT_EQ(labels(m_pdfEntries.first()), (QStringList{u"A mail"_s, u"b social"_s, u"c mail"_s}));
    const QList<ApercuPDF*> previews = visibleSheets<ApercuPDF>(*page);
    ASSERT_EQ(previews.size(), 2);
    // The two previews are separate sheets; the second press does not reuse the first.
    EXPECT_NE(previews.first(), previews.last());

    // Nothing made: nothing shown, nothing asked.
    m_pdf.reset();
    const qsizetype pickers = Presenter::pickerTitles().size();
    Presenter::setNextChoice(0);
    page->confirmerPDF(VaultView::ActionPDF::export_);
    vaultListeSettle();
    EXPECT_EQ(m_pdfEntries.size(), 3);
    EXPECT_EQ(Presenter::pickerTitles().size(), pickers);
    EXPECT_EQ(visibleSheets<ApercuPDF>(*page).size(), 2);
}

TEST_F(VaultListeTest, ExportsOfferTheirNameAndFilterAndAFailedWriteShowsTheExportAlert)
{
    add(CredentialKind::email, u"Boîte"_s);
    save();
    auto page = view();
    QTemporaryDir dir;
    const QString pdfPath = dir.filePath(u"listing.pdf"_s);

    Presenter::setNextChoice(0);
    Presenter::setNextPath(pdfPath);
    QTest::mouseClick(page->barre(u"exportPDFButton"_s), Qt::LeftButton);
    vaultListeSettle();
    // The picker proposes the name without an extension and filters on PDF first, then any file.
    EXPECT_EQ(Presenter::savedNames(), QStringList{u"Coffre-Varnetholm"_s});
    EXPECT_EQ(Presenter::pickerFilters(), QStringList{u"PDF (*.pdf);;* (*)"_s});
    QFile written(pdfPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), *m_pdf);
    // The written file has no read permission for group or others.
    EXPECT_EQ(written.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // A folder that does not exist: the alert titled for the PDF, with the error's text.
    Presenter::setNextChoice(0);
    // A folder that does not exist makes the write fail. The queued Ok answers the alert that
    // follows.
    Presenter::setNextPath(dir.filePath(u"missing/listing.pdf"_s));
    Presenter::setNextAnswer(QMessageBox::Ok);
    page->confirmerPDF(VaultView::ActionPDF::export_);
    vaultListeSettle();
    Presenter::Message alert = Presenter::messages().last();
    EXPECT_EQ(alert.title, u"Exporter en PDF"_s);
    EXPECT_TRUE(alert.text.contains(u"listing.pdf"_s)) << alert.text.toStdString();

    // The backup file takes the same exporter: its own name and filter, the same alert on failure.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "unwritable" : "written");
        trigger(*page, u"sauvegardeMenu"_s, u"sauvegardeChiffreeAction"_s);
        QList<FeuilleSauvegardeCoffre*> sheets = visibleSheets<FeuilleSauvegardeCoffre>(*page);
        ASSERT_EQ(sheets.size(), 1);
        const QString backupPath = dir.filePath(fails ? u"missing/backup.json"_s : u"backup.json"_s);
        Presenter::setNextPath(backupPath);
        if (fails) {
            // Only the failing write raises an alert, so only it needs an answer queued.
            Presenter::setNextAnswer(QMessageBox::Ok);
        }
        sheets.first()->mdpField()->setText(u"correct horse"_s);
        sheets.first()->confirmeField()->setText(u"correct horse"_s);
        // The picker is counted before the click. Sealing the backup derives a key first, so the
        // save dialog is asked for only after a real delay.
        const qsizetype asked = Presenter::savedNames().size();
        QTest::mouseClick(sheets.first()->exportButton(), Qt::LeftButton);
        ASSERT_TRUE(vaultListeWaitFor([&] { return Presenter::savedNames().size() > asked; }));
        vaultListeSettle();
        EXPECT_EQ(Presenter::savedNames().last(), u"Coffre-Varnetholm.sauvegarde"_s);
        EXPECT_EQ(Presenter::pickerFilters().last(), u"JSON (*.json);;* (*)"_s);
        if (fails) {
            // The failed backup write shows the same alert title as the PDF, with the backup's
            // file name in its text.
            EXPECT_EQ(Presenter::messages().last().title, u"Exporter en PDF"_s);
            EXPECT_TRUE(Presenter::messages().last().text.contains(u"backup.json"_s));
        } else {
            QFile backup(backupPath);
            ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
            const QByteArray bytes = backup.readAll();
            // The written file opens with the same password and holds the vault's one entry.
            const auto opened = VaultBackup::dechiffrer(bytes, u"correct horse"_s);
            ASSERT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
            ASSERT_EQ(opened->size(), 1);
        }
    }
}

TEST_F(VaultListeTest, TheToolbarFollowsThePage)
{
    struct Case
    {
        const char* name;
        VaultFiltres filtres;
        bool probe;
        // In the unfiltered case the nine menu items are checked one by one below.
        int kinds; // items of the new-entry menu; 0: a plain button
    };
    const Case cases[] = {
        {"unfiltered", {}, false, 9},
        {"e-mail", {CredentialKind::email}, false, 0},
        {"database logins", {CredentialKind::database, {}, {}, DBEntryType::identifiant}, false, 0},
        {"social", {CredentialKind::social}, true, 0},
        {"brand", {CredentialKind::social, {}, {}, {}, u"acme.com"_s, SocialNetwork::x}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = view(c.filtres);
        QStringList order;
        for (QToolButton* button : page->findChildren<QToolButton*>()) {
            // Only named buttons the page shows are kept, in the order findChildren returns them.
            // The check therefore covers the order the page builds them in.
            if (button->isVisibleTo(page.get()) && !button->objectName().isEmpty()) {
                order.append(button->objectName());
            }
        }
        QStringList expected{u"apercuPDFButton"_s, u"exportPDFButton"_s};
        // The account check button appears only on social pages, both the whole social page and a
        // brand page.
        if (c.probe) {
            expected.append(u"verifierButton"_s);
        }
        expected.append({u"sauvegardeMenu"_s, u"nouvelAccesButton"_s});
        EXPECT_EQ(order, expected);
        EXPECT_EQ(page->barre(u"apercuPDFButton"_s)->text(), u"Afficher le PDF"_s);
        EXPECT_EQ(page->searchField().placeholderText(), u"Rechercher"_s);

        QToolButton* nouvel = page->barre(u"nouvelAccesButton"_s);
        EXPECT_EQ(nouvel->text(), u"Nouvel accès"_s);
        if (c.kinds == 0) {
            EXPECT_EQ(nouvel->menu(), nullptr);
            continue;
        }
        ASSERT_NE(nouvel->menu(), nullptr);
        const QList<QAction*> items = nouvel->menu()->actions();
        ASSERT_EQ(items.size(), c.kinds);
        QStringList texts;
        for (QAction* item : items) {
            texts.append(item->text());
        }
        EXPECT_EQ(texts,
                  (QStringList{u"Accès site"_s,
                               u"Clés Google / API"_s,
                               u"E-mail"_s,
                               u"Base de données"_s,
                               u"Affiliation"_s,
                               u"Clés IA"_s,
                               u"Réseaux sociaux"_s,
                               u"Maquette client"_s,
                               u"Autre"_s}));
        // Item 5 is "Clés IA". Triggering it opens the editor for that kind and records it as the
        // kind being created.
        items.at(5)->trigger();
        vaultListeSettle();
        ASSERT_NE(page->editeur(), nullptr);
        EXPECT_EQ(page->editeur()->etat().kind(), CredentialKind::ai);
        EXPECT_EQ(page->creatingKind(), CredentialKind::ai);
        page->editeur()->reject();
        vaultListeSettle();
        EXPECT_EQ(page->creatingKind(), std::nullopt) << "closing the sheet clears its state";
        EXPECT_EQ(page->editeur(), nullptr);
    }

    // Each backup menu text carries exactly one ellipsis character, since both lead to a further
    // sheet.
    const std::pair<const char*, QString> menus[] = {{"backup", u"Sauvegarde chiffrée…"_s},
                                                     {"restore", u"Restaurer une sauvegarde…"_s}};
    auto page = view();
    const QList<QAction*> backup = page->barre(u"sauvegardeMenu"_s)->menu()->actions();
    ASSERT_EQ(backup.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(backup.at(i)->text(), menus[i].second) << menus[i].first;
        EXPECT_EQ(backup.at(i)->text().count(u'…'), 1);
    }
}

TEST_F(VaultListeTest, EditorsStartFromThePageOrFromTheStoredKind)
{
    Credential& unknown = add(CredentialKind::other, u"Étrange"_s);
    // 99 is outside the known kinds, so the entry must open as Autre.
    unknown.kindRaw = 99;
    Credential& compte = add(CredentialKind::database, u"wp_user"_s);
    // dbTypeRaw 1 makes this database entry an account, which the logins page lists.
    compte.dbTypeRaw = 1;
    save();

    // On the logins page the new entry is a database account, and nothing else of the page is passed.
    auto logins = view({CredentialKind::database, {}, {}, DBEntryType::identifiant});
    QTest::mouseClick(logins->barre(u"nouvelAccesButton"_s), Qt::LeftButton);
    vaultListeSettle();
    ASSERT_NE(logins->editeur(), nullptr);
    EXPECT_EQ(logins->editeur()->etat().kind(), CredentialKind::database);
    EXPECT_EQ(logins->editeur()->etat().dbType(), DBEntryType::identifiant);
    EXPECT_EQ(logins->editeur()->etat().initialSite(), nullptr);
    logins->editeur()->reject();
    vaultListeSettle();

    // An entry opens with its stored kind, an unknown one as other, without a database type.
    auto page = view({CredentialKind::other});
    // The editor's kind comes from the stored entry, not from the page. An unknown value falls
    // back to Autre, and no database type is carried.
    page->setEditing(&unknown);
    vaultListeSettle();
    ASSERT_NE(page->editeur(), nullptr);
    EXPECT_EQ(page->editeur()->etat().credential(), &unknown);
    EXPECT_EQ(page->editeur()->etat().kind(), CredentialKind::other);
    EXPECT_EQ(page->editeur()->etat().dbType(), std::nullopt);
    page->editeur()->reject();
    vaultListeSettle();
    // Rejecting the editor also clears the entry being edited on the page.
    EXPECT_EQ(page->editing(), nullptr);

    // The auto-lock closes the open sheet and shows the lock screen.
    page->setCreatingKind(CredentialKind::email);
    vaultListeSettle();
    // A QPointer empties itself if the sheet is deleted, so the check below accepts a deleted
    // sheet or a hidden one.
    QPointer<CredentialEditView> sheet = page->editeur();
    ASSERT_TRUE(sheet && sheet->isVisible());
    // Five minutes with no activity is the session's auto-lock delay. Locking hides the list and
    // empties its elements.
    m_clock.advance(5min);
    vaultListeSettle();
    EXPECT_FALSE(m_session.unlocked());
    EXPECT_TRUE(!sheet || !sheet->isVisible());
    EXPECT_FALSE(page->listeVisible());
    EXPECT_EQ(page->creatingKind(), std::nullopt);
    EXPECT_TRUE(page->listeCoffre().elements().isEmpty());
}

TEST_F(VaultListeTest, TheBackupMenuActsAtOnceWhileOpenAndRestartsTheAutoLock)
{
    add(CredentialKind::email, u"Boîte"_s);
    save();
    // The page starts locked and is unlocked here. The prompt count is then read after the
    // unlock's own prompt.
    auto page = view({}, false);
    ASSERT_TRUE(QCoro::waitFor(m_session.unlock()));
    const qsizetype asked = m_authenticator.prompts.size();
    vaultListeSettle();

    // At four minutes the menu opens its sheet at once, with no new authentication. Eight minutes
    // in total would exceed the five-minute delay, so staying unlocked shows the menu restarted
    // it.
    m_clock.advance(4min);
    trigger(*page, u"sauvegardeMenu"_s, u"sauvegardeChiffreeAction"_s);
    EXPECT_EQ(visibleSheets<FeuilleSauvegardeCoffre>(*page).size(), 1);
    EXPECT_EQ(m_authenticator.prompts.size(), asked) << "no new prompt";
    m_clock.advance(4min);
    vaultListeSettle();
    EXPECT_TRUE(m_session.unlocked()) << "the delay started again";
    // Five minutes and one second after the restart, the session locks and the backup sheet closes
    // with the list.
    m_clock.advance(1min + 1s);
    vaultListeSettle();
    EXPECT_FALSE(m_session.unlocked());
    EXPECT_TRUE(visibleSheets<FeuilleSauvegardeCoffre>(*page).isEmpty()) << "the sheet went with the list";
}

TEST_F(VaultListeTest, ARestoreReadsTheChosenFileIntoItsSheetAndAnUnreadableOneOpensNothing)
{
    Credential& boite = add(CredentialKind::email, u"Boîte"_s);
    save();
    // The backup is sealed from the vault's own entry, so restoring it updates that entry instead
    // of creating one.
    const Result<QByteArray> sealed = VaultBackup::chiffrer(VaultBackup::exporter({&boite}), u"correct horse"_s);
    ASSERT_TRUE(sealed.ok());
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Coffre.sauvegarde"_s);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*sealed);
    }
    auto page = view();

    // A cancelled picker and a file that does not exist both end quietly: no sheet and no message.
    for (const std::optional<QString>& choice : {std::optional<QString>(), std::optional(dir.filePath(u"nope"_s))}) {
        SCOPED_TRACE(choice.value_or(u"cancelled"_s).toStdString());
        Presenter::setNextPath(choice);
        trigger(*page, u"sauvegardeMenu"_s, u"restaurerAction"_s);
        vaultListeSettle();
        EXPECT_TRUE(page->findChildren<FeuilleRestaurationCoffre*>().isEmpty());
    }
    // The picker lists "any file" first, so a backup saved with its own extension is visible
    // without changing the filter.
    EXPECT_EQ(Presenter::pickerFilters().first(), u"* (*);;JSON (*.json)"_s); // the backup's ".sauvegarde" too
    EXPECT_TRUE(Presenter::messages().isEmpty()) << "nothing is reported";

    Presenter::setNextPath(path);
    trigger(*page, u"sauvegardeMenu"_s, u"restaurerAction"_s);
    ASSERT_TRUE(vaultListeWaitFor([&] { return !visibleSheets<FeuilleRestaurationCoffre>(*page).isEmpty(); }));
    FeuilleRestaurationCoffre* sheet = visibleSheets<FeuilleRestaurationCoffre>(*page).first();
    // The bytes are the file's: its password opens them.
    sheet->mdpField()->setText(u"correct horse"_s);
    QTest::mouseClick(sheet->restoreButton(), Qt::LeftButton);
    ASSERT_TRUE(vaultListeWaitFor([&] { return sheet->rapportLabel()->isVisible(); }));
    // One updated and none created, because the backed-up entry already exists in the vault.
    EXPECT_EQ(sheet->rapportLabel()->text(), u"Fiches créées : 0 · mises à jour : 1"_s);
}

// Through Qt's own dialogs, driven as a person would: the PDF proposed as "Coffre-Varnetholm" is written with
// its extension, the backup keeps its own, and the restore panel lists that backup from the start.
TEST_F(VaultListeTest, TheRealDialogsWriteTheExtensionAndTheRestorePanelListsTheBackup)
{
    // Qt's own widget dialogs replace the native ones, so FileDialogDriver can read and fill them.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    add(CredentialKind::email, u"Boîte"_s);
    save();
    auto page = view();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList proposes;
    // Records the name each dialog proposes and accepts it unchanged in the temporary folder.
    const auto accepter = [&](QFileDialog& dialogue) {
        proposes.append(FileDialogDriver::nameField(dialogue).text());
        FileDialogDriver::answer(dialogue, dir.filePath(proposes.constLast()));
    };

    FileDialogDriver exportPdf(accepter);
    Presenter::setNextChoice(0); // the plain-text warning
    QTest::mouseClick(page->barre(u"exportPDFButton"_s), Qt::LeftButton);
    ASSERT_TRUE(vaultListeWaitFor(
        [&] { return exportPdf.driven() && QFile::exists(dir.filePath(u"Coffre-Varnetholm.pdf"_s)); }));
    EXPECT_EQ(proposes, QStringList{u"Coffre-Varnetholm"_s});
    EXPECT_FALSE(QFile::exists(dir.filePath(u"Coffre-Varnetholm"_s)));

    FileDialogDriver exportSauvegarde(accepter);
    trigger(*page, u"sauvegardeMenu"_s, u"sauvegardeChiffreeAction"_s);
    const QList<FeuilleSauvegardeCoffre*> feuilles = visibleSheets<FeuilleSauvegardeCoffre>(*page);
    ASSERT_EQ(feuilles.size(), 1);
    feuilles.first()->mdpField()->setText(u"correct horse"_s);
    feuilles.first()->confirmeField()->setText(u"correct horse"_s);
    QTest::mouseClick(feuilles.first()->exportButton(), Qt::LeftButton);
    const QString sauvegarde = dir.filePath(u"Coffre-Varnetholm.sauvegarde"_s);
    ASSERT_TRUE(vaultListeWaitFor([&] { return exportSauvegarde.driven() && QFile::exists(sauvegarde); }));
    // The second dialog proposes the backup name with ".sauvegarde" already in it.
    EXPECT_EQ(proposes.value(1), u"Coffre-Varnetholm.sauvegarde"_s);

    QStringList listes;
    FileDialogDriver restauration([&](QFileDialog& dialogue) {
        // The dialog is pointed at the temporary folder, so its listing shows the backup just
        // written.
        dialogue.setDirectory(dir.path());
        listes = FileDialogDriver::listedOnce(dialogue, u"Coffre-Varnetholm.sauvegarde"_s);
        FileDialogDriver::answer(dialogue, sauvegarde);
    });
    trigger(*page, u"sauvegardeMenu"_s, u"restaurerAction"_s);
    ASSERT_TRUE(vaultListeWaitFor([&] { return !visibleSheets<FeuilleRestaurationCoffre>(*page).isEmpty(); }));
    EXPECT_TRUE(restauration.driven());
    EXPECT_TRUE(listes.contains(u"Coffre-Varnetholm.sauvegarde"_s)) << listes.join(u", ").toStdString();
    FeuilleRestaurationCoffre* feuille = visibleSheets<FeuilleRestaurationCoffre>(*page).first();
    feuille->mdpField()->setText(u"correct horse"_s);
    QTest::mouseClick(feuille->restoreButton(), Qt::LeftButton);
    ASSERT_TRUE(vaultListeWaitFor([&] { return feuille->rapportLabel()->isVisible(); }));
    EXPECT_EQ(feuille->rapportLabel()->text(), u"Fiches créées : 0 · mises à jour : 1"_s);
}

TEST(VaultListeContent, TheProbeTakesTheWholeVaultsSocialEntriesOfThePagesBrand)
{
    Site site;
    site.urlString = u"https://www.Acme.com/"_s;
    // acmeX has its brand set directly, while acmeFb gets its brand from its site's address. sans
    // and other cover an odd scope and another domain.
    Credential acmeX(CredentialKind::social, u"acme x"_s, nullptr);
    acmeX.domainScope = u"acme.com"_s;
    acmeX.socialRaw = 2;
    Credential acmeFb(CredentialKind::social, u"acme fb"_s, &site); // brand from its site
    Credential sans(CredentialKind::social, u"sans"_s, nullptr);
    sans.domainScope = u" * "_s;
    Credential other(CredentialKind::social, u"other"_s, nullptr);
    other.domainScope = u"other.org"_s;
    Credential mail(CredentialKind::email, u"mail"_s, nullptr);
    const QList<Credential*> vault{&acmeX, &acmeFb, &sans, &other, &mail};

    const std::pair<VaultFiltres, QList<Credential*>> cases[] = {
        {{CredentialKind::social}, {&acmeX, &acmeFb, &sans, &other}},
        {{CredentialKind::social, {}, {}, {}, u"acme.com"_s, SocialNetwork::facebook}, {&acmeX, &acmeFb}},
        {{CredentialKind::social, {}, {}, {}, u""_s}, {&sans}},
        {{CredentialKind::social, {}, {}, {}, u"ACME.com"_s}, {}},
    };
    for (const auto& [filtres, expected] : cases) {
        SCOPED_TRACE(filtres.domaineFiltre.value_or(u"(none)"_s).toStdString());
        EXPECT_EQ(listeCoffre::aSonder(vault, filtres), expected);
    }
}

TEST_F(VaultListeTest, TheAccountCheckProbesThePagesBrandAndIsDisabledWhileItRuns)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    const QByteArray profile = "<html><head><meta property=\"og:title\" content=\"Acme\">"
                               "<meta property=\"og:description\" content=\"1234 abonnés\"></head><body>"
                               + QByteArray(6000, 'x') + "</body></html>";
    for (const QString& path : {u"/acme-x"_s, u"/acme-fb"_s, u"/other"_s}) {
        server.on("GET", path, FakeResponse::ok(profile).header("Content-Type", "text/html; charset=utf-8"));
    }
    Credential& acmeX = add(CredentialKind::social, u"acme x"_s);
    acmeX.domainScope = u"acme.com"_s;
    acmeX.socialRaw = 2;
    acmeX.hostText = server.url(u"/acme-x"_s).toString();
    Credential& acmeFb = add(CredentialKind::social, u"acme fb"_s);
    acmeFb.domainScope = u"acme.com"_s;
    acmeFb.hostText = server.url(u"/acme-fb"_s).toString();
    Credential& other = add(CredentialKind::social, u"other"_s);
    other.domainScope = u"other.org"_s;
    other.hostText = server.url(u"/other"_s).toString();
    save();

    // The page is the acme.com brand, filtered on X, yet the check must also reach the Facebook
    // entry.
    auto page = view({CredentialKind::social, {}, {}, {}, u"acme.com"_s, SocialNetwork::x});
    // The search narrows the list only. The check still covers every entry of the brand.
    page->searchField().setText(u"acme x"_s); // the search narrows the list, not the check
    QToolButton* check = page->barre(u"verifierButton"_s);
    EXPECT_EQ(check->text(), u"Vérifier les comptes"_s);
    ASSERT_TRUE(check->isEnabled());
    QTest::mouseClick(check, Qt::LeftButton);
    // Right after the click the check is running and its button is disabled against a second
    // start.
    EXPECT_TRUE(m_presence.enCours());
    EXPECT_FALSE(check->isEnabled());
    // Each page's pause passes as soon as the page is measured.
    qsizetype seen = 0;
    // Waits for either the end of the check or a new measure. Each new measure advances the clock
    // 700 ms, which lets the pause before the next profile pass.
    while (m_presence.enCours()) {
        ASSERT_TRUE(
            vaultListeWaitFor([&] { return !m_presence.enCours() || context().fetch<MesureSociale>().size() > seen; }));
        if (context().fetch<MesureSociale>().size() > seen) {
            ++seen;
            m_clock.advance(700ms);
        }
    }
    EXPECT_TRUE(check->isEnabled());
    QStringList paths;
    for (const FakeRequest& request : server.requests()) {
        paths.append(QString::fromUtf8(request.target));
    }
    paths.sort();
    // Only the two acme.com profiles were fetched. The other.org one was never asked for.
    EXPECT_EQ(paths, (QStringList{u"/acme-fb"_s, u"/acme-x"_s}));
}

TEST_F(VaultListeTest, ScreenshotsOfTheVaultWithEveryKind)
{
    add(CredentialKind::siteAccess, u"WordPress — Blog"_s).username = u"admin"_s;
    Credential& oauth = add(CredentialKind::google, u"Connexion Google"_s);
    oauth.googleTypeRaw = 0;
    oauth.oauthTypeRaw = 1;
    oauth.redirectURIs = u"https://blog.example/callback"_s;
    add(CredentialKind::email, u"contact@blog.example"_s).hostText = u"imap.blog.example"_s;
    Credential& base = add(CredentialKind::database, u"wp_blog"_s);
    base.databaseName = u"wp_blog"_s;
    base.dbUsers = u"wp_user"_s;
    Credential& compte = add(CredentialKind::database, u"wp_user"_s);
    compte.dbTypeRaw = 1;
    compte.username = u"wp_user"_s;
    add(CredentialKind::affiliation, u"Programme partenaire"_s).partner = u"Boutique"_s;
    add(CredentialKind::ai, u"Clé OpenAI"_s).aiProviderRaw = 1;
    Credential& social = add(CredentialKind::social, u"Blog sur X"_s);
    social.socialRaw = 2;
    social.hostText = u"https://x.com/blog"_s;
    add(CredentialKind::maquette, u"Maquette accueil"_s);
    add(CredentialKind::other, u"Coffre du bureau"_s);
    save();
    auto page = view();
    // Ten entries and ten headers. Since an empty kind gets no header, each entry sits under its
    // own header, including the database base and the database account.
    EXPECT_EQ(shown(*page).filter(u"# "_s).size(), 10) << shown(*page).join(u'\n').toStdString();

    const QString shots = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const char* name = appearance == Appearance::dark ? "dark" : "light";
        SCOPED_TRACE(name);
        // The page is painted once per appearance and checked by counting pixels near theme
        // colours, within a tolerance of 8.
        const QImage image = fakes::paintedImage(*page, appearance);
        EXPECT_GT(fakes::pixelsNear(image, Theme::horizon().resolved(appearance), 8), 20) << "database tiles";
        EXPECT_GT(fakes::pixelsNear(image, Theme::amber().resolved(appearance), 8), 20) << "the Google tile";
        // The bottom middle pixel shows the night backdrop, so the list must end above the page's
        // bottom edge.
        EXPECT_TRUE(
            fakes::near(image.pixelColor(image.width() / 2, image.height() - 4), Theme::night().resolved(appearance)))
            << "the backdrop shows under the list";
        // Images are written only when VARNETHOLM_SCREENSHOTS names a folder. The folder is
        // created if missing.
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            image.save(QDir(shots).filePath(u"vault-list-%1.png"_s.arg(QLatin1String(name))));
        }
    }
}
