/*
 * Tests the PDF preview dialog ApercuPDF built from vault PDF bytes. The fixture sets French as
 * the language and resets Presenter. It then stores twenty site-access credentials with passwords
 * in an in-memory store and generates the PDF once with VaultPDF::generer. Each test opens a
 * dialog on those bytes and checks the page count, localized labels, closing by Escape or button,
 * exporting through paths queued on Presenter, and painting in light and dark. A last test checks
 * that PDFExport::lire returns only a regular file's contents.
 */
#include "vault/pdf/ApercuPDF.h"

#include "fakes/EventLoop.h"
#include "fakes/KeychainGuard.h"
#include "fakes/MemoryStore.h"
#include "fakes/WidgetImage.h"
#include "model/AppSettings.h"
#include "model/vault/Credential.h"
#include "platform/secrets/MemoryKeychain.h"
#include "platform/store/ModelContext.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/theme/Color.h"
#include "vault/Vault.h"
#include "vault/pdf/PDFExport.h"
#include "vault/pdf/VaultPDF.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
class ApercuPDFTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AppSettings::shared().setLanguageChoice(u"fr"_s);
        // Later tests read Presenter::messages() and savedNames(), so the presenter is reset
        // before each test.
        Presenter::reset();
        // Twenty entries at five to a page give the four pages checked in the first test.
        for (int i = 0; i < 20; ++i) {
            auto c = std::make_unique<Credential>(CredentialKind::siteAccess, u"Accès %1"_s.arg(i), nullptr);
            c->username = u"utilisateur%1@example.org"_s.arg(i);
            c->hostText = u"serveur%1.example.org"_s.arg(i);
            c->port = 22;
            c->notes = u"Accès de secours, à garder hors ligne."_s;
            Credential* made = m_context.insert(std::move(c));
            // The password is set on the object returned by insert, which is the stored
            // credential, not the moved-from pointer.
            Vault::setPassword(u"mot-de-passe-%1"_s.arg(i), *made);
        }
        // waitFor blocks on the coroutine. A failed generation becomes an empty array, which the
        // assertion below turns into a setup failure.
        m_pdf = QCoro::waitFor(VaultPDF::generer(m_context.fetch<Credential>())).value_or(QByteArray());
        ASSERT_FALSE(m_pdf.isEmpty());
    }

    static bool charge(const ApercuPDF& apercu)
    {
        // Pumps events until the document reports Ready, and returns false if thirty seconds pass
        // first.
        return processEventsUntil([&] { return apercu.document()->status() == QPdfDocument::Status::Ready; }, 30s);
    }

    MemoryKeychain m_keychain;
    // Declared after m_keychain, so the guard is built after the keychain it points to and
    // destroyed before it.
    KeychainGuard m_guard{&m_keychain};
    std::unique_ptr<store::Store> m_store = fakes::openMemoryStore();
    // This is a reference into m_store, so m_store must be declared above it to exist first.
    store::ModelContext& m_context = m_store->mainContext();
    QByteArray m_pdf;
};
} // namespace

TEST_F(ApercuPDFTest, ShowsEveryPageAndEscapeCloses)
{
    ApercuPDF apercu(m_pdf);
    apercu.show();
    ASSERT_TRUE(charge(apercu));
    // Twenty credentials at five per page give 4 pages.
    EXPECT_EQ(apercu.document()->pageCount(), 4); // blocks of 6 lines: 5 a page
    EXPECT_EQ(apercu.exportButton()->text(), u"Exporter en PDF"_s);
    EXPECT_EQ(apercu.closeButton()->text(), u"Fermer"_s);
    EXPECT_EQ(apercu.findChild<QLabel*>(u"titreLabel"_s)->text(), u"Coffre — PDF"_s);
    EXPECT_GE(apercu.width(), 680);
    EXPECT_GE(apercu.height(), 760);
    QTest::keyClick(&apercu, Qt::Key_Escape);
    EXPECT_FALSE(apercu.isVisible());
    EXPECT_EQ(apercu.result(), QDialog::Rejected);
}

