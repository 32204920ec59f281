/*
 * Connects a redraw callback to each store a SidebarSource points at, skipping the null ones, and
 * to the shared settings' console-address change. Every connection is tied to the context object,
 * so it ends when that object is destroyed.
 */
#include "app/sidebar/SidebarSourceWatch.h"

#include "analytics/AnalyticsStore.h"
#include "console/Console.h"
#include "mailbox/MailboxStore.h"
#include "model/AppSettings.h"

namespace sidebarsections
{
void suivreSources(const SidebarSource& source, QObject* context, const std::function<void()>& redessiner)
{
    if (source.boites) {
        QObject::connect(source.boites, &MailboxStore::changed, context, redessiner);
    }
    if (source.console) {
        QObject::connect(source.console, &Console::changed, context, redessiner);
    }
    if (source.analytics) {
        QObject::connect(source.analytics, &AnalyticsStore::changed, context, redessiner);
    }
    // The console's token lives in the keychain, which signals nothing: its address is what the owner edits.
    QObject::connect(&AppSettings::shared(),
                     &AppSettings::changed,
                     context,
                     [redessiner](AppSettings::Setting setting) {
                         // Any other setting change is ignored here, so switching the language or
                         // appearance does not trigger this redraw.
                         if (setting == AppSettings::Setting::consoleURL) {
                             redessiner();
                         }
                     });
}
} // namespace sidebarsections
