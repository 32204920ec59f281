/*
 * Checks the contacts page that DetailStack opens from the sidebar when no console address is set.
 * It checks the German title and notice, and that the notice's button pushes the settings page
 * onto the same stack without opening a window. The settings page factory is replaced by a
 * labelled stub, so the test only checks which page gets pushed.
 */
#include "app/AppServices.h"
#include "app/navigation/DetailStack.h"
#include "console/contacts/ContactsView.h"
#include "console/kit/ConsoleAbsente.h"
#include "fakes/MemoryStore.h"
#include "fakes/QtPrinters.h"
#include "fakes/RecordingMonitor.h"
#include "model/AppSettings.h"
#include "platform/store/Store.h"
#include "platform/ui/typography/TitrePastille.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ContactsPage, TheNoticeSpeaksGermanAndItsButtonOpensTheSettingsInTheDetailColumn)
{
    AppSettings::shared().setLanguageChoice(u"de"_s);
    // An empty console address makes the page show its ConsoleAbsente notice instead of contacts.
    AppSettings::shared().setConsoleURL(QString());
    auto store = fakes::openMemoryStore();
    RecordingMonitor monitor;
    AppServices services = appServices();
    // A stub page with a known object name, to recognise it once pushed.
    services.settingsView = [](const PageArguments&, QWidget* parent) -> QWidget* {
        auto* page = new QLabel(u"settings"_s, parent);
        page->setObjectName(u"settingsPage"_s);
        return page;
    };
    DetailStack stack(services, PageArguments{store->mainContext(), monitor, {}});
    stack.resize(900, 700);
    stack.show();
    // The contacts of site "s1": both the page's filter and its title carry the site id.
    stack.setRoot(SidebarItem::contactsSite(u"s1"_s));

    auto* contacts = qobject_cast<ContactsView*>(stack.currentPage());
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(contacts->etat().siteFiltre, u"s1"_s);
    EXPECT_EQ(contacts->findChild<TitrePastille*>()->texte(), u"Kontakte — s1"_s);
    auto* notice = contacts->findChild<ConsoleAbsente*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->explication()->text(),
              u"Diese Bereiche lesen Ihre Server über einen token-geschützten Endpunkt. Hinterlegen Sie Adresse und "
              u"Token in den Einstellungen, um hier Kontakte, Tickets und Bestellungen zu sehen."_s);
    EXPECT_EQ(notice->bouton()->text(), u"Einstellungen öffnen"_s);
    // The label must be at least as tall as its wrapped text needs at the fixed explanation width,
    // or lines would be cut off.
    EXPECT_GE(notice->explication()->height(), notice->explication()->heightForWidth(ConsoleAbsente::explanationWidth))
        << "every line of the explanation shows";

    // A snapshot of the top-level windows, to show that the click opens none.
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();
    QTest::mouseClick(notice->bouton(), Qt::LeftButton);
    // Depth 2: the contacts root plus the pushed settings page.
    EXPECT_EQ(stack.depth(), 2);
    EXPECT_EQ(stack.currentDestination(), Destination(Destination::SettingsView{}));
    ASSERT_NE(stack.currentPage(), nullptr);
    EXPECT_EQ(stack.currentPage()->objectName(), u"settingsPage"_s);
    EXPECT_TRUE(stack.isAncestorOf(stack.currentPage()));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore.size()) << "no window of its own";
    // Restores the shared language choice for the tests that follow.
    AppSettings::shared().setLanguageChoice(u"auto"_s);
}