TEST_F(ApercuPDFTest, TheCloseButtonClosesInTheInterfaceLanguage)
{
    AppSettings::shared().setLanguageChoice(u"de"_s);
    ApercuPDF apercu(m_pdf);
    apercu.show();
    EXPECT_EQ(apercu.exportButton()->text(), u"Als PDF exportieren"_s);
    EXPECT_EQ(apercu.closeButton()->text(), u"Schließen"_s);
    QTest::mouseClick(apercu.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(apercu.isVisible());
}

TEST_F(ApercuPDFTest, EachExportOffersTheDefaultNameAndWritesTheSameBytesForTheOwnerOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ApercuPDF apercu(m_pdf);
    apercu.show();
    const QString premier = dir.filePath(u"un.pdf"_s);
    const QString second = dir.filePath(u"deux.pdf"_s);
    Presenter::setNextPath(premier);
    QTest::mouseClick(apercu.exportButton(), Qt::LeftButton);
    // A nullopt path stands for a cancelled save: nothing is written and the dialog stays open.
    Presenter::setNextPath(std::nullopt); // cancelled: nothing written, the sheet stays
    QTest::mouseClick(apercu.exportButton(), Qt::LeftButton);
    EXPECT_TRUE(apercu.isVisible());
    Presenter::setNextPath(second);
    QTest::mouseClick(apercu.exportButton(), Qt::LeftButton);
    EXPECT_TRUE(apercu.isVisible());
    EXPECT_TRUE(Presenter::messages().isEmpty());
    // All three clicks, including the cancelled one, offer the same default name.
    EXPECT_EQ(Presenter::savedNames(), QStringList(3, u"Coffre-Varnetholm"_s));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{u"deux.pdf"_s, u"un.pdf"_s}));
    for (const QString& chemin : {premier, second}) {
        SCOPED_TRACE(chemin.toStdString());
        EXPECT_EQ(PDFExport::lire(chemin).data, m_pdf);
        // The user bits, which depend on who runs the test, are masked out. What remains must be
        // exactly owner read and write, with no group or other access.
        EXPECT_EQ(QFile(chemin).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST_F(ApercuPDFTest, AFailedExportIsIgnoredAndTheSheetStays)
{
    ApercuPDF apercu(m_pdf);
    apercu.show();
    // The folders of this path do not exist, so the write fails. No message is shown and the
    // dialog stays open.
    Presenter::setNextPath(u"/nonexistent-folder/sub/listing.pdf"_s);
    QTest::mouseClick(apercu.exportButton(), Qt::LeftButton);
    EXPECT_TRUE(apercu.isVisible());
    EXPECT_TRUE(Presenter::messages().isEmpty());
}

TEST_F(ApercuPDFTest, PaintsTheListingInBothAppearances)
{
    ApercuPDF apercu(m_pdf);
    apercu.show();
    ASSERT_TRUE(charge(apercu));
    // When this variable names a folder, the PDF and both renderings are saved there for
    // inspection.
    const QString dossier = qEnvironmentVariable("VARNETHOLM_SCREENSHOTS");
    if (!dossier.isEmpty()) {
        QFile listing(QDir(dossier).filePath(u"listing.pdf"_s)); // for pdftoppm, to look at the pages
        EXPECT_TRUE(listing.open(QIODevice::WriteOnly));
        listing.write(m_pdf);
    }
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(int(appearance));
        // The view renders its pages away from the window: wait for the header's blue key of page 1.
        QImage image;
        EXPECT_TRUE(processEventsUntil(
            [&] {
                image = fakes::paintedImage(apercu, appearance);
                // The frame counts as painted once more than 20 pixels lie within distance 10 of
                // the header blue.
                return fakes::pixelsNear(image, colorFromHex(u"1c6fd0"_s), 10) > 20;
            },
            30s));
        if (!dossier.isEmpty()) {
            image.save(QDir(dossier).filePath(appearance == Appearance::dark ? u"apercu-pdf-dark.png"_s
                                                                             : u"apercu-pdf-light.png"_s));
        }
    }
}

TEST(PDFExport, ReadingTakesTheRegularContentsOrNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString chemin = dir.filePath(u"a.pdf"_s);
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 x");
    f.close();
    EXPECT_EQ(PDFExport::lire(chemin).data, QByteArray("%PDF-1.4 x"));
    // A directory path and a missing file both give empty data.
    EXPECT_TRUE(PDFExport::lire(dir.path()).data.isEmpty());
    EXPECT_TRUE(PDFExport::lire(dir.filePath(u"absent.pdf"_s)).data.isEmpty());
}
